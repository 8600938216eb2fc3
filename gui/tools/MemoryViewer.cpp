/*
 * Builds a dock around a table view and its MemoryViewModel, and keeps title, table and enabled
 * state in step with the document. A change of time, cleared results or a changed circuit lead to
 * _refresh(), which must find the part first, because the title is made from the pointer that
 * _follow_memory() stores. A rename takes its own way: the stored pointer identifies the part and
 * the model receives the new path.
 */
#include "tools/MemoryViewer.h"

#include "Components/Component.h"
#include "Support/TimeUtils.h"
#include "document/CoreModel.h"
#include "document/TimeKeeper.h"
#include "canvas/GuiCircuit.h"
#include "tools/HexCellDelegate.h"
#include "tools/MemoryViewModel.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTableView>

namespace {

// Shared by the constructor and set_read_only(), so lifting read-only brings back the same
// triggers.
constexpr QAbstractItemView::EditTriggers edit_triggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

} // namespace

MemoryViewer::MemoryViewer(ShellHost& host, CoreModel& document, GuiCircuit& canvas, QWidget* parent,
                           Component* component)
    : QDockWidget(parent)
    , _document(document)
    , _model(new MemoryViewModel(host, document, document.shown_component_path(*component)))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MemoryViewer"));
    resize(659, 391);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* contents = new QWidget(this);
    contents->setObjectName(QStringLiteral("dockWidgetContents"));
    auto* outer = new QGridLayout(contents);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto* inner = new QGridLayout();
    inner->setObjectName(QStringLiteral("gridLayout"));
    outer->addLayout(inner, 0, 0);
    _memory_view = new QTableView(contents);
    _memory_view->setObjectName(QStringLiteral("_memory_view"));
    _memory_view->setEditTriggers(edit_triggers);
    _memory_view->setAlternatingRowColors(true);
    _memory_view->setSelectionMode(QAbstractItemView::SingleSelection);
    _memory_view->setShowGrid(false);
    _memory_view->setGridStyle(Qt::DotLine);
    _memory_view->horizontalHeader()->setStretchLastSection(false);
    inner->addWidget(_memory_view, 0, 0);
    setWidget(contents);

    // A view does not own the model set on it, so the dock becomes its parent and deletes it.
    _model->setParent(this);
    _memory_view->setItemDelegate(new HexCellDelegate(_memory_view));
    _memory_view->setModel(_model);
    // The widths are fitted to the contents, so the model must be set before this.
    _memory_view->resizeColumnsToContents();

    connect(&document.get_time_keeper(), &TimeKeeper::time_has_changed, this, &MemoryViewer::_refresh);
    connect(&document, &CoreModel::results_cleared, this, &MemoryViewer::_refresh);
    connect(&canvas, &GuiCircuit::circuit_changed, this, &MemoryViewer::_refresh);
    connect(&canvas, &GuiCircuit::component_renamed, this, &MemoryViewer::_component_renamed);
    // Without this first call _component would stay null and the title would not be set until a
    // signal arrives.
    _follow_memory();
    _update_title();
}

const std::string& MemoryViewer::component_path() const
{
    return _model->memory_path();
}

void MemoryViewer::set_read_only(bool read_only)
{
    _read_only = read_only;
    // Only the view's triggers change; whether a cell is editable during a run is still decided by
    // the model's flags.
    _memory_view->setEditTriggers(read_only ? QAbstractItemView::NoEditTriggers : edit_triggers);
}

void MemoryViewer::_refresh()
{
    _follow_memory();
    _update_title();
    _model->refresh();
}

void MemoryViewer::_component_renamed(Component* component)
{
    // The stored pointer is compared and not followed, so a rename of another part ends here.
    if (!component || component != _component)
        return;
    // The path must move before the title is made: _update_title() looks the memory up by it and
    // would otherwise keep the old title.
    _model->set_memory_path(_document.shown_component_path(*component));
    _update_title();
}

void MemoryViewer::_follow_memory()
{
    // The path may lead to a part that is no memory; _component is then set, yet the table is
    // disabled.
    _component = _document.component_at(_model->memory_path());
    _memory_view->setEnabled(_model->memory() != nullptr);
}

void MemoryViewer::_update_title()
{
    // Without a memory the window keeps the last title it had.
    if (!_component || !_model->memory())
        return;
    const int time = _document.get_time_keeper().get_current_time();
    setWindowTitle(QString::fromStdString("Memory Viewer  [" + _component->get_name() + " (" + _component->get_type() +
                                          ")    T=" + format_time(time, 0) + "]"));
}

/*
 * Ties two table models and two expression fields to the device found under a dotted path. A
 * change of time or cleared results look the device up again, then refresh the title, both tables
 * and the fields. A changed circuit replaces the models instead, because a model's size is fixed
 * when it is made. Renames and removals are matched by pointer against the device found last.
 */
#include "tools/PldInspectionWindow.h"

#include "ui_PldInspectionWindow.h"

#include "Components/PLD/ATF22V10C.h"
#include "Components/PLD/LogicExpression.h"
#include "Support/TimeUtils.h"
#include "document/CoreModel.h"
#include "document/TimeKeeper.h"
#include "canvas/GuiCircuit.h"
#include "tools/PldInputViewModel.h"
#include "tools/PldInternalsViewModel.h"

#include <QHeaderView>

namespace {

void stretch_headers(QTableView& view)
{
    view.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The tables are only a few rows high: rows of the style's usual height
    // would not fit the internals table's four rows without a scroll bar.
    view.verticalHeader()->setMinimumSectionSize(view.fontMetrics().height() + 2);
}

} // namespace

PldInspectionWindow::PldInspectionWindow(CoreModel& document, GuiCircuit& canvas, QWidget* parent,
                                         Component* device, GuiNode*)
    : QDockWidget(parent)
    , _form(std::make_unique<Ui::PldInspectionWindow>())
    , _document(document)
    , _path(document.shown_component_path(*device))
    , _device(device)
{
    // This creates the table views, so it has to come before _make_models and the header setup. It
    // also connects the close button's slot by name, so renaming on_close_button_clicked would
    // break that link.
    _form->setupUi(this);
    _make_models();
    stretch_headers(*_form->inputs_table_view);
    stretch_headers(*_form->internals_table_view);
    connect(&canvas, &GuiCircuit::component_renamed, this, &PldInspectionWindow::component_renamed);
    connect(&canvas, &GuiCircuit::component_removed, this, &PldInspectionWindow::component_removed);
    connect(&canvas, &GuiCircuit::circuit_changed, this, &PldInspectionWindow::circuit_changed);
    connect(&document.get_time_keeper(), &TimeKeeper::time_has_changed, this,
            &PldInspectionWindow::current_time_changed);
    // Clearing the results changes the shown values even when the displayed time stays the same.
    connect(&document, &CoreModel::results_cleared, this, &PldInspectionWindow::current_time_changed);
    _fill_ar_sp();
}

// Defined here because the unique_ptr members need the complete form and model types to delete
// them.
PldInspectionWindow::~PldInspectionWindow() = default;

void PldInspectionWindow::_make_models()
{
    // The views let go of the old models before these go.
    auto inputs = std::make_unique<PldInputViewModel>(_document, _path);
    auto internals = std::make_unique<PldInternalsViewModel>(_document, _path);
    _form->inputs_table_view->setModel(inputs.get());
    _form->internals_table_view->setModel(internals.get());
    // The assignment destroys the previous model, which is why setModel comes first.
    _input_model = std::move(inputs);
    _internals_model = std::move(internals);
}

void PldInspectionWindow::current_time_changed()
{
    _find_device();
    if (const Component* found = _device) {
        const int time = _document.get_time_keeper().get_current_time();
        setWindowTitle(
            QString::fromStdString("Pld Inspection [" + found->get_name() + "    T=" + format_time(time, 0) + "]"));
    }
    _input_model->refresh();
    _internals_model->refresh();
    _fill_ar_sp();
}

void PldInspectionWindow::_fill_ar_sp()
{
    // The cast gives null both when nothing is under the path and when another kind of component
    // is.
    const auto* found = dynamic_cast<const ATF22V10C*>(_document.component_at(_path));
    if (!found)
        return;
    const int time = _document.get_time_keeper().get_current_time();
    if (const LogicExpression* ar = found->ar_expression())
        _form->AR_line_edit->setText(QString::fromLatin1(ar->value(time).c_str()));
    if (const LogicExpression* sp = found->sp_expression())
        _form->SP_line_edit->setText(QString::fromLatin1(sp->value(time).c_str()));
}

void PldInspectionWindow::component_renamed(Component* component)
{
    // The pointer identifies the device, since _path still holds the name from before the rename.
    if (component && component == _device)
        _path = _document.shown_component_path(*component);
}

void PldInspectionWindow::component_removed(Component* component)
{
    // The window does not close itself; whoever receives the signal does that.
    if (component && component == _device)
        emit closing_for_component(component);
}

void PldInspectionWindow::circuit_changed()
{
    // The new device may have other pins or cells, which refreshing the old models could not show.
    _find_device();
    _make_models();
}

void PldInspectionWindow::_find_device()
{
    // After an undo, a redo or a rebuild the path names a new object.
    _device = _document.component_at(_path);
    // This is sent on every lookup, so also on each change of time, with the same device or with
    // null; receivers must cope with repeats.
    emit moved_to_component(_device);
}

void PldInspectionWindow::on_close_button_clicked()
{
    // Hiding keeps the window and its connections alive, so it goes on following the time and the
    // circuit.
    hide();
}

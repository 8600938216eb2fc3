// The editor window itself: its construction, its settings, the operations
// through which the program keeps it in step with the document, its title
// and its save prompt. The commands it offers are in the other
// TestSequenceEditor*.cpp files.
#include "simulation/TestSequenceEditor.h"

#include "TestSequence/TestSequence.h"
#include "common/AppSettings.h"
#include "document/CoreModel.h"
#include "common/ModalDialogs.h"
#include "common/ShellHost.h"
#include "document/TimeKeeper.h"
#include "common/WrappingRow.h"
#include "canvas/GuiCircuit.h"
#include "simulation/ComponentOptionTableModel.h"
#include "simulation/LineEditDelegate.h"
#include "simulation/ParameterSelectEditDelegate.h"
#include "simulation/PortAssignTableModel.h"
#include "simulation/PortAssignValueValidator.h"
#include "simulation/TestVectorTableModel.h"
#include "simulation/TestVectorValueValidator.h"
#include "ui_TestSequenceEditor.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleOptionHeader>
#include <QTableWidget>

#include <algorithm>
#include <utility>

namespace {

const QString show_hex_key = QStringLiteral("test_editor_show_hex");
const QString adjust_time_key = QStringLiteral("test_editor_adjust_time");
const QString live_update_key = QStringLiteral("test_editor_live_update");

constexpr int row_height = 12;

void fix_row_heights(QTableView& view)
{
    view.verticalHeader()->setDefaultSectionSize(row_height);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

} // namespace

TestSequenceEditor::TestSequenceEditor(ShellHost& host, CoreModel& document, GuiCircuit& circuit, QWidget* parent)
    : QDockWidget(parent), _ui(std::make_unique<Ui_TestSequenceEditor>()), _host(host), _document(document),
      _vector_model(std::make_unique<TestVectorTableModel>(host, document, circuit, *this)),
      _port_model(std::make_unique<PortAssignTableModel>(host, document, *this)),
      _option_model(std::make_unique<ComponentOptionTableModel>(host, document, *this)),
      _cell_key_values{{Qt::Key_H, "H"}, {Qt::Key_L, "L"}, {Qt::Key_U, "u"}, {Qt::Key_Z, "z"}, {Qt::Key_X, "x"}}
{
    _ui->setupUi(this);
    // The file buttons would keep the dock as wide as all of them together;
    // in a narrow dock beside the canvas their groups go on a second line.
    WrappingRow::replace(std::exchange(_ui->file_buttons_row, nullptr));
    QTableView* grid = _ui->vector_view;
    grid->setModel(_vector_model.get());
    _ui->port_assign_view->setModel(_port_model.get());
    _ui->component_options_view->setModel(_option_model.get());

    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (QTableView* view :
         std::initializer_list<QTableView*>{grid, _ui->component_options_view, _ui->port_assign_view})
        fix_row_heights(*view);

    // Every cell of the three tables is typed into through a delegate that
    // lets the table refuse the text while its editor is still open.
    QTableView* ports = _ui->port_assign_view;
    QTableView* options = _ui->component_options_view;
    _delegates = {
        new LineEditDelegate(host, *_vector_model, new TestVectorValueValidator(*_vector_model, grid)),
        new LineEditDelegate(host, *_port_model, new PortAssignValueValidator(*_port_model, ports)),
        new LineEditDelegate(host, *_option_model),
        new ParameterSelectEditDelegate(host, *_option_model),
    };
    _delegates[0]->setParent(grid);
    grid->setItemDelegate(_delegates[0]);
    _delegates[1]->setParent(ports);
    ports->setItemDelegate(_delegates[1]);
    _delegates[2]->setParent(options);
    options->setItemDelegate(_delegates[2]);
    _delegates[3]->setParent(options);
    options->setItemDelegateForColumn(1, _delegates[3]);

    grid->installEventFilter(this);
    _ui->port_assign_view->installEventFilter(this);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TestSequenceEditor::slot_selection_change);
    connect(_vector_model.get(), &TestVectorTableModel::vectors_changed, this, &TestSequenceEditor::vectors_changed);
    connect(&document, &CoreModel::results_cleared, this, &TestSequenceEditor::refresh_vectors);
    connect(&document, &CoreModel::test_sequence_changing, this, [this] {
        _scrolled_to = _scroll_places();
        for (CheckedCellDelegate* delegate : _delegates)
            delegate->keep_typed_texts();
        clear_models();
    });
    connect(&document, &CoreModel::test_sequence_changed, this, &TestSequenceEditor::show_changed_test_sequence);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, &TestSequenceEditor::vector_header_resized);
    connect(grid->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            &TestSequenceEditor::custom_header_menu_requested);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TestSequenceEditor::horizontal_header_clicked);
    connect(grid->verticalHeader(), &QHeaderView::sectionClicked, this, &TestSequenceEditor::vertical_header_clicked);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TestSequenceEditor::vector_header_scrolled);
    connect(grid, &QTableView::customContextMenuRequested, this, &TestSequenceEditor::custom_menu_requested);
    setAcceptDrops(true);

    _make_shortcuts();
    _read_settings();
    _set_up_strip();
}

// The views let go of the models before the models go.
TestSequenceEditor::~TestSequenceEditor()
{
    for (QTableView* view : _tables())
        view->setModel(nullptr);
}

// "Ctrl+Del" also clears the simulation results in the main window. A
// button's own shortcut would act in the whole main window and make the key
// ambiguous there, so that neither ran: these act only while the keyboard
// focus is inside the editor, and the main window's outside it.
void TestSequenceEditor::_make_shortcuts()
{
    const std::pair<const char*, QPushButton*> shortcuts[] = {
        {"Ctrl+Ins", _ui->add_tv_button_below},
        {"Ctrl+Del", _ui->remove_tv_button},
        {"Ctrl+Up", _ui->move_tv_up},
        {"Ctrl+Down", _ui->move_tv_down},
    };
    for (const auto& [keys, button] : shortcuts) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    }
}

void TestSequenceEditor::_read_settings()
{
    const AppSettings settings;
    // Checking a box runs its slot, which stores the same value again and
    // tells the grid.
    _hex = settings.flag(show_hex_key, false);
    _ui->hex_check_box->setChecked(_hex);
    _adjust_time = settings.flag(adjust_time_key, false);
    _ui->move_time->setChecked(_adjust_time);
    _vector_model->set_adjust_time(_adjust_time);
    _live_update = settings.flag(live_update_key, false);
    _ui->live_checkbox->setChecked(_live_update);
}

void TestSequenceEditor::_set_up_strip()
{
    QHeaderView* strip = _ui->input_output_label_widget->horizontalHeader();
    for (int section = 0; section <= 3; ++section)
        strip->setSectionResizeMode(section, QHeaderView::Fixed);
    strip->setSectionResizeMode(5, QHeaderView::Stretch);
}

TestSequence* TestSequenceEditor::_sequence() const
{
    return _document.get_test_sequence();
}

const TestVectorHeader* TestSequenceEditor::_header() const
{
    const TestSequence* sequence = _sequence();
    return sequence ? sequence->header() : nullptr;
}

bool TestSequenceEditor::_refuse_while_running() const
{
    return _host.refuse_while_running();
}

// The box that says why names the cell: the cell is in sight by then, with
// the text, also where this window was closed over it, and the window is
// the active one, also where it floats, so that the text has the keyboard
// focus once the box has gone.
bool TestSequenceEditor::commit_cell_edit()
{
    for (CheckedCellDelegate* delegate : _delegates)
        if (!delegate->commit_open_editors()) {
            show();
            raise();
            activate_window(*this);
            delegate->show_open_editors();
            return false;
        }
    return true;
}

void TestSequenceEditor::clear_models()
{
    _vector_model->clear();
    _port_model->clear();
    _option_model->clear();
}

void TestSequenceEditor::show_test_sequence()
{
    TestSequence* sequence = _sequence();
    if (!sequence)
        return;
    // This passes through the description handler, which marks the sequence
    // modified: the callers that load or make a sequence clear the mark.
    _ui->desc_edit->setPlainText(QString::fromStdString(sequence->description()));
    _vector_model->reload();
    _port_model->reload();
    _option_model->reload();
    _ui->vector_view->update();
    _ui->port_assign_view->update();
    set_title(sequence->file_path());
}

void TestSequenceEditor::show_changed_test_sequence()
{
    _vector_model->reload();
    _port_model->reload();
    _option_model->reload();
    _scroll_back(std::exchange(_scrolled_to, {}));
    for (CheckedCellDelegate* delegate : _delegates)
        delegate->retype_kept_texts();
    // Once, with the widths the new columns take.
    _queue_strip_update();
    _show_modified_mark();
}

std::vector<QTableView*> TestSequenceEditor::_tables() const
{
    return {_ui->vector_view, _ui->port_assign_view, _ui->component_options_view};
}

std::vector<QPoint> TestSequenceEditor::_scroll_places() const
{
    std::vector<QPoint> places;
    for (const QTableView* view : _tables())
        places.emplace_back(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
    return places;
}

// A table shown anew sized its scroll bars when its columns came in, while
// it had no rows yet, and sizes them again only once the event at hand is
// over: each is laid out now, so that its bars reach the place again. The
// grid's columns fit the rows in sight, so it goes down first, then across.
void TestSequenceEditor::_scroll_back(const std::vector<QPoint>& places)
{
    const std::vector<QTableView*> views = _tables();
    for (std::size_t i = 0; i < places.size() && i < views.size(); ++i) {
        QTableView& view = *views[i];
        view.doItemsLayout();
        view.verticalScrollBar()->setValue(places[i].y());
        view.doItemsLayout();
        view.horizontalScrollBar()->setValue(places[i].x());
    }
}

void TestSequenceEditor::refresh_vectors()
{
    _vector_model->refresh();
}

void TestSequenceEditor::live_refresh()
{
    if (_live_update)
        _vector_model->refresh();
}

void TestSequenceEditor::clear_vector_selection()
{
    _ui->vector_view->selectionModel()->clear();
}

void TestSequenceEditor::highlight_issue(const VerificationIssue* issue)
{
    _vector_model->set_highlighted_issue(issue);
    update();
}

void TestSequenceEditor::set_modified(bool modified)
{
    modified ? _document.mark_test_sequence_changed() : _document.set_test_sequence_saved();
    _show_modified_mark();
}

void TestSequenceEditor::_show_modified_mark()
{
    const TestSequence* sequence = _sequence();
    const std::string path = sequence ? sequence->file_path() : std::string();
    set_title(is_modified() ? path + "*" : path);
}

bool TestSequenceEditor::is_modified() const
{
    return _document.test_sequence_has_unsaved_changes();
}

void TestSequenceEditor::set_title(const std::string& name)
{
    setWindowTitle(QStringLiteral("Test Sequence Editor [") + QString::fromStdString(name) + QStringLiteral("]"));
}

QMessageBox::StandardButton TestSequenceEditor::maybe_save_changes()
{
    if (!commit_cell_edit())
        return QMessageBox::Cancel;
    if (!is_modified())
        return QMessageBox::Ok;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Save test sequence changes"),
                    QStringLiteral("There are changes to the test sequence.Do you want to save them?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    run_modal_dialog(box);
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
        // The save reports its own failure and leaves the mark on.
        _host.save_test_sequence();
        return is_modified() ? QMessageBox::Cancel : QMessageBox::Ok;
    case QMessageBox::No:
        return QMessageBox::Ok;
    default:
        return QMessageBox::Cancel;
    }
}

void TestSequenceEditor::toggle_visible()
{
    if (!isHidden()) {
        hide();
        return;
    }
    if (!_sequence())
        _host.new_test_sequence();
    show();
    raise();
    const TestVectorHeader* header = _header();
    if (header && header->input_count() == 1 && header->output_count() == 1 &&
        header->input_name(0) == TestVectorHeader::example_title &&
        header->output_name(0) == TestVectorHeader::example_title) {
        QTableView* grid = _ui->vector_view;
        const int width = (grid->columnWidth(1) + grid->columnWidth(3)) / 2;
        grid->setColumnWidth(1, width);
        grid->setColumnWidth(3, width);
    }
}

void TestSequenceEditor::update_input_output_header()
{
    const TestVectorHeader* header = _header();
    if (!header)
        return;
    const QTableView* grid = _ui->vector_view;
    const int inputs = header->input_count();
    const int last_output = inputs + header->output_count() + 1;
    const int first = _first_visible_column;
    const auto widths = [grid](int from, int to) {
        int sum = 0;
        for (int column = from; column <= to; ++column)
            sum += grid->columnWidth(column);
        return sum;
    };
    QHeaderView* strip = _ui->input_output_label_widget->horizontalHeader();
    // A section keeps a few pixels however small it is set: one that covers
    // nothing is hidden instead.
    const auto set_width = [strip](int section, int width) {
        strip->setSectionHidden(section, width <= 0);
        if (width > 0)
            strip->resizeSection(section, width);
    };
    set_width(0, grid->verticalHeader()->width());
    set_width(1, first > 0 ? 0 : grid->columnWidth(0));
    set_width(2, widths(std::max(first, 1), inputs));
    set_width(3, first > inputs + 1 ? 0 : grid->columnWidth(inputs + 1));
    set_width(4, widths(std::max(first, inputs + 2), last_output));
    _fit_group_labels(*header);
}

// The columns of a group share the width of its label among them, so that
// together they are at least as wide: a lone one-bit input would cut
// "Inputs" down to "nput". The share depends on the count of columns only,
// not on their widths, so that sizing the columns does not ask again.
void TestSequenceEditor::_fit_group_labels(const TestVectorHeader& header)
{
    const QTableWidget* strip = _ui->input_output_label_widget;
    const auto label_width = [strip](int section) {
        QStyleOptionHeader option;
        option.initFrom(strip->horizontalHeader());
        option.text = strip->horizontalHeaderItem(section)->text();
        return strip->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), strip).width();
    };
    std::vector<int> minimum(static_cast<std::size_t>(header.column_count()), 0);
    const auto share = [&minimum](int first, int count, int width) {
        for (int column = first; column < first + count; ++column)
            minimum[static_cast<std::size_t>(column)] = (width + count - 1) / count;
    };
    share(1, header.input_count(), label_width(2));
    share(header.input_count() + 2, header.output_count(), label_width(4));
    _ui->vector_view->set_minimum_widths(std::move(minimum));
}

// The grid's header announces each new width before it has taken it, and
// sizes every column at once: the strip follows once all are in place.
void TestSequenceEditor::vector_header_resized(int, int, int)
{
    _queue_strip_update();
}

void TestSequenceEditor::_queue_strip_update()
{
    if (_strip_update_queued)
        return;
    _strip_update_queued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _strip_update_queued = false;
            update_input_output_header();
        },
        Qt::QueuedConnection);
}

void TestSequenceEditor::vector_header_scrolled(int value)
{
    _first_visible_column = value;
    update_input_output_header();
}

void TestSequenceEditor::on_hex_check_box_stateChanged(int state)
{
    _hex = state != Qt::Unchecked;
    AppSettings().set_flag(show_hex_key, _hex);
    _vector_model->refresh();
}

void TestSequenceEditor::on_move_time_stateChanged(int state)
{
    _adjust_time = state != Qt::Unchecked;
    _vector_model->set_adjust_time(_adjust_time);
    AppSettings().set_flag(adjust_time_key, _adjust_time);
}

void TestSequenceEditor::on_live_checkbox_stateChanged(int state)
{
    _live_update = state != Qt::Unchecked;
    AppSettings().set_flag(live_update_key, _live_update);
}

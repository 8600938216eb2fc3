// The editing commands of the test-sequence editor: vectors, signal columns,
// the grid's selection, static ports, parameter overrides and the
// description. Each acts on the document's present sequence through the
// table models and does nothing without one.
#include "simulation/TestSequenceEditor.h"

#include "Circuit/Net.h"
#include "TestSequence/TestSequence.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/ModalDialogs.h"
#include "simulation/ComponentOptionTableModel.h"
#include "simulation/PortAssignTableModel.h"
#include "simulation/TestVectorTableModel.h"
#include "common/ElementSelectDialog.h"
#include "ui_TestSequenceEditor.h"

namespace {

// The paths the user chose in a modal element dialog over the root circuit.
struct Chosen {
    // Filled in whatever order the dialog reports. The add commands insert at one fixed place, so
    // this order decides which signal ends up leftmost.
    std::vector<std::string> ports;
    std::vector<std::string> nets;
    std::vector<std::string> components;
};

// Returns once the user has closed the dialog, and reads the selections before the dialog object
// goes out of scope. `kinds` is a bit mask of what to offer. Callers loop over the lists or test
// them for emptiness, so an empty choice adds or reassigns nothing.
Chosen choose_elements(CoreModel* model, int kinds)
{
    ElementSelectDialog dialog(model->get_root_circuit(), kinds);
    run_modal_dialog(dialog);
    return {dialog.selected_ports(), dialog.selected_nets(), dialog.selected_components()};
}

// An input column has to be something the test can drive, so nets are offered for outputs alone.
constexpr int input_kinds = ElementSelectDialog::driven_ports;
constexpr int output_kinds = ElementSelectDialog::observed_ports | ElementSelectDialog::nets;

} // namespace

// Vectors.

void TestSequenceEditor::insert_vector()
{
    // The running check comes last because it shows a box: without a sequence the command stays
    // silent.
    if (!_header() || _refuse_while_running())
        return;
    QTableView* grid = _ui->vector_view;
    const QModelIndex current = grid->currentIndex();
    const int count = _vector_model->vector_count();
    // With no current cell the new vector goes in after row 1: with five vectors it becomes row 2.
    const int row = current.isValid() ? current.row() : 1;
    bool inserted = false;
    // A new vector goes below the current row. The last row has nothing beneath it to insert
    // before, so it appends. A count of 1 needs its own test: without a current cell `row` is 1,
    // which is not `count - 1`, and the insert would aim at row 2 of a one-row grid.
    if (count == 0)
        inserted = _vector_model->insert_first_vector();
    else if (count == 1 || row == count - 1)
        inserted = _vector_model->append_vector();
    else
        inserted = _vector_model->insert_vector(row + 1);
    if (!inserted)
        return;
    // The cursor moves to the first cell of the new vector, so repeated inserts run downwards. A
    // grid without a current cell is left without one.
    if (current.isValid())
        grid->setCurrentIndex(_vector_model->index(row + 1, 0));
    emit vectors_changed();
}

void TestSequenceEditor::remove_vector()
{
    QTableView* grid = _ui->vector_view;
    const QModelIndex current = grid->currentIndex();
    if (!_header() || !current.isValid() || _vector_model->vector_count() == 0 || _refuse_while_running())
        return;
    // Kept as a number because the model's rows shift during the removal.
    const int row = current.row();
    if (!_vector_model->remove_vector(row))
        return;
    const int left = _vector_model->vector_count();
    // The cursor stays at the same row number, now held by the vector that followed. Removing row
    // 4 of five leaves four, so `row == left` and the cursor steps back to row 3; removing row 2
    // keeps it on row 2.
    if (left == 0)
        grid->setCurrentIndex(QModelIndex());
    else
        grid->setCurrentIndex(_vector_model->index(row == left ? row - 1 : row, current.column()));
    emit vectors_changed();
}

void TestSequenceEditor::move_vector_down()
{
    const QModelIndex current = _ui->vector_view->currentIndex();
    const int count = _vector_model->vector_count();
    if (!_header() || !current.isValid() || count == 0 || current.row() == count - 1 || _refuse_while_running())
        return;
    if (!_vector_model->move_vector_down(current.row()))
        return;
    // `current` is a plain index that still holds the old row number after the move, so one more
    // is where the vector now stands. Selecting it lets a repeated command carry the same vector
    // further.
    _select_row(current.row() + 1);
    _update_vector_move_buttons(current.row() + 1);
    emit vectors_changed();
}

void TestSequenceEditor::move_vector_up()
{
    const QModelIndex current = _ui->vector_view->currentIndex();
    if (!_header() || !current.isValid() || current.row() == 0 || _vector_model->vector_count() == 0 ||
        _refuse_while_running())
        return;
    if (!_vector_model->move_vector_up(current.row()))
        return;
    _select_row(current.row() - 1);
    _update_vector_move_buttons(current.row() - 1);
    emit vectors_changed();
}

// With three vectors, row 0 can go down only, row 1 both ways and row 2 up only. A row of -1 or an
// empty grid turns both buttons off.
void TestSequenceEditor::_update_vector_move_buttons(int row)
{
    const int count = _vector_model->vector_count();
    _ui->move_tv_up->setEnabled(row > 0 && row < count);
    _ui->move_tv_down->setEnabled(row >= 0 && row < count - 1);
}

void TestSequenceEditor::on_add_tv_button_below_clicked()
{
    insert_vector();
}

void TestSequenceEditor::on_remove_tv_button_clicked()
{
    remove_vector();
}

void TestSequenceEditor::on_move_tv_down_clicked()
{
    move_vector_down();
}

void TestSequenceEditor::on_move_tv_up_clicked()
{
    move_vector_up();
}

// Signal columns.

bool TestSequenceEditor::_is_signal_column(int column) const
{
    const TestVectorHeader* header = _header();
    return header && (header->is_input_column(column) || header->is_output_column(column));
}

// A signal moves within its own group and never crosses into the other. Inputs start at column 1
// and outputs at `input_count() + 2`, with one column between that belongs to neither. With three
// inputs and two outputs, the inputs are columns 1 to 3 and the outputs 5 and 6, so 1 and 5 cannot
// go left.
bool TestSequenceEditor::_can_move_left(int column) const
{
    const TestVectorHeader* header = _header();
    return header && ((header->is_input_column(column) && column > 1) ||
                      (header->is_output_column(column) && column > header->input_count() + 2));
}

// The mirror of `_can_move_left`: with three inputs and two outputs, columns 3 and 6 are the last
// of their groups and cannot go right.
bool TestSequenceEditor::_can_move_right(int column) const
{
    const TestVectorHeader* header = _header();
    return header && ((header->is_input_column(column) && column < header->input_count()) ||
                      (header->is_output_column(column) &&
                       column < header->input_count() + header->output_count() + 1));
}

void TestSequenceEditor::add_input_signals()
{
    const TestVectorHeader* header = _header();
    if (!header)
        return;
    const QModelIndex current = _ui->vector_view->currentIndex();
    // New inputs go in to the left of the current input. When the cursor is elsewhere, they go in
    // front of all the inputs.
    const int column = current.isValid() && header->is_input_column(current.column()) ? current.column() : 1;
    add_signals(column, true);
}

void TestSequenceEditor::add_output_signals()
{
    const TestVectorHeader* header = _header();
    if (!header)
        return;
    const QModelIndex current = _ui->vector_view->currentIndex();
    // The fallback is the first output's place, valid as an insertion point even when there are no
    // outputs yet: column 5 with three inputs.
    const int column = current.isValid() && header->is_output_column(current.column()) ? current.column()
                                                                                        : header->input_count() + 2;
    add_signals(column, false);
}

// Each choice goes in at the same column, so the last one chosen stands
// leftmost, and the nets left of the ports.
void TestSequenceEditor::add_signals(int column, bool inputs)
{
    if (!_header() || _refuse_while_running())
        return;
    CoreModel* model = &_document;
    // `inputs` decides just what the dialog offers. The model is told the column alone, so callers
    // must pass a column that fits the group they ask for.
    const Chosen chosen = choose_elements(model, inputs ? input_kinds : output_kinds);
    const LaidOutCircuit* root = model->get_root_circuit();
    if (!root)
        return;
    for (const std::string& path : chosen.ports)
        _vector_model->add_port_signal(column, path, root->find_port_by_path(path));
    // A path the root circuit does not know as a net is skipped. The final `true` marks the signal
    // as a net.
    for (const std::string& path : chosen.nets)
        if (root->find_net_by_path(path))
            _vector_model->insert_signal(column, path, true);
}

void TestSequenceEditor::remove_signal()
{
    QTableView* grid = _ui->vector_view;
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || !_is_signal_column(current.column()) || _refuse_while_running())
        return;
    if (!_vector_model->remove_signal(current.column()))
        return;
    // The column count is read after the removal, so the cursor cannot land past the new last
    // column. Otherwise it keeps its number and stands on the column that moved up into the gap.
    const int column = std::min(current.column(), _vector_model->columnCount() - 1);
    grid->setCurrentIndex(_vector_model->index(current.row(), column));
}

void TestSequenceEditor::move_signal_left(int column)
{
    if (!_can_move_left(column) || _refuse_while_running())
        return;
    // The selection follows the signal to its new column, so pressing the button again moves the
    // same signal on.
    if (_vector_model->move_signal_left(column))
        _select_column(column - 1);
}

void TestSequenceEditor::move_signal_right(int column)
{
    if (!_can_move_right(column) || _refuse_while_running())
        return;
    if (_vector_model->move_signal_right(column))
        _select_column(column + 1);
}

// The column is bound to the chosen signal's id: a later rename in the
// circuit then follows the new signal, never the one the column had before.
void TestSequenceEditor::reassign_current_signal()
{
    const QModelIndex current = _ui->vector_view->currentIndex();
    const TestVectorHeader* header = _header();
    if (!header || !current.isValid() || !_is_signal_column(current.column()) || _refuse_while_running())
        return;
    const int column = current.column();
    // The column's present group decides both what the dialog offers and whether a net is
    // accepted: an input stays an input.
    const bool input = header->is_input_column(column);
    CoreModel* model = &_document;
    const Chosen chosen = choose_elements(model, input ? input_kinds : output_kinds);
    const LaidOutCircuit* root = model->get_root_circuit();
    if (!root)
        return;
    // A chosen net wins over a chosen port.
    if (!input && !chosen.nets.empty()) {
        // One column takes one signal, so just the first choice counts. If this net is not found,
        // the column keeps its signal and the chosen ports are not tried.
        if (root->find_net_by_path(chosen.nets.front()))
            _vector_model->reassign_signal(column, chosen.nets.front(), true);
    } else if (!chosen.ports.empty()) {
        if (root->find_port_by_path(chosen.ports.front()))
            _vector_model->reassign_signal(column, chosen.ports.front(), false);
    }
}

void TestSequenceEditor::on_add_input_clicked()
{
    add_input_signals();
}

void TestSequenceEditor::on_add_output_clicked()
{
    add_output_signals();
}

void TestSequenceEditor::on_remove_input_clicked()
{
    remove_signal();
}

void TestSequenceEditor::on_remove_output_clicked()
{
    remove_signal();
}

void TestSequenceEditor::on_move_input_left_clicked()
{
    // Without a current cell the column is -1, below both lower limits in `_can_move_left`, so
    // nothing moves.
    move_signal_left(_ui->vector_view->currentIndex().column());
}

void TestSequenceEditor::on_move_output_left_clicked()
{
    move_signal_left(_ui->vector_view->currentIndex().column());
}

void TestSequenceEditor::on_move_input_right_clicked()
{
    move_signal_right(_ui->vector_view->currentIndex().column());
}

void TestSequenceEditor::on_move_output_right_clicked()
{
    move_signal_right(_ui->vector_view->currentIndex().column());
}

// The grid's selection. Whole columns and rows are selected through the
// headers and by the moves; every change then returns to single cells.

void TestSequenceEditor::_select_column(int column)
{
    // The behaviour must be set before the call: under `SelectRows` the view would ignore
    // `selectColumn`. `slot_selection_change` puts it back to single cells.
    _ui->vector_view->setSelectionBehavior(QAbstractItemView::SelectColumns);
    _ui->vector_view->selectColumn(column);
}

void TestSequenceEditor::_select_row(int row)
{
    _ui->vector_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    _ui->vector_view->selectRow(row);
}

void TestSequenceEditor::horizontal_header_clicked(int column)
{
    _select_column(column);
}

void TestSequenceEditor::vertical_header_clicked(int row)
{
    _select_row(row);
}

void TestSequenceEditor::slot_selection_change(const QItemSelection& selected, const QItemSelection&)
{
    // Done before the early return, so that a change that merely deselects cells also ends
    // whole-row or whole-column selection.
    _ui->vector_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    const QModelIndexList cells = selected.indexes();
    if (cells.isEmpty())
        return;
    // `selected` holds the newly selected cells, and the first of them stands for all when the
    // buttons are set.
    const int column = cells.front().column();
    const TestVectorHeader* header = _header();
    const bool input = header && header->is_input_column(column);
    const bool output = header && header->is_output_column(column);
    _ui->remove_input->setEnabled(input);
    // `_can_move_left` accepts either group, so the `input` test keeps the input buttons off while
    // an output is selected, and the other way round below.
    _ui->move_input_left->setEnabled(input && _can_move_left(column));
    _ui->move_input_right->setEnabled(input && _can_move_right(column));
    _ui->remove_output->setEnabled(output);
    _ui->move_output_left->setEnabled(output && _can_move_left(column));
    _ui->move_output_right->setEnabled(output && _can_move_right(column));
    _update_vector_move_buttons(cells.front().row());
}

// Static ports and parameter overrides.

void TestSequenceEditor::on_add_spa_button_clicked()
{
    if (!_sequence() || _refuse_while_running())
        return;
    const QModelIndex current = _ui->port_assign_view->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    // The loop refers to a member of the returned `Chosen`, which keeps that temporary alive until
    // the loop ends.
    for (const std::string& path : choose_elements(&_document, input_kinds).ports)
        _port_model->add_port(row, path);
    set_modified(true);
}

void TestSequenceEditor::on_remove_spa_button_clicked()
{
    if (!_sequence() || _port_model->rowCount() == 0 || _refuse_while_running())
        return;
    // Without a current cell the first row goes; the row count checked above guarantees there is
    // one. Parameter overrides differ: they are removed only at a current cell.
    const QModelIndex current = _ui->port_assign_view->currentIndex();
    if (_port_model->remove_row(current.isValid() ? current.row() : 0))
        set_modified(true);
}

void TestSequenceEditor::on_add_comp_param_clicked()
{
    if (!_sequence() || _refuse_while_running())
        return;
    const QModelIndex current = _ui->component_options_view->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    for (const std::string& path :
         choose_elements(&_document, ElementSelectDialog::components).components)
        _option_model->add_component(row, path);
    set_modified(true);
}

void TestSequenceEditor::on_remove_comp_param_clicked()
{
    const QModelIndex current = _ui->component_options_view->currentIndex();
    if (!_sequence() || !current.isValid() || _refuse_while_running())
        return;
    if (_option_model->remove_row(current.row()))
        set_modified(true);
}

// The description: every change of the text, also the one the window makes
// when it shows a sequence.
void TestSequenceEditor::on_desc_edit_textChanged()
{
    TestSequence* sequence = _sequence();
    if (!sequence)
        return;
    // The whole text is stored anew at each change, as UTF-8.
    sequence->set_description(_ui->desc_edit->toPlainText().toUtf8().toStdString());
    // Filling the box while showing a sequence also gets here, so code that wants the sequence to
    // count as unmodified must call `set_modified(false)` after setting the text.
    set_modified(true);
}

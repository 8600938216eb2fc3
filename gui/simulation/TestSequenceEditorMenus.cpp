// The test-sequence editor's context menus and its single-key cell commands.
#include "simulation/TestSequenceEditor.h"

#include "TestSequence/TestSequence.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "document/TimeKeeper.h"
#include "common/PopupMenu.h"
#include "simulation/PortAssignTableModel.h"
#include "simulation/TestVectorTableModel.h"
#include "ui_TestSequenceEditor.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {

// Space flips exactly one low or high level; anything else stays.
std::string toggle_level(const std::string& text)
{
    if (text == "L")
        return "H";
    if (text == "H")
        return "L";
    return text;
}

} // namespace

std::vector<PopupMenuEntry> TestSequenceEditor::_signal_menu_entries(int column)
{
    const TestVectorHeader* header = _header();
    const bool input = header && header->is_input_column(column);
    const bool output = header && header->is_output_column(column);
    return {
        PopupMenuEntry("Reassign", [this] { reassign_current_signal(); }, input || output),
        PopupMenuEntry(),
        PopupMenuEntry("Insert Input", [this] { add_input_signals(); }, input),
        PopupMenuEntry("Insert Output", [this] { add_output_signals(); }, output),
        PopupMenuEntry("Remove", [this] { remove_signal(); }, input || output),
        PopupMenuEntry(),
        PopupMenuEntry("Move Left", [this, column] { move_signal_left(column); }, _can_move_left(column)),
        PopupMenuEntry("Move Right", [this, column] { move_signal_right(column); }, _can_move_right(column)),
    };
}

// The column under the mouse becomes the selected one first, so that the
// entries that act on the current column act on it.
void TestSequenceEditor::custom_header_menu_requested(QPoint pos)
{
    QTableView* grid = _ui->vector_view;
    const int column = grid->horizontalHeader()->logicalIndexAt(pos);
    _select_column(column);
    PopupMenu menu({PopupMenuEntry("Signal", "Signal", _signal_menu_entries(column))}, QString());
    menu.run(grid->viewport()->mapToGlobal(pos));
    update();
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
}

void TestSequenceEditor::custom_menu_requested(QPoint pos)
{
    QTableView* grid = _ui->vector_view;
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    const int column = current.isValid() ? current.column() : -1;
    const int count = _vector_model->vector_count();
    const std::vector<PopupMenuEntry> entries{
        PopupMenuEntry("Go to time", [this, row] { go_to_time(row); }),
        PopupMenuEntry("Signal", "Signal", _signal_menu_entries(column)),
        PopupMenuEntry(),
        PopupMenuEntry("Test Vector", "Test Vector",
                       {PopupMenuEntry("Insert", [this] { insert_vector(); }),
                        PopupMenuEntry("Remove", [this] { remove_vector(); }), PopupMenuEntry(),
                        PopupMenuEntry("Move Up", [this] { move_vector_up(); }, row > 0),
                        PopupMenuEntry("Move Down", [this] { move_vector_down(); }, row >= 0 && row < count - 1)}),
    };
    PopupMenu menu(entries, QString());
    menu.run(grid->viewport()->mapToGlobal(pos));
    update();
}

void TestSequenceEditor::go_to_time(int row)
{
    const TestSequence* sequence = _sequence();
    if (!sequence || row < 0 || row >= sequence->vector_count())
        return;
    _document.get_time_keeper().set_current_time(sequence->vector(row).time());
    emit current_time_chosen();
}

// Delete is also the main window's key for deleting the canvas selection:
// while the focus is in this window the key stays here, where no widget
// that takes it has claimed it first.
bool TestSequenceEditor::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QDockWidget::event(event);
}

// Cell keys. Shift is not looked at: Shift+H is H. A key held with Ctrl,
// Alt or Meta is a shortcut's and never a level: the user's undo key would
// write a z into the cell, a change of the sequence that no undo takes back.

bool TestSequenceEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !_sequence())
        return QDockWidget::eventFilter(watched, event);
    const auto& pressed = static_cast<const QKeyEvent&>(*event);
    if (pressed.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QDockWidget::eventFilter(watched, event);
    const int key = pressed.key();
    if (watched == _ui->vector_view)
        return _handle_grid_key(key);
    if (watched == _ui->port_assign_view)
        return _handle_port_key(key);
    return QDockWidget::eventFilter(watched, event);
}

bool TestSequenceEditor::_handle_level_key(int key, void (TestSequenceEditor::*set)(const std::string&),
                                           void (TestSequenceEditor::*toggle)())
{
    if (const auto found = _cell_key_values.find(key); found != _cell_key_values.end()) {
        (this->*set)(found->second);
        return true;
    }
    if (key == Qt::Key_Space) {
        (this->*toggle)();
        return true;
    }
    return false;
}

// The level keys are levels only in a signal's cells: in a time or a
// comment they are the first letter typed, which opens the cell's editor.
bool TestSequenceEditor::_handle_grid_key(int key)
{
    const bool level_cell = _is_signal_column(_ui->vector_view->currentIndex().column());
    if (_is_level_key(key) && !level_cell)
        return false;
    if (_handle_level_key(key, &TestSequenceEditor::set_cell_level, &TestSequenceEditor::toggle_cell_level))
        return true;
    if (key == Qt::Key_T) {
        go_to_time(_ui->vector_view->currentIndex().row());
        return true;
    }
    // Not a character to start editing a cell with.
    return key == Qt::Key_Delete;
}

bool TestSequenceEditor::_handle_port_key(int key)
{
    if (_is_level_key(key) && _ui->port_assign_view->currentIndex().column() != 1)
        return false;
    return _handle_level_key(key, &TestSequenceEditor::set_port_value, &TestSequenceEditor::toggle_port_value);
}

bool TestSequenceEditor::_is_level_key(int key) const
{
    return _cell_key_values.count(key) != 0;
}

std::string TestSequenceEditor::fill_to_width(int column, const std::string& level) const
{
    // The grid's width: that of the column's own port or net.
    const int width = _vector_model->signal_width(column);
    if (width == 0)
        return level;
    std::string filled;
    for (int bit = 0; bit < width; ++bit)
        filled += level;
    return filled;
}

// The cell goes through the model, which checks the text as a typed one.
void TestSequenceEditor::set_cell_level(const std::string& level)
{
    const QModelIndex current = _ui->vector_view->currentIndex();
    const TestVectorHeader* header = _header();
    if (!header || !current.isValid() || _refuse_while_running() ||
        _vector_model->refuse_example_column(current.column()))
        return;
    const int column = current.column();
    // A lone x is the don't-care of an expected value; an input is never
    // driven with it.
    std::string text;
    if (header->is_input_column(column) && level != "x" && level != "X")
        text = fill_to_width(column, level);
    else if (header->is_output_column(column))
        text = level == "x" ? level : fill_to_width(column, level);
    if (!text.empty())
        _vector_model->setData(current, QString::fromStdString(text));
    _ui->vector_view->update(current);
    set_modified(true);
}

void TestSequenceEditor::toggle_cell_level()
{
    const QModelIndex current = _ui->vector_view->currentIndex();
    const TestVectorHeader* header = _header();
    if (!header || !current.isValid() || _refuse_while_running() ||
        _vector_model->refuse_example_column(current.column()))
        return;
    const int column = current.column();
    const TestVector& vector = _sequence()->vector(current.row());
    std::string text;
    if (header->is_input_column(column))
        text = vector.inputs()[static_cast<std::size_t>(header->input_index(column))].text;
    else if (header->is_output_column(column))
        text = vector.outputs()[static_cast<std::size_t>(header->output_index(column))].text;
    if (const std::string toggled = toggle_level(text); toggled != text)
        _vector_model->setData(current, QString::fromStdString(toggled));
    _ui->vector_view->update(current);
    set_modified(true);
}

void TestSequenceEditor::set_port_value(const std::string& level)
{
    const QModelIndex current = _ui->port_assign_view->currentIndex();
    if (!current.isValid() || _refuse_while_running())
        return;
    if (current.column() == 1)
        _port_model->setData(current, QString::fromStdString(level));
    _ui->port_assign_view->update(current);
    set_modified(true);
}

void TestSequenceEditor::toggle_port_value()
{
    const QModelIndex current = _ui->port_assign_view->currentIndex();
    if (!current.isValid() || _refuse_while_running())
        return;
    if (current.column() == 1) {
        const std::string value = _sequence()->port_assignment(current.row()).value();
        if (const std::string toggled = toggle_level(value); toggled != value)
            _port_model->setData(current, QString::fromStdString(toggled));
    }
    _ui->port_assign_view->update(current);
    set_modified(true);
}

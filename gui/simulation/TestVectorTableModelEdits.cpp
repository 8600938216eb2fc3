// The structural commands of the test-vector grid: vectors and signal
// columns inserted, removed and moved.

#include "simulation/TestVectorTableModel.h"

#include "Circuit/Port.h"
#include "Error.h"
#include "Support/TextUtils.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceTextRules.h"
#include "simulation/CellRefusals.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

namespace {

// Fills the cells of a sequence's first vector, and any cell of an inserted vector on which the
// two neighbours disagree.
const char* const undefined_cell = "U";

// The gap between the vectors of a sequence with only one.
constexpr int single_vector_gap = 100;

} // namespace

// Runs only while the sequence has a header and no vectors. The vector starts at time 0 and gets
// one cell for each input and output of the header, so that the new row matches the columns.
bool TestVectorTableModel::insert_first_vector()
{
    TestSequence* sequence = _sequence();
    if (!sequence || !sequence->header() || sequence->vector_count() != 0 || _refuse_while_running())
        return false;
    const TestVectorHeader& header = *sequence->header();
    auto vector = std::make_unique<TestVector>(0);
    for (int i = 0; i < header.input_count(); ++i)
        vector->add_input(undefined_cell);
    for (int o = 0; o < header.output_count(); ++o)
        vector->add_output(undefined_cell, false);
    // Qt needs the change to the sequence to stand between the begin and end calls: views are told
    // of the coming row first and read the new data after. The other structural edits here follow
    // the same order.
    beginInsertRows(QModelIndex(), 0, 0);
    sequence->insert_vector(0, std::move(vector));
    endInsertRows();
    _mark_modified();
    return true;
}

// Repeats the cells of the last vector one gap later, the gap being the distance between the last
// two vectors. Times 0, 50 and 80 give 110; a single vector at 0 gives 100.
bool TestVectorTableModel::append_vector()
{
    TestSequence* sequence = _sequence();
    if (!sequence || !sequence->header())
        return false;
    const int count = sequence->vector_count();
    // Handed over before the running check below, because `insert_first_vector` makes that check,
    // and marks the sequence modified, itself.
    if (count == 0)
        return insert_first_vector();
    if (_refuse_while_running())
        return false;
    const TestVector& last = sequence->vector(count - 1);
    const std::int64_t gap =
        count == 1 ? single_vector_gap : static_cast<std::int64_t>(last.time()) - sequence->vector(count - 2).time();
    // The sum is 64-bit, since a time plus a gap can pass the range of an int. Vectors out of
    // order give a negative gap: after 100 and 40 the sum is -20, which becomes 0. At the upper
    // limit the new vector shares the last one's time.
    const std::int64_t time = std::clamp<std::int64_t>(last.time() + gap, 0, longest_stop_time);
    auto vector = std::make_unique<TestVector>(static_cast<int>(time));
    for (const TestVectorField& cell : last.inputs())
        vector->add_input(cell.text);
    for (const TestVectorField& cell : last.outputs())
        vector->add_output(cell.text, cell.is_net);
    beginInsertRows(QModelIndex(), count, count);
    sequence->insert_vector(count, std::move(vector));
    endInsertRows();
    _mark_modified();
    return true;
}

// Puts a vector between two existing ones, so row 0 and the row past the end are refused. A cell
// on which both neighbours agree is carried over.
bool TestVectorTableModel::insert_vector(int row)
{
    TestSequence* sequence = _sequence();
    if (!sequence || !sequence->header() || row < 1 || row >= sequence->vector_count() || _refuse_while_running())
        return false;
    const TestVector& before = sequence->vector(row - 1);
    const TestVector& after = sequence->vector(row);
    const std::int64_t gap = static_cast<std::int64_t>(after.time()) - before.time();
    // With `_adjust_time` the new vector takes the time of the one after it, and the later ones
    // move on by the gap: 0, 100, 250 with row 1 inserted becomes 0, 100, 200, 350. Otherwise it
    // goes halfway, giving 0, 50, 100, 250, and a gap of 1 puts it at the earlier neighbour's
    // time.
    const std::int64_t time = _adjust_time ? after.time() : before.time() + gap / 2;
    auto vector = std::make_unique<TestVector>(static_cast<int>(time));
    // Bounded by the shorter neighbour, so that vectors with unequal numbers of cells are not read
    // past their end.
    for (int i = 0; i < std::min(before.input_count(), after.input_count()); ++i) {
        const std::string& text = before.inputs()[i].text;
        vector->add_input(text == after.inputs()[i].text ? text : undefined_cell);
    }
    for (int o = 0; o < std::min(before.output_count(), after.output_count()); ++o) {
        const TestVectorField& cell = before.outputs()[o];
        if (cell.text == after.outputs()[o].text)
            vector->add_output(cell.text, cell.is_net);
        else
            vector->add_output(undefined_cell, false);
    }
    beginInsertRows(QModelIndex(), row, row);
    sequence->insert_vector(row, std::move(vector));
    endInsertRows();
    // The former occupant of `row` now stands at `row + 1`, so the shift starts there and leaves
    // the new vector alone. The gap is clamped first because the difference of two ints may not
    // fit in one.
    if (_adjust_time)
        _shift_times(row + 1, static_cast<Time>(std::clamp<std::int64_t>(gap, -longest_stop_time,
                                                                         longest_stop_time)));
    _mark_modified();
    return true;
}

// With `_adjust_time`, closes the gap the vector leaves, so that the next one takes over its time:
// 0, 100, 250 without row 1 becomes 0, 100.
bool TestVectorTableModel::remove_vector(int row)
{
    TestSequence* sequence = _sequence();
    if (!sequence || row < 0 || row >= sequence->vector_count() || _refuse_while_running())
        return false;
    // Measured before the removal, while both vectors are still in the sequence. The last vector
    // has none after it, and its gap of 0 means no shift.
    const std::int64_t gap =
        row + 1 < sequence->vector_count()
            ? static_cast<std::int64_t>(sequence->vector(row + 1).time()) - sequence->vector(row).time()
            : 0;
    beginRemoveRows(QModelIndex(), row, row);
    sequence->remove_vector(row);
    endRemoveRows();
    if (_adjust_time && gap != 0)
        _shift_times(row, static_cast<Time>(std::clamp<std::int64_t>(-gap, -longest_stop_time,
                                                                       longest_stop_time)));
    _mark_modified();
    return true;
}

// Moves the times of all vectors from `first` on by `delta`, each clamped on its own, so several
// may end up at the same limit. The sequence must exist, as the callers have checked.
void TestVectorTableModel::_shift_times(int first, Time delta)
{
    TestSequence& sequence = *_sequence();
    for (int i = first; i < sequence.vector_count(); ++i) {
        TestVector& vector = sequence.vector(i);
        // A time read from a file may lie below 0; a shift never takes one
        // there, nor a check time past the end of a run.
        const std::int64_t lowest = std::min(vector.time(), 0);
        // Never below `lowest`, because `std::clamp` needs its bounds in order: a `delta_time`
        // longer than the longest run would otherwise put the upper bound under the lower.
        const std::int64_t latest =
            std::max<std::int64_t>(longest_stop_time - std::max(vector.delta_time(), 0), lowest);
        const std::int64_t shifted = std::int64_t(vector.time()) + delta;
        vector.set_time(static_cast<int>(std::clamp(shifted, lowest, latest)));
    }
    _announce_rows(first, sequence.vector_count() - 1);
}

bool TestVectorTableModel::move_vector_up(int row)
{
    return row >= 1 && _move_vector(row, row - 1);
}

// The end of the grid is checked in `_move_vector`, which refuses a target row past the last
// vector.
bool TestVectorTableModel::move_vector_down(int row)
{
    return _move_vector(row, row + 1);
}

// Exchanges two neighbouring vectors but keeps the times in their rows: A at 0 and B at 100 become
// B at 0 and A at 100. For Qt, row 2 moving down to 3 goes before row 4, and moving up to 1 goes
// before row 1.
bool TestVectorTableModel::_move_vector(int row, int to)
{
    TestSequence* sequence = _sequence();
    if (!sequence || row < 0 || to < 0 || row >= sequence->vector_count() || to >= sequence->vector_count() ||
        _refuse_while_running())
        return false;
    // Qt names the row a moved row goes before.
    beginMoveRows(QModelIndex(), row, row, QModelIndex(), to > row ? to + 1 : to);
    // The times are exchanged while the vectors are still in their old rows; the swap of the
    // vectors then brings each time back to the row it came from.
    TestVector& first = sequence->vector(row);
    TestVector& second = sequence->vector(to);
    const int first_time = first.time();
    first.set_time(second.time());
    second.set_time(first_time);
    sequence->swap_vectors(row, to);
    endMoveRows();
    // The times stayed in their rows, under other vectors.
    _announce_rows(std::min(row, to), std::max(row, to));
    _mark_modified();
    return true;
}

// Turns the exception of `check_column_name` into a refusal under the caller's title. True means
// that the edit must stop, hence the negation of `_refuse`, whose result other methods return as
// their own failure.
bool TestVectorTableModel::_refused_name(const char* title, const std::string& name) const
{
    try {
        check_column_name(name);
        return false;
    } catch (const Error& error) {
        return !_refuse({title, error.message});
    }
}

bool TestVectorTableModel::insert_signal(int column, const std::string& name, bool is_net)
{
    TestSequence* sequence = _sequence();
    // Signals stand between the time column and the comment column.
    if (!sequence || !sequence->header() || column < 1 || column >= grid_column_count())
        return false;
    if (_refuse_while_running() || _refused_name("Signal Add Error", name))
        return false;
    beginInsertColumns(QModelIndex(), column, column);
    sequence->insert_column(column, name, is_net);
    endInsertColumns();
    _header_changed();
    // Only after the new column is in, because a placeholder goes only when its side has more than
    // one column. A sole placeholder input makes two with the new input, and can then be dropped.
    _drop_example_columns();
    _mark_modified();
    _editor.update_input_output_header();
    return true;
}

void TestVectorTableModel::_drop_example_columns()
{
    // From the right, so that a removal moves no column still to be looked
    // at; the counts as they stand, so that one placeholder stays when the
    // inputs are only placeholders.
    for (int column = grid_column_count() - 1; column >= 1; --column) {
        // Fetched anew for each column, since `_remove_column` changes the header during the loop.
        const TestVectorHeader& header = *_header();
        if (header.column_title(column) != TestVectorHeader::example_title)
            continue;
        if ((header.is_input_column(column) && header.input_count() > 1) ||
            (header.is_output_column(column) && header.output_count() > 1))
            _remove_column(column);
    }
}

// Makes the checks that concern ports and leaves the insertion to `insert_signal`. The name is
// checked here first so that a refusal carries the port title; the same check there then passes.
bool TestVectorTableModel::add_port_signal(int column, const std::string& name, const Port* port)
{
    // The sequence is tested first because `_refused_static_port` dereferences it without a check
    // of its own.
    if (!_sequence() || !port || _refuse_while_running() || _refused_static_port(name) ||
        _refused_name("Port Add Error", name))
        return false;
    // The canvas adds every selected port as an input, whatever its kind.
    const TestVectorHeader* header = _header();
    // A port placed at the separator column is judged as an input too. Without a header this test
    // is skipped, and `insert_signal` refuses the edit.
    if (header && (header->is_input_column(column) || column == header->separator_column()))
        if (const std::optional<Refusal> refusal = not_drivable(*port, name, "Port Add Error"))
            return _refuse(*refusal);
    return insert_signal(column, name, false);
}

bool TestVectorTableModel::_refused_static_port(const std::string& port_path) const
{
    for (const auto& assignment : _sequence()->port_assignments()) {
        if (assignment->port_name() == port_path)
            return !_refuse({"Port Add Error",
                             format_message("Port '%s' is already added as a static port. Remove it from that list "
                                            "first, can't have both.",
                                            excerpt_for_message(port_path).c_str())});
    }
    return false;
}

// Takes only input and output columns. The last input has to stay, while the outputs may all be
// removed.
bool TestVectorTableModel::remove_signal(int column)
{
    const TestVectorHeader* header = _header();
    if (!header || (!header->is_input_column(column) && !header->is_output_column(column)) ||
        _refuse_while_running())
        return false;
    if (header->is_input_column(column) && header->input_count() == 1)
        return _refuse({"Signal Remove Error", "A test sequence needs at least one input."});
    _remove_column(column);
    _mark_modified();
    _editor.update_input_output_header();
    return true;
}

bool TestVectorTableModel::reassign_signal(int column, const std::string& name, bool is_net)
{
    TestSequence* sequence = _sequence();
    TestVectorHeader* header = sequence ? sequence->header() : nullptr;
    if (!header || (!header->is_input_column(column) && !header->is_output_column(column)) ||
        _refuse_while_running() || _refused_name("Signal Reassign Error", name))
        return false;
    // Only an input is checked against the static ports, and `is_net` matters only for an output.
    if (header->is_input_column(column)) {
        if (_refused_static_port(name))
            return false;
        header->rename_input(header->input_index(column), name);
    } else {
        header->reassign_output(header->output_index(column), name, is_net);
    }
    _header_changed();
    emit headerDataChanged(Qt::Horizontal, column, column);
    // The new signal's width decides how the cells are shown.
    if (const int rows = rowCount(); rows > 0)
        emit dataChanged(index(0, column), index(rows - 1, column));
    _mark_modified();
    return true;
}

// Shared by `remove_signal` and `_drop_example_columns`. It neither checks the column nor marks
// the sequence modified, so the callers do both.
void TestVectorTableModel::_remove_column(int column)
{
    beginRemoveColumns(QModelIndex(), column, column);
    _sequence()->remove_column(column);
    endRemoveColumns();
    _header_changed();
}

bool TestVectorTableModel::move_signal_left(int column)
{
    const TestVectorHeader* header = _header();
    if (!header || !header->swap_for_move_left(column) || _refuse_while_running())
        return false;
    // Qt's target is the column to go before, here the left neighbour.
    beginMoveColumns(QModelIndex(), column, column, QModelIndex(), column - 1);
    _sequence()->move_input_column(column);
    endMoveColumns();
    _header_changed();
    _mark_modified();
    return true;
}

bool TestVectorTableModel::move_signal_right(int column)
{
    const TestVectorHeader* header = _header();
    if (!header || !header->swap_for_move_right(column) || _refuse_while_running())
        return false;
    // Qt counts the target before the move takes place: column 3 goes before column 5 and so lands
    // at 4. A target of `column + 1` would be no move, which Qt rejects.
    beginMoveColumns(QModelIndex(), column, column, QModelIndex(), column + 2);
    _sequence()->move_output_column(column);
    endMoveColumns();
    _header_changed();
    _mark_modified();
    return true;
}

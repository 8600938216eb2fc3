/*
 * Parses the header line into input and output columns and maps the editor's table columns onto
 * them. Names, reversal and net flags live in two lists, and the index helpers translate between
 * list positions and table columns. A move is first worked out as a pair of indexes and then
 * applied, so that the header and each vector can carry out the same swap on their own lists.
 * Inserting or removing a column changes the header alone; the cells of the vectors have to be
 * changed by separate calls.
 */
#include "TestVectorHeader.h"

#include "Error.h"

#include <string_view>
#include <utility>

static std::string name_at(const std::vector<TestVectorField>& fields, int i)
{
    // Returns a copy, so the name stays valid when the list changes later.
    return i >= 0 && i < static_cast<int>(fields.size()) ? fields[i].text : std::string();
}

TestVectorHeader::TestVectorHeader() : CommentableObject("") {}

// Starts with delta-time mode off, against the member's default of on; only a delta-time separator
// among the tokens turns it on.
TestVectorHeader::TestVectorHeader(const std::vector<std::string>& tokens, int line_number, const std::string& comment)
    : CommentableObject(comment), _delta_time_mode(false)
{
    if (tokens.empty() || tokens[0] != "time")
        throw Error("Error on line %d: The header must start with the keyword 'time'.", line_number);
    bool reading_outputs = false;
    for (std::size_t t = 1; t < tokens.size(); ++t) {
        std::string_view rest = tokens[t];
        bool is_net = false;
        bool reversed = false;
        // The net marker counts only in front of the reversal marker.
        if (!rest.empty() && rest.front() == '%') {
            is_net = true;
            rest.remove_prefix(1);
        }
        if (!rest.empty() && rest.front() == '~') {
            reversed = true;
            rest.remove_prefix(1);
        }
        // Separators are not stored as columns; they switch the following names from inputs to
        // outputs.
        if (rest == plain_separator || rest == delta_time_separator()) {
            if (rest == delta_time_separator())
                _delta_time_mode = true;
            reading_outputs = true;
            continue;
        }
        if (!reading_outputs) {
            if (is_net)
                throw Error("Error on line %d: inputs can't be nets.", line_number);
            // A new column takes a fresh serial, unlike one put back through insert_input_field or
            // insert_output_field, which brings its own.
            _inputs.push_back({std::string(rest), reversed, false, next_entry_serial()});
        } else {
            _outputs.push_back({std::string(rest), reversed, is_net, next_entry_serial()});
        }
    }
    if (line_number >= 0 && _inputs.empty())
        throw Error("Error on line %d: No inputs defined.", line_number);
}

std::string TestVectorHeader::input_name(int i) const
{
    return name_at(_inputs, i);
}

std::string TestVectorHeader::output_name(int i) const
{
    return name_at(_outputs, i);
}

void TestVectorHeader::add_input(const std::string& name)
{
    _inputs.push_back({name, false, false, next_entry_serial()});
}

void TestVectorHeader::add_output(const std::string& name, bool is_net)
{
    _outputs.push_back({name, false, is_net, next_entry_serial()});
}

void TestVectorHeader::insert_input(int i, const std::string& name)
{
    // i equal to input_count() appends; anything beyond that, or negative, is undefined behaviour.
    _inputs.insert(_inputs.begin() + i, {name, false, false, next_entry_serial()});
}

void TestVectorHeader::insert_output(int i, const std::string& name, bool is_net)
{
    _outputs.insert(_outputs.begin() + i, {name, false, is_net, next_entry_serial()});
}

void TestVectorHeader::insert_input_field(int i, const TestVectorField& field)
{
    _inputs.insert(_inputs.begin() + i, field);
}

void TestVectorHeader::insert_output_field(int i, const TestVectorField& field)
{
    _outputs.insert(_outputs.begin() + i, field);
}

void TestVectorHeader::remove_input(int i)
{
    _inputs.erase(_inputs.begin() + i);
}

void TestVectorHeader::remove_output(int i)
{
    _outputs.erase(_outputs.begin() + i);
}

void TestVectorHeader::rename_input(int i, const std::string& name)
{
    if (i >= 0 && i < input_count())
        _inputs[i].text = name;
}

void TestVectorHeader::rename_output(int i, const std::string& name)
{
    if (i >= 0 && i < output_count())
        _outputs[i].text = name;
}

void TestVectorHeader::reassign_output(int i, const std::string& name, bool is_net)
{
    if (i < 0 || i >= output_count())
        return;
    // The reversal flag and the serial stay, so the column keeps its identity although it names
    // another signal. rename_output differs in leaving the net flag alone as well.
    _outputs[i].text = name;
    _outputs[i].is_net = is_net;
}

int TestVectorHeader::field_count() const
{
    // The separator takes up a field only when it stands for a delta time: two inputs and one
    // output need 3 fields, or 4 in delta-time mode.
    return input_count() + output_count() + (_delta_time_mode ? 1 : 0);
}

std::string TestVectorHeader::column_title(int c) const
{
    if (is_time_column(c))
        return "Time";
    if (is_input_column(c))
        return _inputs[input_index(c)].text;
    // The plain form is shown in delta-time mode too.
    if (c == separator_column())
        return plain_separator;
    if (is_output_column(c))
        return _outputs[output_index(c)].text;
    if (is_comment_column(c))
        return "Comment";
    return {};
}

// The pointer leads into one of the lists, so adding, inserting or removing a column there can
// leave it dangling.
const TestVectorField* TestVectorHeader::signal_field(int c) const
{
    if (is_input_column(c))
        return &_inputs[input_index(c)];
    if (is_output_column(c))
        return &_outputs[output_index(c)];
    return nullptr;
}

bool TestVectorHeader::is_reversed_column(int c) const
{
    const TestVectorField* field = signal_field(c);
    return field && field->reversed;
}

std::optional<TestVectorHeader::ColumnSwap> TestVectorHeader::swap_for_move_left(int c) const
{
    // Column 1 is the first input and has only the time to its left. With two inputs and two
    // outputs, column 2 gives inputs 0 and 1 and column 5 gives outputs 0 and 1, while column 4
    // gives nothing, because an output never crosses the separator.
    if (is_input_column(c) && c >= 2)
        return ColumnSwap{true, input_index(c) - 1, input_index(c)};
    if (is_output_column(c) && output_index(c) >= 1)
        return ColumnSwap{false, output_index(c) - 1, output_index(c)};
    return std::nullopt;
}

std::optional<TestVectorHeader::ColumnSwap> TestVectorHeader::swap_for_move_right(int c) const
{
    // Mirrors the move to the left: moving column c right and then column c + 1 left swaps the
    // same pair twice and restores the order.
    if (is_input_column(c) && input_index(c) < input_count() - 1)
        return ColumnSwap{true, input_index(c), input_index(c) + 1};
    if (is_output_column(c) && output_index(c) < output_count() - 1)
        return ColumnSwap{false, output_index(c), output_index(c) + 1};
    return std::nullopt;
}

void TestVectorHeader::move_column_left(int c)
{
    apply_swap(swap_for_move_left(c), _inputs, _outputs);
}

void TestVectorHeader::move_column_right(int c)
{
    apply_swap(swap_for_move_right(c), _inputs, _outputs);
}

void TestVectorHeader::apply_swap(const std::optional<ColumnSwap>& swap, std::vector<TestVectorField>& inputs,
                                  std::vector<TestVectorField>& outputs)
{
    if (!swap)
        return;
    std::vector<TestVectorField>& fields = swap->inputs ? inputs : outputs;
    // Both swap functions put the larger index in second, so testing it covers first as well. A
    // vector with fewer cells than the header has columns is left as it is.
    if (static_cast<std::size_t>(swap->second) < fields.size())
        std::swap(fields[swap->first], fields[swap->second]);
}

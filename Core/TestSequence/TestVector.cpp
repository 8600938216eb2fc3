/*
 * Turns the tokens of one vector line into a time, an optional delta time and two lists of cells,
 * and lets the editor change those cells afterwards. Parsing checks the number of tokens against
 * the header first, then walks them in file order: time, inputs, delta time if the header has that
 * mode, outputs. The header also says which columns are reversed and which cells change places
 * when a column moves. It is held by plain pointer, so it must outlive the vector or be replaced
 * through set_header.
 */
#include "TestVector.h"

#include "Error.h"
#include "TestVectorHeader.h"
#include "Support/TextUtils.h"
#include "Support/HexText.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cstdint>

enum class LeadingInt { ok, no_number, out_of_range };

// A decimal integer at the start of the text (an optional sign, then digits;
// what follows is ignored). Leading zeros do not make it octal.
static LeadingInt parse_leading_int(const std::string& text, int& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // A sign needs a digit right behind it, so "+-5" ends as no_number instead of being read as
    // -5.
    const char* digits = begin != end && (*begin == '+' || *begin == '-') ? begin + 1 : begin;
    if (digits == end || !is_decimal_digit(*digits))
        return LeadingInt::no_number;
    // from_chars reads a minus sign but not a plus.
    std::from_chars_result result = std::from_chars(*begin == '+' ? digits : begin, end, value);
    // When the number does not fit, from_chars leaves value as it was.
    return result.ec == std::errc::result_out_of_range ? LeadingInt::out_of_range : LeadingInt::ok;
}

static bool is_vector_character(char c)
{
    // The same set as in is_cell_text, but tested after hex expansion and with the "~" already
    // removed.
    return std::string_view("0123456789abcdefABCDEFhHlLxXzZuU").find(c) != std::string_view::npos;
}

static int clamp_to_int(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

static int count_as_int(std::size_t count)
{
    // Caps before the cast, so that a huge count cannot turn negative and slip past the
    // comparisons with the header's field count.
    return static_cast<int>(std::min<std::size_t>(count, INT_MAX));
}

std::uint64_t TestVector::_next_serial()
{
    // Sequences are read on more than one thread (the console, tests).
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough: the numbers have to be unique, and no other data is published
    // through them.
    return next.fetch_add(1, std::memory_order_relaxed);
}

TestVector::TestVector(int time) : CommentableObject(""), _time(time) {}

TestVector::TestVector(const std::vector<std::string>& tokens, int line_number, const TestVectorHeader& header,
                       const std::string& comment)
    : CommentableObject(comment), _header(&header)
{
    int fields = header.field_count();
    // The time is not a field. With no tokens at all the count is 0, and if the header has no
    // fields either, _parse_time refuses the empty text.
    int given = count_as_int(tokens.empty() ? 0 : tokens.size() - 1);
    if (given < fields)
        throw Error("Error on line %d: Missing fields: %d in header, %d in vector.", line_number, fields, given);
    if (given > fields)
        throw Error("Error on line %d: Extraneous fields: %d in header, %d in vector.", line_number, fields, given);
    _parse_time(tokens.empty() ? std::string() : tokens[0], line_number);

    const int inputs = header.input_count();
    std::size_t t = 1;
    // Tokens can be indexed without further checks from here on, because the count matched. Table
    // column 0 is the time, so input i sits at column i + 1.
    for (int i = 0; i < inputs; ++i, ++t)
        _inputs.push_back(_parse_field(tokens[t], line_number, header.is_reversed_column(i + 1)));
    if (header.delta_time_mode()) {
        // The resulting field is dropped; the call is made for its character check, since
        // parse_leading_int ignores whatever follows the digits.
        _parse_field(tokens[t], line_number, false);
        _parse_delta_time(tokens[t], line_number);
        ++t;
    }
    // The table has a separator column even without delta times, so t and the column number can
    // differ: with two inputs and no delta time, the first output is token 3 but column 4.
    for (int o = 0; o < header.output_count(); ++o, ++t)
        _outputs.push_back(_parse_field(tokens[t], line_number, header.is_reversed_column(inputs + 2 + o)));

    // Added in 64 bits because the int sum could overflow: 2147483647 + 1 is refused here, while
    // check_time() saturates for values set later.
    std::int64_t check_time = static_cast<std::int64_t>(_time) + _delta_time;
    if (check_time != clamp_to_int(check_time))
        throw Error("Error on line %d: Time plus delta time is out of range: %d + %d.", line_number, _time,
                    _delta_time);
}

void TestVector::_parse_time(const std::string& token, int line_number)
{
    switch (parse_leading_int(token, _time)) {
    case LeadingInt::ok:
        return;
    case LeadingInt::no_number:
        throw Error("Error on line %d: First column must be a number: '%s' is not.", line_number,
                    excerpt_for_message(token).c_str());
    case LeadingInt::out_of_range:
        throw Error("Error on line %d: Time is out of range: '%s'.", line_number, excerpt_for_message(token).c_str());
    }
}

void TestVector::_parse_delta_time(const std::string& token, int line_number)
{
    if (parse_leading_int(token, _delta_time) != LeadingInt::ok)
        throw Error("Error on line %d: delta-time-specification not an integer: '%s'", line_number,
                    excerpt_for_message(token).c_str());
}

TestVectorField TestVector::_parse_field(const std::string& token, int line_number, bool in_reversed_column)
{
    TestVectorField field;
    field.text = hex_to_binary(token);
    // The marker has to go before reversing, or it would end up as the last level. In a reversed
    // column a marked cell is turned twice and keeps its written order: after expansion "~HLL"
    // gives "LLH" in a plain column and "HLL" in a reversed one. Only the cell's own marker sets
    // the flag, as the column's reversal is recorded in the header.
    if (!field.text.empty() && field.text.front() == '~') {
        field.reversed = true;
        field.text.erase(0, 1);
        std::reverse(field.text.begin(), field.text.end());
    }
    if (in_reversed_column)
        std::reverse(field.text.begin(), field.text.end());
    for (char c : field.text)
        if (!is_vector_character(c))
            throw Error("Error on line %d: Illegal character in vector: '%c'.", line_number, c);
    return field;
}

int TestVector::check_time() const
{
    return clamp_to_int(static_cast<std::int64_t>(_time) + _delta_time);
}

void TestVector::add_input(const std::string& text)
{
    _inputs.push_back({text, false, false});
}

void TestVector::add_output(const std::string& text, bool is_net)
{
    _outputs.push_back({text, false, is_net});
}

void TestVector::insert_input(int i, const std::string& text)
{
    // No range check: i may run from 0 to input_count(), where the last value appends. The header
    // is not touched, so its column has to be inserted separately to keep both lists aligned.
    _inputs.insert(_inputs.begin() + i, {text, false, false});
}

void TestVector::insert_output(int i, const std::string& text, bool is_net)
{
    _outputs.insert(_outputs.begin() + i, {text, false, is_net});
}

void TestVector::insert_input_cell(int i, const TestVectorField& cell)
{
    _inputs.insert(_inputs.begin() + i, cell);
}

void TestVector::insert_output_cell(int i, const TestVectorField& cell)
{
    _outputs.insert(_outputs.begin() + i, cell);
}

void TestVector::remove_input(int i)
{
    _inputs.erase(_inputs.begin() + i);
}

void TestVector::remove_output(int i)
{
    _outputs.erase(_outputs.begin() + i);
}

void TestVector::move_cell_left(int c)
{
    // Without a header the column number has no meaning and nothing moves. The swap depends only
    // on c and the header's column counts, so it is the same whether the header has already moved
    // its own column or not.
    if (_header)
        TestVectorHeader::apply_swap(_header->swap_for_move_left(c), _inputs, _outputs);
}

void TestVector::move_cell_right(int c)
{
    if (_header)
        TestVectorHeader::apply_swap(_header->swap_for_move_right(c), _inputs, _outputs);
}

/*
 * Turns recorded signal histories into a text table in two phases. print() first looks up the
 * signals of the sequence header and of the two extra lists, making each a column with its
 * history, label and width. Only then does it write rows, so a failed lookup leaves no partial
 * table behind. Each row reads all its columns at one point in time.
 */
#include "Verification/TestSequencePrinter.h"

#include "Circuit/Circuit.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "TestSequence/TestSequence.h"
#include "Support/TextUtils.h"

#include <algorithm>

namespace {

constexpr int rows_per_heading = 50;

// Decimal digits of the end time plus one; an end time below 1, which no
// run produces, counts as one digit.
int time_width_for(int end_time)
{
    // The extra character holds the blank that the "% d" format puts before a positive number:
    // 1000 has 4 digits, so the width is 5.
    int digits = 1;
    for (long long n = end_time; n >= 10; n /= 10)
        ++digits;
    return digits + 1;
}

} // namespace

// Sequence, circuit and stream are borrowed: they must outlive the printer, which never closes the
// stream.
TestSequencePrinter::TestSequencePrinter(const TestSequence& sequence, const Circuit& circuit, int end_time,
                                         bool hex, std::FILE* out)
    : _sequence(sequence), _circuit(circuit), _end_time(end_time), _hex(hex), _out(out)
{
}

void TestSequencePrinter::print(int step, const std::string& pins, const std::string& nets)
{
    // Starting empty lets print() run again without repeating the columns of an earlier call.
    _inputs.clear();
    _outputs.clear();
    if (const TestVectorHeader* header = _sequence.header()) {
        for (const TestVectorField& input : header->inputs())
            _add_port_column(_inputs, input.text);
        for (const TestVectorField& output : header->outputs()) {
            if (output.is_net)
                _add_net_column(_outputs, output.text);
            else
                _add_port_column(_outputs, output.text);
        }
    }
    for (const std::string& pin : split_comma_list(pins))
        _add_port_column(_outputs, pin);
    for (const std::string& net : split_comma_list(nets))
        _add_net_column(_outputs, net);

    _time_width = time_width_for(_end_time);
    _row_count = 0;
    // With step 30 and end time 100 the rows are 0, 30, 60 and 90; the end time has a row only
    // when the step divides it.
    if (step <= 0) {
        for (const auto& vector : _sequence.vectors())
            _print_row(vector->time());
    } else {
        // 64 bits, so that a step near the int range cannot wrap past the end.
        for (long long t = 0; t <= _end_time; t += step)
            _print_row(t);
    }
}

void TestSequencePrinter::_add_port_column(std::vector<PrintColumn>& group, const std::string& path)
{
    const Port* port = _circuit.find_port_by_path(path);
    if (!port)
        throw Error("Error: port '%s' cannot be found.", excerpt_for_message(path).c_str());
    // The label quotes a name from the files, as a message would.
    const std::string label = visible_text(path);
    // A port "clk" of width 1 gets 3 characters, a port "d" of width 8 gets 8.
    group.push_back({port, label, std::max(static_cast<int>(label.size()), port->width())});
}

void TestSequencePrinter::_add_net_column(std::vector<PrintColumn>& group, const std::string& path)
{
    const Net* net = _circuit.find_net_by_path(path);
    if (!net)
        throw Error("Error: net '%s' cannot be found.", excerpt_for_message(path).c_str());
    const std::string label = visible_text("#" + path);
    group.push_back({net, label, std::max(static_cast<int>(label.size()), net->width())});
}

void TestSequencePrinter::_print_heading()
{
    std::fprintf(_out, "%*s  ", _time_width, "Time");
    for (const PrintColumn& column : _inputs)
        std::fprintf(_out, "%*s ", column.width, column.label.c_str());
    std::fputs(" => ", _out);
    for (const PrintColumn& column : _outputs)
        std::fprintf(_out, "%*s ", column.width, column.label.c_str());
    std::fputc('\n', _out);
}

void TestSequencePrinter::_print_row(long long time)
{
    // Testing before counting puts a heading above rows 0, 50, 100 and so on, and prints none when
    // there are no rows.
    if (_row_count % rows_per_heading == 0)
        _print_heading();
    ++_row_count;
    const int t = static_cast<int>(time);
    std::fprintf(_out, "% *d: ", _time_width, t);
    for (const PrintColumn& column : _inputs)
        std::fprintf(_out, "%*s ", column.width, _value_text(column, t).c_str());
    // Four blanks match the heading's " => " and keep the outputs under their labels.
    std::fputs("    ", _out);
    for (const PrintColumn& column : _outputs)
        std::fprintf(_out, "%*s ", column.width, _value_text(column, t).c_str());
    std::fputc('\n', _out);
}

std::string TestSequencePrinter::_value_text(const PrintColumn& column, int time) const
{
    const Value value = column.history->value_at(time);
    return _hex ? value.to_display_string() : value.to_string();
}

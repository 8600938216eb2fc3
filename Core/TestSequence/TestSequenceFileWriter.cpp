#include "TestSequenceFileWriter.h"

#include "Support/AtomicFile.h"
#include "Error.h"
#include "TestSequence.h"
#include "TestSequenceFileReader.h"
#include "Support/TextUtils.h"
#include "Support/HexText.h"

#include <algorithm>

static std::vector<std::string> comment_lines(const CommentableObject& object)
{
    return split(object.comment_text(), '\n');
}

void TestSequenceFileWriter::write(TestSequence& sequence, const std::string& path)
{
    sequence.set_file_path(path);
    const std::string written = text(sequence);
    const TestSequence read_back = _read_back(written, path);
    write_file_atomically(path, written);
    // The file reads back line for line, so its options lines are the same.
    const int count = std::min(sequence.component_options_count(), read_back.component_options_count());
    for (int i = 0; i < count; ++i)
        sequence.component_options(i).set_line_number(read_back.component_options(i).line_number());
}

void TestSequenceFileWriter::check(const TestSequence& sequence)
{
    _read_back(text(sequence), sequence.file_path());
}

// The reader is the one judge of what a file may hold: whatever it would
// refuse is refused here, with its own message, before a file is touched.
TestSequence TestSequenceFileWriter::_read_back(const std::string& written, const std::string& path)
{
    TestSequence read_back;
    TestSequenceFileReader().read_text(written, path, read_back);
    return read_back;
}

std::string TestSequenceFileWriter::text(const TestSequence& sequence)
{
    if (!sequence.header())
        throw Error("Test sequence '%s' has no header and cannot be written.",
                    path_for_message(sequence.file_path()).c_str());
    _sequence = &sequence;
    _out.clear();
    if (_needs_leading_blank_line())
        _out += '\n';
    _write_description();
    _write_options_lines();
    _write_assignment_lines();
    _compute_column_widths();
    _write_header_line();
    for (const auto& vector : sequence.vectors())
        _write_vector_line(*vector);
    _sequence = nullptr;
    return std::move(_out);
}

// Without a description, the reader settles it at the first blank line or at
// the first object line that carries a trailing comment. When an object
// before the first blank line has comment lines above its own line, that
// object would settle the description and lose those lines to it; a blank
// line at the very start settles an empty description first.
bool TestSequenceFileWriter::_needs_leading_blank_line() const
{
    if (!_sequence->description().empty())
        return false;
    auto has_comment_lines = [](const auto& objects) {
        return std::any_of(objects.begin(), objects.end(),
                           [](const auto& object) { return comment_lines(*object).size() >= 2; });
    };
    if (!_sequence->component_options_list().empty())
        return has_comment_lines(_sequence->component_options_list());
    if (!_sequence->port_assignments().empty())
        return has_comment_lines(_sequence->port_assignments());
    return comment_lines(*_sequence->header()).size() >= 2 || has_comment_lines(_sequence->vectors());
}

void TestSequenceFileWriter::_write_description()
{
    const std::string& description = _sequence->description();
    if (description.empty())
        return;
    bool line_start = true;
    for (char c : description) {
        if (line_start)
            _out += c == '\n' ? "#" : "# ";
        _out += c;
        line_start = c == '\n';
    }
    if (line_start)
        _out += '#';
    _out += "\n\n";
}

void TestSequenceFileWriter::_write_options_lines()
{
    for (const auto& line : _sequence->component_options_list()) {
        _write_comment_lines(*line);
        _out += line->component_name();
        _out += '(';
        const char* separator = "";
        for (const auto& [key, value] : line->options()) {
            _out += separator;
            _out += key;
            _out += '=';
            _out += value;
            separator = ", ";
        }
        _out += ')';
        _end_line(*line);
    }
    if (!_sequence->component_options_list().empty())
        _out += '\n';
}

void TestSequenceFileWriter::_write_assignment_lines()
{
    for (const auto& assignment : _sequence->port_assignments()) {
        _write_comment_lines(*assignment);
        _out += assignment->port_name();
        _out += '=';
        _out += assignment->value();
        _end_line(*assignment);
    }
    if (!_sequence->port_assignments().empty())
        _out += '\n';
}

// Columns are as wide as their label or their longest value in levels,
// whichever is wider; cells are written in hex, which is often shorter.
void TestSequenceFileWriter::_compute_column_widths()
{
    const TestVectorHeader& header = *_sequence->header();
    _column_widths.assign(1, 4);
    for (const auto& vector : _sequence->vectors())
        _column_widths[0] = std::max(_column_widths[0], static_cast<int>(format_string("%d", vector->time()).size()));

    auto widest = [this](const TestVectorField& column, bool is_input, int index) {
        int width = static_cast<int>(column.text.size()) + column.reversed + column.is_net;
        for (const auto& vector : _sequence->vectors()) {
            const auto& cells = is_input ? vector->inputs() : vector->outputs();
            if (index < static_cast<int>(cells.size()))
                width = std::max(width, static_cast<int>(cells[index].text.size()) + cells[index].reversed);
        }
        return width;
    };
    for (int i = 0; i < header.input_count(); ++i)
        _column_widths.push_back(widest(header.inputs()[i], true, i));
    for (int o = 0; o < header.output_count(); ++o)
        _column_widths.push_back(widest(header.outputs()[o], false, o));
}

void TestSequenceFileWriter::_write_header_line()
{
    const TestVectorHeader& header = *_sequence->header();
    _write_comment_lines(header);
    _out += "time ";
    _out.append(static_cast<std::size_t>(_column_widths[0] - 4), ' ');
    for (int i = 0; i < header.input_count(); ++i) {
        const TestVectorField& column = header.inputs()[i];
        _write_padded((column.reversed ? "~" : "") + column.text, _column_widths[1 + i]);
    }
    _out += TestVectorHeader::delta_time_separator();
    _out += ' ';
    for (int o = 0; o < header.output_count(); ++o) {
        const TestVectorField& column = header.outputs()[o];
        std::string label = std::string(column.is_net ? "%" : "") + (column.reversed ? "~" : "") + column.text;
        _write_padded(label, _column_widths[1 + header.input_count() + o]);
    }
    _end_line(header);
}

void TestSequenceFileWriter::_write_vector_line(const TestVector& vector)
{
    const TestVectorHeader& header = *_sequence->header();
    _write_comment_lines(vector);
    _out += format_string("%0*d ", _column_widths[0], vector.time());
    // A vector with fewer cells than the header has columns is written as it
    // is; the reader will refuse the line rather than guess the missing cells.
    for (int i = 0; i < std::min(vector.input_count(), header.input_count()); ++i)
        _write_cell(vector.inputs()[i], header.inputs()[i], _column_widths[1 + i]);
    _out += format_string("%5d    ", vector.delta_time());
    for (int o = 0; o < std::min(vector.output_count(), header.output_count()); ++o)
        _write_cell(vector.outputs()[o], header.outputs()[o], _column_widths[1 + header.input_count() + o]);
    _end_line(vector);
}

void TestSequenceFileWriter::_write_cell(const TestVectorField& cell, const TestVectorField& column, int width)
{
    std::string levels = cell.text;
    if (cell.reversed != column.reversed)
        std::reverse(levels.begin(), levels.end());
    std::string written = binary_to_hex(levels);
    // An empty cell needs a token of its own to stay a cell: "~" reads back
    // as the empty text.
    if (cell.reversed || written.empty())
        written.insert(0, 1, '~');
    _write_padded(written, width);
}

void TestSequenceFileWriter::_write_padded(const std::string& text, int width)
{
    if (static_cast<int>(text.size()) < width)
        _out.append(static_cast<std::size_t>(width) - text.size(), ' ');
    _out += text;
    _out += ' ';
}

void TestSequenceFileWriter::_write_comment_lines(const CommentableObject& object)
{
    std::vector<std::string> lines = comment_lines(object);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        _out += "# ";
        _out += lines[i];
        _out += '\n';
    }
}

// The last comment line trails the object's line.
void TestSequenceFileWriter::_end_line(const CommentableObject& object)
{
    std::vector<std::string> lines = comment_lines(object);
    if (!lines.empty() && !lines.back().empty()) {
        _out += " # ";
        _out += lines.back();
    }
    _out += '\n';
}

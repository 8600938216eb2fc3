/*
 * Turns the text of a test file into a sequence, one line at a time. Each line loses its comment,
 * is classified by its shape alone, and becomes an object that takes the comments collected so
 * far. Both entry points end in _read, which resets all state, fills a private sequence, checks it
 * as a whole and only then moves it to the caller. A reader can therefore be used again, even
 * after a failure.
 */
#include "TestSequenceFileReader.h"

#include "Error.h"
#include "TestSequence.h"
#include "Support/TextUtils.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

// Digits count, so a name may begin with one; this is why classify has to test the named lines
// before the vector lines. Plain ranges keep the answer independent of the locale.
static bool is_name_start(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

static bool is_name_char(char c)
{
    return is_name_start(c) || c == '.';
}

// What `\s` means to the line patterns of the format.
static bool is_pattern_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Line breaks are left out, unlike in is_pattern_space: a carriage return inside a line stays part
// of its token.
static bool is_token_separator(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Index of the first character after the run that `accept` takes from `from` on.
template <typename Predicate>
static std::size_t skip(std::string_view line, std::size_t from, Predicate accept)
{
    // The result equals line.size() when the run reaches the end, so callers check it before they
    // index.
    while (from < line.size() && accept(line[from]))
        ++from;
    return from;
}

// name(...)...: a name touching "(", and a ")" somewhere after it.
static bool is_options_line(std::string_view line)
{
    if (line.empty() || !is_name_start(line[0]))
        return false;
    std::size_t open = skip(line, 1, is_name_char);
    // For "add(a=1)" the name ends at index 3, where "(" must stand. Text after the ")" plays no
    // part here.
    return open < line.size() && line[open] == '(' && line.find(')', open + 1) != std::string_view::npos;
}

// name = word...: blanks around "=", and a name character right after them.
static bool is_assignment_line(std::string_view line)
{
    if (line.empty() || !is_name_start(line[0]))
        return false;
    // For "a.b = x" the name ends at 3, "=" is at 4 and the value at 6. Only the value's first
    // character is judged, so "a=~1" is no assignment.
    std::size_t equals = skip(line, skip(line, 1, is_name_char), is_pattern_space);
    if (equals >= line.size() || line[equals] != '=')
        return false;
    std::size_t value = skip(line, equals + 1, is_pattern_space);
    return value < line.size() && is_name_start(line[value]);
}

// digits, then a blank (not a tab).
static bool is_vector_line(std::string_view line)
{
    // "10 1 0" passes with the blank at 2; "10" alone and "-5 1" do not.
    std::size_t blank = skip(line, 0, is_decimal_digit);
    return blank > 0 && blank < line.size() && line[blank] == ' ';
}

// The order decides lines that fit several shapes: "time = x" and "10 = x" are assignments, and
// "time(x)" is an options line. A header needs only the first four letters, so "timer" counts as
// one too.
TestSequenceFileReader::LineClass TestSequenceFileReader::classify(std::string_view line)
{
    if (is_options_line(line))
        return LineClass::options;
    if (is_assignment_line(line))
        return LineClass::assignment;
    if (line.substr(0, 4) == "time")
        return LineClass::header;
    if (is_vector_line(line))
        return LineClass::vector;
    if (line.empty())
        return LineClass::empty;
    return LineClass::none;
}

std::vector<std::string> TestSequenceFileReader::tokens(std::string_view line)
{
    std::vector<std::string> result;
    std::size_t start = skip(line, 0, is_token_separator);
    // Runs of separators count as one, so no token is empty: "10 1  0" gives "10", "1" and "0".
    while (start < line.size()) {
        std::size_t end = skip(line, start, [](char c) { return !is_token_separator(c); });
        result.emplace_back(line.substr(start, end - start));
        start = skip(line, end, is_token_separator);
    }
    return result;
}

void TestSequenceFileReader::read(const std::string& path, TestSequence& sequence)
{
    // Binary mode hands over the bytes unchanged on every platform; strip_cr deals with the line
    // ends.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error("File '%s'not found.", path_for_message(path).c_str());
    // A folder, a device or a pipe is no test file: /dev/zero would be read
    // forever.
    std::error_code status_error;
    // The form with an error code returns false on failure instead of throwing, so callers see
    // only an Error.
    if (!std::filesystem::is_regular_file(path, status_error))
        throw Error("File '%s' cannot be read.", path_for_message(path).c_str());
    _read(in, path, sequence);
}

void TestSequenceFileReader::read_text(const std::string& text, const std::string& path, TestSequence& sequence)
{
    // The path is not opened; it serves the messages and the sequence's file path. The writer uses
    // this to test its text before it touches a file.
    std::istringstream in(text);
    _read(in, path, sequence);
}

void TestSequenceFileReader::_read(std::istream& in, const std::string& path, TestSequence& sequence)
{
    _sequence = TestSequence();
    // Carried over first, so it survives unless the file settles a description of its own.
    _sequence.set_description(sequence.description());
    _sequence.set_file_path(path);
    _path = path;
    _line_number = 0;
    _pending_comment.clear();
    _description_pending = true;

    std::string line;
    while (std::getline(in, line)) {
        strip_cr(line);
        _process_line(std::move(line));
    }
    // A read error also ends the loop; without this test a file cut short by one would pass as
    // complete.
    if (in.bad())
        throw Error("File '%s' cannot be read.", path_for_message(path).c_str());
    // The check comes before the move, so a throw here leaves the caller's sequence untouched.
    _check_result();
    sequence = std::move(_sequence);
}

void TestSequenceFileReader::_process_line(std::string line)
{
    // Tested before the increment, since going past INT_MAX is undefined.
    if (_line_number == INT_MAX)
        throw Error("File '%s' has too many lines.", path_for_message(_path).c_str());
    ++_line_number;
    std::string comment;
    // A line holding only a comment is empty after the split, yet it does not settle the
    // description; a truly blank line does. On an object line the description is settled before
    // the line's own comment is added, so the block above becomes the description and the object
    // keeps only its trailing comment.
    if (split_comment(line, comment)) {
        if (!line.empty())
            _settle_description();
        _pending_comment += comment;
        _pending_comment += '\n';
    } else if (line.empty()) {
        _settle_description();
    }

    switch (classify(line)) {
    case LineClass::options: {
        auto options = std::make_unique<ComponentOptions>(line, _take_pending_comment());
        // The writer renews this number after each save.
        options->set_line_number(_line_number);
        _sequence.add_component_options(std::move(options));
        break;
    }
    case LineClass::assignment:
        _sequence.add_port_assignment(std::make_unique<PortAssignment>(line, _take_pending_comment()));
        break;
    case LineClass::header:
        // Refusing a second header also keeps the links of the vectors already read valid.
        if (_sequence.header())
            throw Error("A second header line was discovered in line %d in test file '%s'. There can only be one.",
                        _line_number, path_for_message(_path).c_str());
        _sequence.set_header(std::make_unique<TestVectorHeader>(tokens(line), _line_number, _take_pending_comment()));
        break;
    case LineClass::vector:
        // The vector is built against the header, so there must be one to refer to.
        if (!_sequence.header())
            throw Error("Test vector parse error on line %d in file '%s': a header must precede the test vectors",
                        _line_number, path_for_message(_path).c_str());
        _sequence.append_vector(
            std::make_unique<TestVector>(tokens(line), _line_number, *_sequence.header(), _take_pending_comment()));
        break;
    case LineClass::empty:
        break;
    case LineClass::none:
        // A line such as "10\t1" ends here, because a vector's time must be followed by a space.
        throw Error("Syntax error on line %d in test file '%s': '%s'", _line_number,
                    path_for_message(_path).c_str(), excerpt_for_message(line).c_str());
    }
}

void TestSequenceFileReader::_settle_description()
{
    if (!_description_pending)
        return;
    // This happens once per read. The result may be empty, and it then replaces the description
    // carried over from the target.
    _sequence.set_description(_take_pending_comment());
    _description_pending = false;
}

std::string TestSequenceFileReader::_take_pending_comment()
{
    std::string comment = std::move(_pending_comment);
    // A moved-from string has no promised content, so it is emptied explicitly.
    _pending_comment.clear();
    // Each collected line ends in a line break, and the last one is dropped: "a\nb\n" becomes
    // "a\nb". An empty string has none to drop.
    if (!comment.empty())
        comment.pop_back();
    return comment;
}

void TestSequenceFileReader::_check_result() const
{
    if (!_sequence.header())
        throw Error("Test vector file ('%s') must at least contain a header.\n",
                    path_for_message(_path).c_str());
    const auto& vectors = _sequence.vectors();
    // Comparing neighbours is enough to prove that all times rise. Times 0, 10, 10 are refused at
    // index 2, while a list of one vector or none passes.
    for (std::size_t i = 1; i < vectors.size(); ++i)
        if (vectors[i]->time() <= vectors[i - 1]->time())
            throw TimeNotAfterPrevious(_path, static_cast<int>(i), vectors[i]->time(), vectors[i - 1]->time());
}

// The message gives the two times; the index is kept apart for code that catches the error.
TimeNotAfterPrevious::TimeNotAfterPrevious(const std::string& path, int vector, int time, int previous_time)
    : Error("Time must move strictly forward in test file. In file '%s': %d cannot come after %d.",
            path_for_message(path).c_str(), time, previous_time),
      vector_index(vector)
{
}

#pragma once

#include "Error.h"
#include "Support/FileParser.h"
#include "TestSequence.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// Reads a .tv file into a `TestSequence`.
//
// Comments: comment lines collect until an object line takes them as its
// comment (its own trailing comment becomes the last line). The first block
// becomes the sequence's description when a blank line, or an object line
// with a trailing comment, ends it; after that blank lines mean nothing.
class TestSequenceFileReader : public FileParser {
public:
    enum class LineClass { options, assignment, header, vector, empty, none };

    TestSequenceFileReader() = default;

    // All or nothing: the file is read into a fresh sequence that replaces
    // the target only when the whole file is sound, so a failed reload leaves
    // the target as it was. A file that settles no description keeps the
    // target's. Throws `Error`.
    void read(const std::string& path, TestSequence& sequence);
    // The same for a file's text, as if read from the path.
    void read_text(const std::string& text, const std::string& path, TestSequence& sequence);

    // The kind of a line after its comment is split off and it is trimmed.
    // Hand-written matchers: a line may be megabytes long.
    static LineClass classify(std::string_view line);
    // A header or vector line split at blanks, tabs, vertical tabs and form feeds.
    static std::vector<std::string> tokens(std::string_view line);

private:
    void _read(std::istream& in, const std::string& path, TestSequence& sequence);
    void _process_line(std::string line);
    void _settle_description();
    // The pending comment without its final line break; the pending comment empties.
    std::string _take_pending_comment();
    void _check_result() const;

    std::string _path;
    int _line_number = 0;
    // The sequence being filled; it replaces the target only on success.
    TestSequence _sequence;
    std::string _pending_comment;
    bool _description_pending = true;
};

// The reader's refusal of a vector whose time is not after the time of the
// vector before it; it tells which vector, so that an editor can point at
// its row.
class TimeNotAfterPrevious : public Error {
public:
    TimeNotAfterPrevious(const std::string& path, int vector, int time, int previous_time);

    // The later of the two vectors, counted from 0.
    int vector_index;
};

#pragma once

#include <cstddef>
#include <string>

// Base of the text-file readers: where a comment starts on a line. A double
// quote switches between outside and inside a quoted text (no escapes, single
// quotes do not count); a "#" inside double quotes belongs to the statement.
class FileParser {
public:
    FileParser() = default;
    virtual ~FileParser() = default;

    // Index of the first `character` outside double quotes, -1 when none.
    static std::ptrdiff_t find_unquoted(const std::string& line, char character);

    // Cuts the line before the first unquoted "#" and gives the trimmed rest
    // as the comment (empty when there is none); the line is trimmed too.
    // Returns whether a "#" was found.
    static bool split_comment(std::string& line, std::string& comment);

protected:
    // split_comment without the final trimming of the line.
    static bool _split_comment(std::string& line, std::string& comment);
};

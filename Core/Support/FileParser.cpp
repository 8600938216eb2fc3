/*
 * Separates statements from comments by scanning for the first "#" outside double quotes.
 */
#include "Support/FileParser.h"

#include "Support/TextUtils.h"

std::ptrdiff_t FileParser::find_unquoted(const std::string& line, char character)
{
    bool inside_quotes = false;
    // An unclosed quote hides the rest of the line, so the result is then -1.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            inside_quotes = !inside_quotes;
        else if (line[i] == character && !inside_quotes)
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

bool FileParser::_split_comment(std::string& line, std::string& comment)
{
    const std::ptrdiff_t hash = find_unquoted(line, '#');
    if (hash < 0) {
        comment.clear();
        return false;
    }
    // The comment must be copied before the erase below removes it.
    comment = line.substr(static_cast<std::size_t>(hash) + 1);
    trim(comment);
    line.erase(static_cast<std::size_t>(hash));
    return true;
}

bool FileParser::split_comment(std::string& line, std::string& comment)
{
    const bool found = _split_comment(line, comment);
    // Trimming after the cut also drops the blanks that stood before the "#".
    trim(line);
    return found;
}

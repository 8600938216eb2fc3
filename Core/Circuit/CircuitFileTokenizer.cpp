/*
 * Cuts a single circuit-file statement into tokens and quoted values. find_unquoted and tokenize
 * share QuoteWalker and read its quote state before each step, because stepping over a quote
 * changes that state. quoted_field scans by itself, since it also accepts single quotes and closes
 * only on the character that opened the field; with escapes it passes the raw text through
 * unescape.
 */
#include "CircuitFileTokenizer.h"

#include "Support/TextUtils.h"

// Steps through a text keeping track of quotes; every lexical rule of a
// statement is a walk of this kind.
class QuoteWalker {
public:
    QuoteWalker(std::string_view text, bool escapes) : _text(text), _escapes(escapes) {}

    bool done() const { return _position >= _text.size(); }
    std::size_t position() const { return _position; }
    bool inside_quotes() const { return _inside; }

    // The characters that stand together at the current position: an escape
    // pair inside quotes, otherwise a single character. Quotes toggle as they
    // are passed.
    std::string_view next()
    {
        // A backslash that ends the text counts as a single character, so the step never passes
        // the end. Callers must check done() first, as the position is read unchecked.
        const std::size_t length =
            (_inside && _escapes && _text[_position] == '\\' && _position + 1 < _text.size()) ? 2 : 1;
        const std::string_view unit = _text.substr(_position, length);
        // An escaped quote comes as a unit of two and leaves the state alone: in "a\"b" only the
        // outer quotes toggle.
        if (length == 1 && unit[0] == '"')
            _inside = !_inside;
        _position += length;
        return unit;
    }

private:
    std::string_view _text;
    bool _escapes;
    std::size_t _position = 0;
    bool _inside = false;
};

static bool is_separator(char c)
{
    return c == ' ' || c == '\t';
}

static int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Reached only for A to F as long as the caller has tested is_hex_digit, which unescape does.
    return c - 'A' + 10;
}

bool CircuitFileTokenizer::is_metadata_statement(std::string_view statement)
{
    constexpr std::string_view keyword = "MetaData";
    const std::size_t start = statement.find_first_not_of(whitespace_chars);
    if (start == std::string_view::npos || !starts_with(statement.substr(start), keyword))
        return false;
    const std::size_t after = start + keyword.size();
    // The keyword has to end here, so MetaDataX does not match.
    return after == statement.size() || is_separator(statement[after]);
}

std::size_t CircuitFileTokenizer::find_unquoted(std::string_view text, char character, bool escapes)
{
    QuoteWalker walker(text, escapes);
    while (!walker.done()) {
        const bool outside = !walker.inside_quotes();
        const std::size_t position = walker.position();
        // An escape pair never equals the one-character view, so an escaped character is not a
        // match.
        if (walker.next() == std::string_view(&character, 1) && outside)
            return position;
    }
    return std::string_view::npos;
}

bool CircuitFileTokenizer::tokenize(std::string_view statement, bool escapes, std::vector<std::string>& tokens)
{
    tokens.clear();
    std::string token;
    QuoteWalker walker(statement, escapes);
    while (!walker.done()) {
        const bool outside = !walker.inside_quotes();
        const std::string_view unit = walker.next();
        if (outside && unit.size() == 1 && is_separator(unit[0])) {
            if (!token.empty())
                tokens.push_back(std::move(token));
            // A moved-from string has unspecified contents, so it is cleared before reuse.
            token.clear();
        } else {
            token += unit;
        }
    }
    if (!token.empty())
        tokens.push_back(std::move(token));
    return !walker.inside_quotes();
}

bool CircuitFileTokenizer::quoted_field(std::string_view statement, bool escapes, std::string& value)
{
    const std::size_t open = statement.find_first_of("\"'");
    if (open == std::string_view::npos)
        return false;
    const char quote = statement[open];
    std::size_t position = open + 1;
    // Stepping over a whole pair keeps its second character from being compared with the closing
    // quote.
    while (position < statement.size() && statement[position] != quote)
        position += (escapes && statement[position] == '\\' && position + 1 < statement.size()) ? 2 : 1;
    if (position >= statement.size())
        return false;
    // For X "ab", open is 2 and position 5, giving the two characters from index 3.
    const std::string_view field = statement.substr(open + 1, position - open - 1);
    value = escapes ? unescape(field) : std::string(field);
    return true;
}

std::string CircuitFileTokenizer::unescape(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        const char code = text[i + 1];
        switch (code) {
        case 't': result += '\t'; break;
        case 'n': result += '\n'; break;
        case 'r': result += '\r'; break;
        case '"':
        case '\\': result += code; break;
        case 'x':
            // \x41 gives 4 * 16 + 1 = 65. The 2 added here, the 1 after the switch and the loop's
            // own step pass all four characters.
            if (i + 3 < text.size() && is_hex_digit(text[i + 2]) && is_hex_digit(text[i + 3])) {
                result += static_cast<char>(hex_value(text[i + 2]) * 16 + hex_value(text[i + 3]));
                i += 2;
                break;
            }
            [[fallthrough]];
        default:
            result += '\\';
            result += code;
            break;
        }
        ++i;
    }
    return result;
}

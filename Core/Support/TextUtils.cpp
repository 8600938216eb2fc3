#include "Support/TextUtils.h"

#include "Support/CLocaleScope.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <charconv>

void trim_right(std::string& text, std::string_view set)
{
    const std::size_t last = text.find_last_not_of(set);
    text.erase(last == std::string::npos ? 0 : last + 1);
}

void trim_left(std::string& text, std::string_view set)
{
    const std::size_t first = text.find_first_not_of(set);
    text.erase(0, first == std::string::npos ? text.size() : first);
}

void trim(std::string& text, std::string_view set)
{
    trim_right(text, set);
    trim_left(text, set);
}

char to_lower_char(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void to_lower_in_place(std::string& text)
{
    for (char& c : text)
        c = to_lower_char(c);
}

void to_upper_in_place(std::string& text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

std::string to_lower(std::string text)
{
    to_lower_in_place(text);
    return text;
}

std::string to_upper(std::string text)
{
    to_upper_in_place(text);
    return text;
}

bool starts_with(std::string_view text, std::string_view prefix)
{
    return text.starts_with(prefix);
}

bool ends_with(std::string_view text, std::string_view suffix)
{
    return text.ends_with(suffix);
}

std::string remove_spaces(std::string& text)
{
    std::erase(text, ' ');
    return text;
}

void strip_cr(std::string& text)
{
    std::erase(text, '\r');
}

void replace_first(std::string& text, std::string_view what, std::string_view with)
{
    const std::size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
}

std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::vector<std::string> split_comma_list(std::string_view text)
{
    std::vector<std::string> pieces = split(text, ',');
    for (std::string& piece : pieces)
        trim(piece);
    return pieces;
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator)
{
    std::string text;
    for (const std::string& piece : pieces) {
        if (&piece != &pieces.front())
            text += separator;
        text += piece;
    }
    return text;
}

std::string quote_c_string(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 32 && b <= 126 && c != '\\' && c != '"') || b > 0x80) {
            out += c;
            continue;
        }
        out += '\\';
        switch (c) {
        case '\t': out += 't'; break;
        case '\n': out += 'n'; break;
        case '\r': out += 'r'; break;
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        default:
            out += 'x';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    out += '"';
    return out;
}

namespace {

bool is_continuation_byte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 character at the start of `text`, 0 when
// none starts there: a stray continuation byte, a lead byte that no valid
// character has (C0, C1, F5 to FF), a character cut short, an overlong form,
// a surrogate or a code point beyond U+10FFFF.
std::size_t utf8_character_length(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    // The range the second byte must lie in; it shuts out the overlong
    // forms, the surrogates and what lies beyond U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    const auto second = static_cast<unsigned char>(text[1]);
    if (second < low || second > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!is_continuation_byte(static_cast<unsigned char>(text[i])))
            return 0;
    return length;
}

// How many bytes a character that starts with `lead` takes; 1 for a byte
// that starts none.
std::size_t sequence_length(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xC0 && lead <= 0xDF)
        return 2;
    return 1;
}

void append_escaped_byte(std::string& out, unsigned char byte)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 15];
}

std::string escape_for_view(std::string_view text, bool keep_line_feeds)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if ((byte >= 0x20 && byte != 0x7F) || (byte == '\n' && keep_line_feeds))
                out += static_cast<char>(byte);
            else
                append_escaped_byte(out, byte);
            ++i;
            continue;
        }
        const std::size_t length = utf8_character_length(text.substr(i));
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
        const bool c1_control = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (length == 0 || c1_control) {
            // Each byte on its own: the next may start a valid character.
            append_escaped_byte(out, byte);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

} // namespace

std::string visible_text(std::string_view text)
{
    return escape_for_view(text, false);
}

std::string visible_message(std::string_view text)
{
    return escape_for_view(text, true);
}

namespace {

constexpr std::string_view ellipsis = "\xE2\x80\xA6";

// Characters of valid UTF-8.
std::size_t character_count(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += is_continuation_byte(static_cast<unsigned char>(c)) ? 0 : 1;
    return count;
}

// The bytes of the piece of the text at `i` that a message shows whole or
// not at all: a character, or a byte that starts none and shows as its escape.
std::size_t piece_length(std::string_view text, std::size_t i)
{
    if (static_cast<unsigned char>(text[i]) < 0x80)
        return 1;
    return std::max<std::size_t>(utf8_character_length(text.substr(i)), 1);
}

} // namespace

std::string excerpt_for_message(std::string_view text, std::size_t max_characters)
{
    std::string visible = visible_text(text);
    if (character_count(visible) <= max_characters)
        return visible;
    // Piece by piece of the text, so that an escape is shown whole or not
    // at all; one character of the room is the ellipsis'.
    std::string excerpt;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = piece_length(text, i);
        const std::string piece = visible_text(text.substr(i, length));
        const std::size_t piece_characters = character_count(piece);
        if (shown + piece_characters >= max_characters)
            break;
        excerpt += piece;
        shown += piece_characters;
        i += length;
    }
    excerpt += ellipsis;
    return excerpt;
}

std::string path_for_message(std::string_view path, std::size_t max_characters)
{
    const std::string visible = visible_text(path);
    std::size_t rest = character_count(visible);
    if (rest <= max_characters)
        return visible;
    // The pieces of the start go until the rest and the ellipsis fit. Each
    // piece is found from its own start alone, so the rest is shown as the
    // whole path shows it.
    std::size_t start = 0;
    while (start < path.size() && rest >= max_characters) {
        const std::size_t length = piece_length(path, start);
        rest -= character_count(visible_text(path.substr(start, length)));
        start += length;
    }
    std::string quoted(ellipsis);
    quoted += visible_text(path.substr(start));
    return quoted;
}

std::size_t complete_utf8_length(std::string_view bytes)
{
    // A character is at most four bytes long, so only the last three can
    // belong to one that the end cuts short.
    std::size_t start = bytes.size();
    while (start > 0 && bytes.size() - start < 3 && is_continuation_byte(static_cast<unsigned char>(bytes[start - 1])))
        --start;
    if (start == 0)
        return bytes.size();
    const std::size_t lead = start - 1;
    return lead + sequence_length(static_cast<unsigned char>(bytes[lead])) > bytes.size() ? lead : bytes.size();
}

void cut_at_character(std::string& text, std::size_t max_bytes)
{
    if (text.size() <= max_bytes)
        return;
    text.resize(complete_utf8_length(std::string_view(text).substr(0, max_bytes)));
}

std::string format_string(const char* format, ...)
{
    CLocaleScope c_locale;
    char small[1024];
    va_list args;
    va_start(args, format);
    const int needed = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (needed < 0)
        return {};
    if (static_cast<std::size_t>(needed) < sizeof small)
        return std::string(small, static_cast<std::size_t>(needed));

    std::string big(static_cast<std::size_t>(needed), '\0');
    va_start(args, format);
    const int written = vsnprintf(big.data(), big.size() + 1, format, args);
    va_end(args);
    if (written != needed)
        return {};
    return big;
}

void split_trailing_number(const std::string& text, std::string& base, int& number)
{
    base = text;
    std::size_t digits_start = base.size();
    while (digits_start > 0 && is_decimal_digit(base[digits_start - 1]))
        --digits_start;
    if (digits_start == base.size()) {
        number = 1;
        return;
    }
    const char* first = base.data() + digits_start;
    const char* last = base.data() + base.size();
    int value = 0;
    if (std::from_chars(first, last, value).ec == std::errc::result_out_of_range)
        throw std::out_of_range("stoi");
    number = value;
    base.erase(digits_start);
}

std::string normalize_part_name(const std::string& type_name)
{
    if (type_name == "MC27C64")
        return "27C64";
    if (type_name.size() >= 4 && type_name[2] == '7' && type_name[3] == '4')
        return type_name.substr(2);
    return type_name;
}

bool is_decimal_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_hex_digit(char c)
{
    return is_decimal_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The validators match by hand: a regular-expression engine that recurses per
// character would overflow the stack on a long line read from a file.
static bool is_nonempty_of(std::string_view text, std::string_view set)
{
    return !text.empty() && text.find_first_not_of(set) == std::string_view::npos;
}

bool contains_hex_digits(std::string_view text)
{
    for (const char c : text)
        if (is_hex_digit(c))
            return true;
    return false;
}

bool is_hluz_text(std::string_view text)
{
    return is_nonempty_of(text, "HLUZhluz");
}

bool is_hluzx_text(std::string_view text)
{
    return is_nonempty_of(text, "HLUZXhluzx");
}

bool is_hex_text(std::string_view text)
{
    return is_nonempty_of(text, "0123456789abcdefABCDEF");
}

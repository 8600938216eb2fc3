#include "Support/TextUtils.h"

#include "Support/CLocaleScope.h"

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

bool is_time_text(std::string_view text)
{
    // Digits, points, commas and blanks, then an optional n, u or m and an
    // optional s. The number characters and the unit letters are disjoint, so
    // one greedy pass decides it.
    std::size_t i = text.find_first_not_of("0123456789., ");
    if (text.empty() || i == 0)
        return false;
    if (i == std::string_view::npos)
        return true;
    if (text[i] == 'n' || text[i] == 'u' || text[i] == 'm')
        ++i;
    if (i < text.size() && text[i] == 's')
        ++i;
    return i == text.size();
}

bool is_hex_text(std::string_view text)
{
    return is_nonempty_of(text, "0123456789abcdefABCDEF");
}

/*
 * Finds and checks numbers inside free text without regular expressions or locale-dependent
 * conversions. Parsing first locates a prefix with a digit behind it, then converts the digit run
 * from there; one digit test serves both steps, so they agree on what a digit is.
 */
#include "Support/NumberUtils.h"

#include "Support/TextUtils.h"

#include <stdexcept>

static bool is_binary_digit(char c)
{
    return c == '0' || c == '1';
}

// Leftmost occurrence of `prefix` (matched case-insensitively) followed by at
// least one digit of the class; returns the position of the first digit.
static std::size_t find_prefixed_digits(std::string_view text, std::string_view prefix,
                                        bool (*is_digit)(char))
{
    // The strict bound leaves one character after the prefix, so the digit test stays inside the
    // text even for an empty prefix.
    for (std::size_t at = 0; at + prefix.size() < text.size(); ++at) {
        bool prefix_matches = true;
        for (std::size_t k = 0; k < prefix.size() && prefix_matches; ++k)
            prefix_matches = to_lower_char(text[at + k]) == prefix[k];
        if (prefix_matches && is_digit(text[at + prefix.size()]))
            return at + prefix.size();
    }
    return std::string_view::npos;
}

static unsigned digit_value(char c)
{
    if (is_decimal_digit(c))
        return static_cast<unsigned>(c - '0');
    return static_cast<unsigned>(to_lower_char(c) - 'a' + 10);
}

// Converts the digit run starting at `first`, refusing values above 32 bits
// instead of letting a 64-bit conversion wrap them.
static std::uint32_t convert_digits(std::string_view text, std::size_t first, unsigned base,
                                    bool (*is_digit)(char))
{
    std::uint64_t value = 0;
    for (std::size_t i = first; i < text.size() && is_digit(text[i]); ++i) {
        value = value * base + digit_value(text[i]);
        // Checked after each digit, so the next multiplication starts from at most 32 bits and
        // cannot wrap: "4294967296" throws at its last digit.
        if (value > 0xFFFFFFFFu)
            throw std::out_of_range("stoul");
    }
    return static_cast<std::uint32_t>(value);
}

std::uint32_t parse_number(std::string_view text)
{
    struct Form {
        std::string_view prefix;
        unsigned base;
        bool (*is_digit)(char);
    };
    // The order decides, not the position in the text: "5 $A" gives 10. Decimal comes last, as it
    // would read "0x10" as 0.
    static constexpr Form forms[] = {
        {"0x", 16, is_hex_digit},
        {"$", 16, is_hex_digit},
        {"0b", 2, is_binary_digit},
        {"", 10, is_decimal_digit},
    };
    for (const Form& form : forms) {
        const std::size_t first = find_prefixed_digits(text, form.prefix, form.is_digit);
        if (first != std::string_view::npos)
            return convert_digits(text, first, form.base, form.is_digit);
    }
    return 0xFFFFFFFFu;
}

bool is_integer(std::string_view text)
{
    if (text.empty())
        return true;
    std::size_t i = text.find_first_not_of(whitespace_chars);
    if (i != std::string_view::npos && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Also rejects a text of blanks alone, where i is npos, and a lone sign, where i has reached
    // the end.
    if (i >= text.size() || !is_decimal_digit(text[i]))
        return false;
    while (i < text.size() && is_decimal_digit(text[i]))
        ++i;
    return i == text.size();
}

std::size_t count_trailing_zeros(std::string_view text)
{
    // "100" has its last other digit at 0, giving 3 - 0 - 1 = 2; a text of zeros alone counts
    // whole.
    const std::size_t last = text.find_last_not_of('0');
    return last == std::string_view::npos ? text.size() : text.size() - last - 1;
}

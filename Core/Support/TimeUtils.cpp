/*
 * Turns nanosecond counts into text with a unit, and typed text back into nanoseconds. Writing
 * picks the unit from the size of the count and the decimals from its trailing zeros or the given
 * precision. Reading goes through read_time, which parses the text once and yields a fault or a
 * time; the public readers all rest on that one result, so they agree about every text.
 */
#include "Support/TimeUtils.h"

#include "Support/CLocaleScope.h"
#include "Support/NumberUtils.h"
#include "Support/TextUtils.h"

#include <cstdio>

std::string format_time(std::int64_t t, int precision)
{
    if (precision < 0)
        precision = 0;
    // printf takes its decimal point from the locale; were it a comma, read_time would turn the
    // printed text down.
    CLocaleScope c_locale;
    char digits[32];
    const int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(t));
    const int zeros = static_cast<int>(count_trailing_zeros(digits));

    struct Scale {
        std::int64_t divisor;
        const char* letter;
        int exponent;
    };
    // Negative counts pass the first test too and so stay in nanoseconds.
    const Scale scale = t < 1000            ? Scale{1, "n", 0}
                        : t < 1000000       ? Scale{1000, "u", 3}
                        : t < 1000000000    ? Scale{1000000, "m", 6}
                                            : Scale{1000000000, "", 9};

    int width = length;
    int decimals = 0;
    if (t < 1000) {
        decimals = precision;
        width = precision > 0 ? length + 1 : length;
    } else if (precision == 0) {
        // 1500 has two trailing zeros: 3 - 2 = 1 decimal and a width of 4 - 2 + 1 = 3 give "1.5
        // us". 20000 has four, more than the exponent, so no decimals are left; its width of 1 is
        // only a minimum, and "20 us" prints whole.
        decimals = scale.exponent - zeros > 0 ? scale.exponent - zeros : 0;
        width = decimals > 0 ? length - zeros + 1 : length - zeros;
    } else {
        decimals = precision;
        width = length - zeros + 1;
    }

    char text[99];
    std::snprintf(text, sizeof text, "%*.*lf %ss", width, decimals,
                  static_cast<double>(t) / static_cast<double>(scale.divisor), scale.letter);
    return text;
}

namespace {

struct TimeReading {
    TimeTextFault fault = TimeTextFault::not_a_time;
    std::int32_t time = 0;
};

// One pass over the text, never through a binary floating-point number: the
// digits of the number and of its decimals down to the nanosecond make the
// count, and the decimals below a nanosecond must all be zeros.
TimeReading read_time(std::string_view text)
{
    std::size_t i = 0;
    const auto skip = [&](auto is_part) {
        const std::size_t first = i;
        while (i < text.size() && is_part(text[i]))
            ++i;
        return text.substr(first, i - first);
    };
    const auto is_blank = [](char c) { return whitespace_chars.find(c) != std::string_view::npos; };

    skip(is_blank);
    const std::string_view whole = skip(is_decimal_digit);
    std::string_view decimals;
    if (i < text.size() && text[i] == '.') {
        ++i;
        decimals = skip(is_decimal_digit);
    }
    // One digit on either side of the point is enough: "5." and ".5 us" pass, "." and "us" do not.
    if (whole.empty() && decimals.empty())
        return {};
    skip(is_blank);
    std::size_t exponent = 0;
    if (i < text.size() && (text[i] == 'n' || text[i] == 'u' || text[i] == 'm')) {
        exponent = text[i] == 'n' ? 0 : text[i] == 'u' ? 3 : 6;
        ++i;
        if (i < text.size() && text[i] == 's')
            ++i;
    } else if (i < text.size() && text[i] == 's') {
        exponent = 9;
        ++i;
    }
    skip(is_blank);
    if (i != text.size())
        return {};

    // "1.0005 us" leaves "5" beyond its three decimals and fails; "1.5000 us" leaves only "0" and
    // passes.
    if (decimals.size() > exponent && decimals.substr(exponent).find_first_not_of('0') != std::string_view::npos)
        return {TimeTextFault::fraction_of_nanosecond};
    // Past INT32_MAX the count stops growing: it is too large whatever
    // digits follow, and it stays far inside 64 bits however long the text.
    std::int64_t count = 0;
    const auto append = [&count](char digit) {
        if (count <= INT32_MAX)
            count = count * 10 + (digit - '0');
    };
    for (const char digit : whole)
        append(digit);
    // Missing decimals count as zeros: "1.5 us" appends 1, then 5, 0 and 0, which makes 1500.
    for (std::size_t k = 0; k < exponent; ++k)
        append(k < decimals.size() ? decimals[k] : '0');
    if (count > INT32_MAX)
        return {TimeTextFault::too_large};
    return {TimeTextFault::none, static_cast<std::int32_t>(count)};
}

} // namespace

TimeTextFault time_text_fault(std::string_view text)
{
    return read_time(text).fault;
}

std::optional<std::int32_t> parse_time(std::string_view text)
{
    const TimeReading reading = read_time(text);
    if (reading.fault != TimeTextFault::none)
        return std::nullopt;
    return reading.time;
}

bool is_time_text(std::string_view text)
{
    return time_text_fault(text) == TimeTextFault::none;
}

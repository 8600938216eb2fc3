#include "Support/TimeUtils.h"

#include "Support/CLocaleScope.h"
#include "Support/NumberUtils.h"
#include "Support/TextUtils.h"

#include <climits>
#include <cmath>
#include <cstdio>

std::string format_time(std::int64_t t, int precision)
{
    if (precision < 0)
        precision = 0;
    CLocaleScope c_locale;
    char digits[32];
    const int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(t));
    const int zeros = static_cast<int>(count_trailing_zeros(digits));

    struct Scale {
        std::int64_t divisor;
        const char* letter;
        int exponent;
    };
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

// The unit is the first of the letters n, u, m and s found anywhere in the
// text, in that order of preference; none means nanoseconds.
static double unit_factor(std::string_view text)
{
    if (text.find('n') != std::string_view::npos)
        return 1;
    if (text.find('u') != std::string_view::npos)
        return 1e3;
    if (text.find('m') != std::string_view::npos)
        return 1e6;
    if (text.find('s') != std::string_view::npos)
        return 1e9;
    return 1;
}

std::int32_t parse_time(std::string_view text)
{
    std::string compact;
    for (const char c : text)
        if (whitespace_chars.find(c) == std::string_view::npos)
            compact += c;

    double number = 0;
    {
        CLocaleScope c_locale;
        if (std::sscanf(compact.c_str(), "%lf", &number) != 1)
            number = 0;
    }

    const double whole = std::trunc(number * unit_factor(compact));
    // NaN fails both comparisons and lands here too.
    if (!(whole >= INT_MIN && whole <= INT_MAX))
        return INT_MIN;
    return static_cast<std::int32_t>(whole);
}

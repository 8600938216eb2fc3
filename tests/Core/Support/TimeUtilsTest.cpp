#include "Support/TimeUtils.h"

#include "Support/CommaLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <string>

TEST(TimeUtils, FormatTime)
{
    struct Case {
        std::int64_t t;
        int precision;
        std::string text;
    };
    const Case cases[] = {
        {0, 0, "0 ns"},
        {999, 0, "999 ns"},
        {1500, 0, "1.5 us"},
        {1050, 0, "1.05 us"},
        {2000, 0, "2 us"},
        {1000000, 0, "1 ms"},
        {1234567, 0, "1.234567 ms"},
        {1000000000, 0, "1 s"},
        {1500000000, 0, "1.5 s"},
        {20000000000, 0, "20 s"},
        {-1500, 0, "-1500 ns"},
        {INT_MIN, 0, "-2147483648 ns"},
        {1500, 1, "1.5 us"},
        {1050, 1, " 1.1 us"},
        {5, 1, "5.0 ns"},
        {2000000, 1, "2.0 ms"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_time(c.t, c.precision), c.text) << "format_time(" << c.t << ", " << c.precision << ")";
}

TEST(TimeUtils, ParseTime)
{
    const std::pair<std::string, std::int32_t> cases[] = {
        {"10 us", 10000},
        {"1ms", 1000000},
        {"250", 250},
        {"250 ns", 250},
        {"1.5 us", 1500},
        {"2s", 2000000000},
        {"3s", INT_MIN},
        {"-2 s", -2000000000},
        {"-1.9", -1},
        {"abc", 0},
        {"", 0},
        {"1 0 0 ns", 100},
        {"inf", INT_MIN},
        {"nan", INT_MIN},
        {"1e30", INT_MIN},
    };
    for (const auto& [text, t] : cases)
        EXPECT_EQ(parse_time(text), t) << "parse_time of '" << text << "'";
}

// A desktop locale with a decimal comma must not change how times read or print.
TEST(TimeUtils, IgnoresTheUserLocale)
{
    CommaLocale locale;
    if (locale.name().empty())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(format_time(1500, 0), "1.5 us") << locale.name();
    EXPECT_EQ(parse_time("1.5 us"), 1500) << locale.name();
}

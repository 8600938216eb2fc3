#include "Support/TimeUtils.h"

#include "Support/CommaLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <optional>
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

// Every field that takes a typed time reads it here: a text is taken as
// typed, shown again in the same form, or refused with the reason.
TEST(TimeUtils, ATypedTimeIsTakenExactlyOrRefused)
{
    constexpr TimeTextFault none = TimeTextFault::none;
    constexpr TimeTextFault no_time = TimeTextFault::not_a_time;
    constexpr TimeTextFault fraction = TimeTextFault::fraction_of_nanosecond;
    constexpr TimeTextFault too_large = TimeTextFault::too_large;
    struct Case {
        std::string text;
        TimeTextFault fault;
        std::int32_t time;
        std::string shown;
    };
    const Case cases[] = {
        // Decimals read as written, never through a binary fraction.
        {"2.147 s", none, 2147000000, "2.147 s"},
        {"1.005 us", none, 1005, "1.005 us"},
        {"2.30us", none, 2300, "2.3 us"},
        {"1.5000 us", none, 1500, "1.5 us"},
        {"0.000000001 s", none, 1, "1 ns"},
        {".5 us", none, 500, "500 ns"},
        {"5.", none, 5, "5 ns"},
        {"007 ns", none, 7, "7 ns"},
        // Each unit, with and without its s; a bare number is nanoseconds.
        {"250", none, 250, "250 ns"},
        {"10ns", none, 10, "10 ns"},
        {"10 n", none, 10, "10 ns"},
        {"10 us", none, 10000, "10 us"},
        {"10u", none, 10000, "10 us"},
        {"1ms", none, 1000000, "1 ms"},
        {"1 m", none, 1000000, "1 ms"},
        {"2s", none, 2000000000, "2 s"},
        // Blanks around the text mean nothing.
        {" 300 ns", none, 300, "300 ns"},
        {"300 ns ", none, 300, "300 ns"},
        {"\t300\tns\t", none, 300, "300 ns"},
        // The boundaries.
        {"0", none, 0, "0 ns"},
        {"0 s", none, 0, "0 ns"},
        {"1 ns", none, 1, "1 ns"},
        {"2147483646 ns", none, 2147483646, "2.147483646 s"},
        {"2147483647", none, 2147483647, "2.147483647 s"},
        {"2.147483647 s", none, 2147483647, "2.147483647 s"},
        {"2147483648 ns", too_large, 0, ""},
        {"2.147483648 s", too_large, 0, ""},
        {"3s", too_large, 0, ""},
        {"99999999999999999999999", too_large, 0, ""},
        // Whole nanoseconds only.
        {"0.5 ns", fraction, 0, ""},
        {"1.9999 ns", fraction, 0, ""},
        {"1.0000001 us", fraction, 0, ""},
        {"0.0000000001 s", fraction, 0, ""},
        // A comma is a decimal mark in some countries and a thousands mark in
        // others: either reading could be wrong.
        {"1,5 us", no_time, 0, ""},
        {"1,500 ns", no_time, 0, ""},
        {"1.5.3 us", no_time, 0, ""},
        {"1 2 us", no_time, 0, ""},
        {"1 u s", no_time, 0, ""},
        {"-2 s", no_time, 0, ""},
        {"+5", no_time, 0, ""},
        {"10 sec", no_time, 0, ""},
        {"10nn", no_time, 0, ""},
        {"10 NS", no_time, 0, ""},
        {"1e3", no_time, 0, ""},
        {"inf", no_time, 0, ""},
        {"0x10", no_time, 0, ""},
        {"abc", no_time, 0, ""},
        {"ns", no_time, 0, ""},
        {" . us", no_time, 0, ""},
        {".", no_time, 0, ""},
        {"", no_time, 0, ""},
        {"    ", no_time, 0, ""},
        {std::string("1\0", 2), no_time, 0, ""},
    };
    for (const Case& c : cases) {
        const std::string name = "'" + c.text + "'";
        EXPECT_EQ(time_text_fault(c.text), c.fault) << name;
        EXPECT_EQ(is_time_text(c.text), c.fault == none) << name;
        const std::optional<std::int32_t> time = parse_time(c.text);
        EXPECT_EQ(time.has_value(), c.fault == none) << name;
        if (!time || c.fault != none)
            continue;
        EXPECT_EQ(*time, c.time) << name;
        EXPECT_EQ(format_time(*time, 0), c.shown) << name;
        EXPECT_EQ(parse_time(c.shown), time) << name;
    }
}

// However long the text, the count neither overflows nor loses a digit.
TEST(TimeUtils, VeryLongTimeTexts)
{
    const std::string zeros(4'000'000, '0');
    EXPECT_EQ(parse_time(zeros + "1 us"), std::optional<std::int32_t>(1000));
    EXPECT_EQ(parse_time("1." + zeros + " ns"), std::optional<std::int32_t>(1));
    EXPECT_EQ(time_text_fault("1." + zeros + "1 ns"), TimeTextFault::fraction_of_nanosecond);
    EXPECT_EQ(time_text_fault(std::string(4'000'000, '1') + "us"), TimeTextFault::too_large);
}

// A desktop locale with a decimal comma must not change how times read or print.
TEST(TimeUtils, IgnoresTheUserLocale)
{
    CommaLocale locale;
    if (locale.name().empty())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(format_time(1500, 0), "1.5 us") << locale.name();
    EXPECT_EQ(parse_time("1.5 us"), std::optional<std::int32_t>(1500)) << locale.name();
}

/*
 * Pins down how the number helpers read text: which of several number forms wins, what comes back
 * when there is no number, and which values are refused. The tests walk tables of inputs and put
 * the input in the failure text, so a failing row can be identified.
 */
#include "Support/NumberUtils.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(NumberUtils, ParseNumberFindsTheFirstFormInOrder)
{
    struct Case {
        std::string text;
        std::uint32_t number;
    };
    // The form decides before the position does: "12 0x3" gives 3, not 12, and "100b1" gives 1
    // from its "0b1". A text without a number gives 0xFFFFFFFF, which is also the result for
    // "4294967295", so the value alone can't tell the two apart.
    const Case cases[] = {
        {"0x1F", 31},      {"0X1f", 31},  {"$ff", 255},      {"0b101", 5},  {"0B11", 3},
        {"42", 42},        {"12ns", 12},  {"-5", 5},         {"1.5", 1},    {"x0x10", 16},
        {"100b1", 1},      {"0x", 0},     {"0xg", 0},        {"$", 0xFFFFFFFF},
        {"0b2", 0},        {"abc", 0xFFFFFFFF},             {"", 0xFFFFFFFF},
        {"4294967295", 4294967295u},      {"0xFFFFFFFF", 0xFFFFFFFF},
        {"0x00000000000000001", 1},       {"12 0x3", 3},  {"$1 0b1", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_number(c.text), c.number) << "parse_number of '" << c.text << "'";
}

TEST(NumberUtils, ParseNumberRefusesMoreThan32Bits)
{
    // A 64-bit conversion would accept these and wrap them silently.
    const char* const cases[] = {
        "4294967296", "0x100000000", "$1FFFFFFFF", "0b100000000000000000000000000000000",
        "99999999999999999999999999",
    };
    for (const char* text : cases) {
        try {
            parse_number(text);
            ADD_FAILURE() << "no failure for " << text;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "stoul") << text;
        }
    }
}

TEST(NumberUtils, IsIntegerAndTrailingZeros)
{
    // Only the form counts, not the range, so a row too long for 64 bits is still an integer.
    // Empty text passes while a lone sign or blank fails.
    const std::pair<std::string, bool> integers[] = {
        {"12", true}, {" -12", true}, {"\t+7", true}, {"", true}, {"12a", false},
        {"-", false}, {" ", false}, {"12 ", false}, {"99999999999999999999999", true},
    };
    for (const auto& [text, expected] : integers)
        EXPECT_EQ(is_integer(text), expected) << "is_integer of '" << text << "'";

    const std::pair<std::string, std::size_t> zeros[] = {
        {"", 0}, {"1", 0}, {"100", 2}, {"000", 3}, {"1010", 1},
    };
    for (const auto& [text, expected] : zeros)
        EXPECT_EQ(count_trailing_zeros(text), expected) << "count_trailing_zeros of '" << text << "'";
}

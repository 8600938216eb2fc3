/*
 * Checks one rule, a width from 1 to 255, through its two ways in: parse_part_width for parameter
 * text and checked_part_width for numbers given in code. Both must refuse with the same wording.
 */
#include "Components/PartWidth.h"

#include "Error.h"

#include <gtest/gtest.h>

TEST(PartWidth, ParsesEveryNumberForm)
{
    struct Case {
        const char* text;
        int width;
    };
    // The prefix picks the base: 0x and $ are hexadecimal, 0b is binary and none is decimal, so
    // 0b101 is 5.
    const Case cases[] = {{"1", 1}, {"8", 8}, {"0x10", 16}, {"$ff", 255}, {"0b101", 5}, {"255", 255}};
    for (const Case& c : cases)
        EXPECT_EQ(parse_part_width("Const", "c1", "size", c.text), c.width) << c.text;
}

TEST(PartWidth, RefusesWidthsOutsideOneTo255NamingThePart)
{
    // "" and "abc" have no digits (parse_number gives 0xFFFFFFFF); the last
    // text does not fit 32 bits.
    const char* texts[] = {"0", "256", "", "abc", "4294967295", "99999999999"};
    for (const char* text : texts) {
        try {
            parse_part_width("Const", "c1", "size", text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const Error& e) {
            // The message quotes the text as given, not the number read from it.
            EXPECT_EQ(e.message, std::string("Const 'c1': 'size' = '") + text
                                     + "' is not a bit width from 1 to 255.");
        }
    }
}

TEST(PartWidth, ChecksNumbersGivenInCode)
{
    EXPECT_EQ(checked_part_width("BusBuffer", "b", "size", 255), 255);
    // 4294967296 is 2^32 and would become 0 if cut to 32 bits, so the width must not be narrowed
    // before it is checked.
    for (long long width : {0LL, -1LL, 256LL, 4294967296LL}) {
        try {
            checked_part_width("BusBuffer", "b", "size", width);
            ADD_FAILURE() << "accepted " << width;
        } catch (const Error& e) {
            EXPECT_EQ(e.message, "BusBuffer 'b': 'size' = '" + std::to_string(width)
                                     + "' is not a bit width from 1 to 255.");
        }
    }
}

/*
 * Checks how a PinSpec turns a text or a pair of numbers into a mapping from port bits to net
 * bits. The text runs from the port's most significant bit down, while the list of bits runs from
 * port bit 0 up. Lookups go both ways, and a spec with no bits maps a bit to itself.
 */
#include "Circuit/PinSpec.h"

#include "Error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PinSpecTest, TextsListNetBitsFromThePortsMostSignificantBitDown)
{
    struct Case {
        const char* text;
        // Indexed by port bit: 0;2;4:5 names net bits 0, 2, 4 and 5 from the top, so port bit 0 is
        // on net bit 5.
        std::vector<int> bits;
    } cases[] = {
        {"7:4", {4, 5, 6, 7}},  {"4:7", {7, 6, 5, 4}},       {"5", {5}},     {"3;1", {1, 3}},
        {"0;2;4:5", {5, 4, 2, 0}}, {"2:2", {2}},             {"254", {254}}, {"1;", {1}},
    };
    for (const Case& c : cases) {
        const PinSpec spec(c.text);
        EXPECT_EQ(spec.get_bits(), c.bits) << c.text;
        EXPECT_EQ(spec.size(), static_cast<int>(c.bits.size())) << c.text;
        EXPECT_EQ(spec.get_text(), c.text);
    }
    EXPECT_EQ(PinSpec("0:254").size(), 255);
}

TEST(PinSpecTest, MalformedTextsAndBitsBeyond254AreRefused)
{
    // 4294967296 is 2 to the power 32 and would become bit 0 if cut to 32 bits. A semicolon after
    // the last item is accepted, as in "1;" above, but an empty item before one is not.
    for (const char* text : {"3:-1", "a:2", "1;;2", "-1", ":", "1:", ":3", "1:2:3", " 1", "255", "0:255",
                             "4294967296", "99999999999999999999:0", ";"}) {
        try {
            PinSpec spec(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const Error& error) {
            EXPECT_EQ(error.message, std::string("Invalid pin spec expression: '") + text + "'.") << text;
        }
    }
    EXPECT_THROW(PinSpec(255, 0), Error);
    EXPECT_THROW(PinSpec(3, -1), Error);
}

TEST(PinSpecTest, RangeFromHighAndLow)
{
    const PinSpec down(7, 4);
    EXPECT_EQ(down.get_text(), "7:4");
    EXPECT_EQ(down.get_bits(), (std::vector<int>{4, 5, 6, 7}));
    const PinSpec up(4, 7);
    EXPECT_EQ(up.get_text(), "4:7");
    EXPECT_EQ(up.get_bits(), (std::vector<int>{7, 6, 5, 4}));
}

TEST(PinSpecTest, LookupsOfAMapping)
{
    // Port bits 0 to 3 are on net bits 5, 4, 2 and 0, so map_bit(4) is past the end and throws.
    // For a missing net bit contains_bit answers false where index_of throws.
    const PinSpec spec("0;2;4:5");
    EXPECT_EQ(spec.max_bit(), 5);
    EXPECT_EQ(spec.map_bit(1), 4);
    EXPECT_TRUE(spec.contains_bit(2));
    EXPECT_FALSE(spec.contains_bit(3));
    EXPECT_FALSE(spec.contains_bit(-1));
    EXPECT_FALSE(spec.contains_bit(200));
    EXPECT_EQ(spec.index_of(0), 3);
    try {
        spec.index_of(3);
        FAIL() << "bit 3 was found";
    } catch (const Error& error) {
        EXPECT_EQ(error.message, "Cannot find bit 3 in PinSpec.");
    }
    EXPECT_THROW(spec.map_bit(4), Error);
}

TEST(PinSpecTest, EmptyTextIsTheIdentity)
{
    const PinSpec identity("");
    // Size 0 stands for no mapping here, not for a port of no width.
    EXPECT_EQ(identity.size(), 0);
    EXPECT_EQ(identity.max_bit(), 0);
    EXPECT_EQ(identity.map_bit(9), 9);
    EXPECT_EQ(identity.index_of(9), 9);
    EXPECT_TRUE(identity.contains_bit(100));
    EXPECT_FALSE(identity.contains_bit(-1));
}

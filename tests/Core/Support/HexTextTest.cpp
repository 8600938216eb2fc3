/*
 * Checks the table that turns a hex digit into four levels and the two conversions built around
 * such digits. Fixed cases pin down the exact texts, and a last test converts every short level
 * text to hex and back.
 */
#include "Support/HexText.h"

#include <gtest/gtest.h>

#include <string>

TEST(HexText, DigitTableHasExactlyItsKeys)
{
    struct Entry {
        char key;
        const char* levels;
    } entries[] = {
        {'0', "LLLL"}, {'5', "LHLH"}, {'9', "HLLH"}, {'A', "HLHL"}, {'a', "HLHL"},
        {'F', "HHHH"}, {'f', "HHHH"}, {'c', "HHLL"}, {'U', "uuuu"}, {'P', "pppp"},
        {'N', "nnnn"}, {'Z', "zzzz"}, {'X', "xxxx"},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.key);
        ASSERT_NE(hex_digit_levels.find(e.key), nullptr);
        EXPECT_EQ(std::string(hex_digit_levels.find(e.key), 4), e.levels);
    }

    // Trying all 256 char values and counting the hits shows that the table has no key beyond its
    // declared number.
    int keys = 0;
    for (int c = -128; c < 128; ++c)
        keys += hex_digit_levels.find(static_cast<char>(c)) != nullptr;
    EXPECT_EQ(keys, HexDigitLevels::entry_count);
    for (char not_a_key : {'u', 'p', 'n', 'z', 'x', 'H', 'L', 'g', 'G', ' ', '\0'}) {
        SCOPED_TRACE(not_a_key);
        EXPECT_EQ(hex_digit_levels.find(not_a_key), nullptr);
    }
}

TEST(HexText, HexToBinary)
{
    // Characters that are not digits pass through as they are: in "zH3" only the 3 expands, to
    // LLHH. Upper-case Z is a digit for four z, lower-case z a single level.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"1F", "LLLHHHHH"},
        {"zH3", "zHLLHH"},
        {"Zu", "zzzzu"},
        {"a?", "HLHL?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hex_to_binary(c.text), c.expected);
    }
}

TEST(HexText, BinaryToHex)
{
    // Groups of four are counted from the right, so "HLHHHH" leaves HL in front of F. A group of
    // mixed levels without a digit stays as written, and blanks are dropped.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"LLLL LLLH", "01"},
        {"HLLLL", "H0"},
        {"HLHHHH", "HLF"},
        {"zzzzLLLH", "Z1"},
        {"zzLHLLLL", "zzLH0"},
        {"hlhl", "A"},
        {"uuuuppppnnnnxxxx", "UPNX"},
        {"zZzZ", "zZzZ"},
        {"zzz", "zzz"},
        {"  H L ", "HL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(binary_to_hex(c.text), c.expected);
    }
}

TEST(HexText, HexFormRoundTripsEveryLevelText)
{
    // Every text of up to six levels, with blanks sprinkled in.
    const std::string levels = "LHuzxpn";
    for (int length = 0; length <= 6; ++length) {
        // Seven levels give 7 to the power of length texts: 1 for the empty text, 117649 for six
        // levels.
        int combinations = 1;
        for (int i = 0; i < length; ++i)
            combinations *= static_cast<int>(levels.size());
        for (int k = 0; k < combinations; ++k) {
            std::string text;
            std::string spaced;
            // The base-7 digits of k, lowest first, pick the levels: k = 8 at length 2 has the
            // digits 1 and 1 and gives "HH".
            for (int i = 0, rest = k; i < length; ++i, rest /= static_cast<int>(levels.size())) {
                text.push_back(levels[rest % levels.size()]);
                spaced.push_back(text.back());
                // Blanks follow the second and fifth level. They do not survive the conversion, so
                // the result is compared with the text without them.
                if (i % 3 == 1)
                    spaced.push_back(' ');
            }
            ASSERT_EQ(hex_to_binary(binary_to_hex(spaced)), text) << "text '" << spaced << "'";
        }
    }
}

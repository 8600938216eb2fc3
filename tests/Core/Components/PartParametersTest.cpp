/*
 * Checks the helpers that turn part parameters into numbers, and the wording of the errors they
 * raise. parse_part_width reads text and checked_part_width takes a number, both holding widths to
 * 1 to 255, while read_int_parameter and read_time_parameter look a name up in a part and write to
 * an out argument. The last test goes through ComponentList::create_component, to see that the
 * same kind of errors stay short when the typed text is huge.
 */
#include "Circuit/ComponentList.h"
#include "Components/Delay.h"
#include "Components/PartParameters.h"

#include "Error.h"

#include <gtest/gtest.h>

#include <optional>

TEST(PartParameters, ParsesEveryNumberForm)
{
    struct Case {
        const char* text;
        int width;
    };
    // Both "0x" and "$" introduce hexadecimal and "0b" binary, so "$ff" is 255, the largest width
    // allowed.
    const Case cases[] = {{"1", 1}, {"8", 8}, {"0x10", 16}, {"$ff", 255}, {"0b101", 5}, {"255", 255}};
    for (const Case& c : cases)
        EXPECT_EQ(parse_part_width("Const", "c1", "size", c.text), c.width) << c.text;
}

TEST(PartParameters, RefusesWidthsOutsideOneTo255NamingThePart)
{
    // "" and "abc" have no digits (parse_number gives 0xFFFFFFFF); the last
    // text does not fit 32 bits.
    const char* texts[] = {"0", "256", "", "abc", "4294967295", "99999999999"};
    for (const char* text : texts) {
        try {
            parse_part_width("Const", "c1", "size", text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const Error& e) {
            EXPECT_EQ(e.message, std::string("Const 'c1': 'size' = '") + text
                                     + "' is not a bit width from 1 to 255.");
        }
    }
}

TEST(PartParameters, ChecksNumbersGivenInCode)
{
    EXPECT_EQ(checked_part_width("BusBuffer", "b", "size", 255), 255);
    // 4294967296 is 2 to the power 32 and would become 0 if cut to 32 bits; the message must still
    // show the number as given.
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

TEST(PartParameters, ReadsIntegersAndTimesWithinRange)
{
    const Delay part("d", ParaMap("(a=0x10,b=7ns,big=99999999999,wraps=3000000000,none=soon)"));
    // An empty optional marks a read that has to throw.
    const std::optional<int> refused;
    struct Case {
        const char* parameter;
        std::optional<int> as_int;
        std::optional<int> as_time;
    };
    // 3000000000 fits 32 unsigned bits and reads as 3000000000 - 4294967296 = -1294967296; as a
    // time it is refused for being negative. "soon" has no digits, so it reads as 0xFFFFFFFF,
    // which is -1 as an int and again no valid time.
    const Case cases[] = {
        {"a", 16, 16},
        {"b", 7, 7},
        {"missing", 42, 42},
        {"big", refused, refused},
        {"wraps", -1294967296, refused},
        {"none", -1, refused},
    };
    for (const Case& c : cases) {
        for (const bool time : {false, true}) {
            const std::string what = std::string(c.parameter) + (time ? " as time" : " as int");
            const std::optional<int> expected = time ? c.as_time : c.as_int;
            // A missing parameter must leave this value alone, and so must a refused one, which
            // means the target may be written only after the checks.
            int out = 42;
            try {
                if (time)
                    read_time_parameter(part, c.parameter, out);
                else
                    read_int_parameter(part, c.parameter, out);
                EXPECT_EQ(std::optional<int>(out), expected) << what;
            } catch (const Error& e) {
                // Reached with a value expected, this comparison fails and prints the unexpected
                // error.
                EXPECT_EQ(expected, refused) << what << ": " << e.message;
                EXPECT_EQ(out, 42) << what << " changed the target";
            }
        }
    }
}

TEST(PartParameters, MessagesNameThePart)
{
    const Delay part("d", ParaMap("(big=99999999999,none=soon)"));
    int out = 0;
    try {
        read_int_parameter(part, "big", out);
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "Delay 'd': 'big' = '99999999999' is not a number that fits in 32 bits.");
    }
    try {
        read_time_parameter(part, "none", out);
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "Delay 'd': 'none' = 'soon' is not a time of 0 ns or more.");
    }
}

// A part is made from typed parameters (the desktop's parameter editor
// checks them so): a long text in its message is quoted by its start, so
// that the reason after it is still read, in a box as in a terminal.
TEST(PartParameters, LongTextsAreQuotedByTheirStartAndTheReasonStays)
{
    const std::string digits(5000, '7');
    const std::string letters(5000, 'k');
    struct Case {
        const char* type;
        std::string instance;
        const char* reason;
    };
    // The rows fail for different reasons: width, integer range, time, family name, an unclosed
    // quote and text after the closing parenthesis. The 5000 sevens overflow 32 bits, while the
    // letters contain no digits at all.
    const Case cases[] = {
        {"Const", "c(size=" + letters + ")", "is not a bit width from 1 to 255."},
        {"And", "g(delay=" + digits + ")", "is not a number that fits in 32 bits."},
        {"And", "g(delay=" + letters + ")", "is not a time of 0 ns or more."},
        {"74x74", "f(family=" + letters + ")", "unknown device family"},
        {"And", "g(delay=\"" + letters + ")", "unterminated string."},
        {"And", "g(delay=1)" + letters, "unmatched paranthesis"},
    };
    for (const Case& c : cases) {
        ComponentList parts;
        try {
            parts.create_component(c.type, c.instance);
            ADD_FAILURE() << c.type << " accepted";
        } catch (const Error& e) {
            // Keeps a failure report readable should the message carry all 5000 characters.
            const std::string shown = e.message.substr(0, 300);
            EXPECT_NE(e.message.find(c.reason), std::string::npos) << shown;
            // Ten repeated characters prove that the start of the text is quoted; the size limit
            // below proves that the rest is left out.
            EXPECT_TRUE(e.message.find("7777777777") != std::string::npos ||
                        e.message.find("kkkkkkkkkk") != std::string::npos) << shown;
            EXPECT_LT(e.message.size(), 300u) << shown;
        }
    }
}

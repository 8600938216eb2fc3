/*
 * Checks how a line such as "cpu(a=1, b)" is taken apart into a component name and a map of
 * options, which malformed lines raise an Error, and how the options are then read by index and
 * edited. Parsing happens in the constructor, so a bad line never yields an object. The options
 * sit in a map, so their indexes follow key order and not the order in the line.
 */
#include "TestSequence/ComponentOptions.h"

#include "Error.h"

#include <gtest/gtest.h>

using OptionMap = std::map<std::string, std::string>;

TEST(ComponentOptions, ParsesNameAndOptions)
{
    // An option without a value, or with nothing after its equal sign, becomes "true", and a
    // repeated name keeps its last value. The last closing parenthesis ends the list, so
    // "c(f=(x))" gives "(x)", and text after it is ignored.
    struct Case {
        const char* line;
        const char* name;
        OptionMap options;
    } cases[] = {
        {"cpu(a=1, b , c = x)", "cpu", {{"a", "1"}, {"b", "true"}, {"c", "x"}}},
        {"u1.ram()", "u1.ram", {}},
        {"c(a=1,)", "c", {{"a", "1"}}},
        {"c(a=)", "c", {{"a", "true"}}},
        {"c(a=1, a=2)", "c", {{"a", "2"}}},
        {"c(a=1) trailing text", "c", {{"a", "1"}}},
        {"c(f=(x))", "c", {{"f", "(x)"}}},
        {"c(=5)", "c", {{"", "5"}}},
        // Empty and blank pieces name no option.
        {"c(a,,b)", "c", {{"a", "true"}, {"b", "true"}}},
        {"c(,x=1)", "c", {{"x", "1"}}},
        {"c(a, ,b)", "c", {{"a", "true"}, {"b", "true"}}},
        {"c(,)", "c", {}},
    };
    for (const Case& c : cases) {
        ComponentOptions options(c.line, "note");
        EXPECT_EQ(options.component_name(), c.name) << c.line;
        EXPECT_EQ(options.options(), c.options) << c.line;
        EXPECT_EQ(options.comment_text(), "note") << c.line;
    }
}

TEST(ComponentOptions, RefusesMalformedLines)
{
    // In "cpu)(a=1" the closing parenthesis stands before the opening one, so it counts as absent.
    // The last message quotes the piece with its blanks, as it stood before trimming.
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"", "Parse error: component options must have an opening parenthesis"},
        {"cpu", "Parse error: component options must have an opening parenthesis"},
        {"cpu(a=1", "Parse error: component options must have an closing parenthesis"},
        {"cpu)(a=1", "Parse error: component options must have an closing parenthesis"},
        {"cpu(a=1, b= 1=2 )", "Too many equal signs in options string: ' b= 1=2 '"},
    };
    for (const Case& c : cases) {
        try {
            ComponentOptions options(c.line, "");
            ADD_FAILURE() << "no error for " << c.line;
        } catch (const Error& e) {
            EXPECT_EQ(e.message, c.message) << c.line;
        }
    }
}

TEST(ComponentOptions, IndexesInKeyOrderAndEdits)
{
    ComponentOptions options("c(z=1, a=2)", "");
    EXPECT_EQ(options.option_count(), 2);
    EXPECT_EQ(options.option_name(0), "a");
    EXPECT_EQ(options.option_value(0), "2");
    EXPECT_EQ(options.option_name(1), "z");
    // Indexes outside the range, on either side, give an empty text instead of failing.
    EXPECT_EQ(options.option_name(2), "");
    EXPECT_EQ(options.option_value(-1), "");

    // set_option adds a new name or overwrites an existing one, and removing an absent name
    // changes nothing.
    options.set_option("m", "3");
    options.set_option("z", "9");
    options.remove_option("a");
    options.remove_option("absent");
    EXPECT_EQ(options.options(), (OptionMap{{"m", "3"}, {"z", "9"}}));
}

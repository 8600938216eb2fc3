/*
 * Exercises a map of named text parameters read from strings such as "(a=1,b=2)": parsing, access,
 * copying, typed getters and writing back. Most tests walk a table of cases and compare either the
 * entries from map() or the written text with what is expected. The entries are kept sorted by
 * name, so the written text comes out in name order whatever order was read. Getters fill a
 * variable whose start value is known, which shows whether they wrote to it or left it alone.
 */
#include "ParaMap.h"

#include "Error.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using Entries = std::map<std::string, std::string>;

TEST(ParaMap, Parse)
{
    struct Case {
        std::string text;
        Entries entries;
    };
    // Only the first equals sign splits a pair, so "f=a=b" gives f the value "a=b". Quotes protect
    // a comma in a value but not in a name: ("n,m"=1) falls apart into the names "n and m". An
    // empty piece between commas becomes an entry with an empty name, and two of them, as in
    // "(,)", collapse into one.
    const Case cases[] = {
        {"", {}},
        {"()", {}},
        {"(a)", {{"a", ""}}},
        {"(out=8, a=3:0)", {{"out", "8"}, {"a", "3:0"}}},
        {"(v=\"x,y\")", {{"v", "\"x,y\""}}},
        {"(a,b=1)", {{"a", ""}, {"b", "1"}}},
        {"(x=1,)", {{"x", "1"}, {"", ""}}},
        {"( a = 1 ,b=2 )", {{"a", "1"}, {"b", "2"}}},
        {"(f=a=b)", {{"f", "a=b"}}},
        {"(a,,b)", {{"a", ""}, {"", ""}, {"b", ""}}},
        {"(,x=1)", {{"", ""}, {"x", "1"}}},
        {"(,)", {{"", ""}}},
        {"(=)", {{"", ""}}},
        {"(a=1,a=2)", {{"a", "2"}}},
        {"(\"n,m\"=1)", {{"\"n", ""}, {"m\"", "1"}}},
        {"[k=\"a\"\"b\"]", {{"k", "\"a\"\"b\""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParaMap(c.text).map(), c.entries) << "parsing " << c.text;
}

TEST(ParaMap, ParseAddsToTheEntriesPresent)
{
    ParaMap p("(a=1,b=2)");
    // b is in both texts, so its value is replaced; a is missing from the second text and stays.
    p.parse("(b=3,c=4)");
    EXPECT_EQ(p.map(), (Entries{{"a", "1"}, {"b", "3"}, {"c", "4"}}));
}

TEST(ParaMap, UnterminatedQuoteKeepsCompletedPairs)
{
    ParaMap p;
    try {
        // Parsing is not all or nothing: a=1 is stored before the open quote in b is found, and it
        // remains after the throw.
        p.parse("(a=1,b=\"x,y)");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "Parameters malformed: '(a=1,b=\"x,y)': unterminated string.");
    }
    EXPECT_EQ(p.map(), (Entries{{"a", "1"}}));
}

TEST(ParaMap, Access)
{
    ParaMap p("(b=2,a=1)");
    EXPECT_TRUE(p.has("a"));
    EXPECT_FALSE(p.has("c"));
    EXPECT_EQ(p.at("b"), "2");
    EXPECT_THROW((void)p.at("c"), std::out_of_range);
    // Reading a missing name with [] inserts it with an empty value, which is why the size below
    // is 3. The checks that "c" is absent have to come before this line.
    EXPECT_EQ(p["c"], "");
    EXPECT_EQ(p.size(), 3u);
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"a", "b", "c"}));
    p.map()["d"] = "4";
    ParaMap copy(p);
    p.clear();
    EXPECT_EQ(p.size(), 0u);
    EXPECT_EQ(copy.to_text(), "(a=1,b=2,c=,d=4)");
}

// Copies share their entries until one changes: every way of changing one
// leaves the other as it was.
TEST(ParaMap, ACopyChangedLeavesItsSourceAlone)
{
    struct Case {
        const char* change;
        void (*apply)(ParaMap&);
        const char* changed;
    } cases[] = {
        {"operator[]", [](ParaMap& p) { p["delay"] = "5"; }, "(delay=5,width=1)"},
        {"map()", [](ParaMap& p) { p.map().erase("width"); }, "(delay=3)"},
        {"parse", [](ParaMap& p) { p.parse("(x=1)"); }, "(delay=3,width=1,x=1)"},
        {"clear", [](ParaMap& p) { p.clear(); }, ""},
        {"assignment", [](ParaMap& p) { p = ParaMap("(a=b)"); }, "(a=b)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const ParaMap source("(delay=3,width=1)");
        ParaMap copy(source);
        // A copy of the copy, so that a change to the middle one is checked against both the map
        // it came from and the map made from it.
        ParaMap second(copy);
        c.apply(copy);
        EXPECT_EQ(copy.to_text(), c.changed);
        EXPECT_EQ(source.to_text(), "(delay=3,width=1)");
        EXPECT_EQ(second.to_text(), "(delay=3,width=1)");
        c.apply(second);
        EXPECT_EQ(second.to_text(), c.changed);
        EXPECT_EQ(source.to_text(), "(delay=3,width=1)");
    }
}

TEST(ParaMap, TypedGettersKeepDefaultsWhenAbsent)
{
    ParaMap p;
    p["hex"] = "0x1F";
    p["dollar"] = "$ff";
    p["bin"] = "0b101";
    p["none"] = "abc";
    p["neg"] = "-3";
    // The literal is split so that \0 does not swallow the 3 and 4 as octal digits. The length of
    // 5 keeps the zero byte inside the value, and reading stops there with 12.
    p["nul"] = std::string("12\0" "34", 5);
    p["yes"] = "  YES\t";
    p["on"] = "on";
    p["zero"] = "0";
    p["f"] = "2.5";
    p["huge"] = "1e300";

    // No value here reads as 77, so 77 afterwards means the variable was not touched. Text without
    // a number gives -1 instead of keeping the default.
    const std::pair<const char*, int> ints[] = {
        {"hex", 31}, {"bin", 5}, {"dollar", 255}, {"none", -1}, {"neg", 3}, {"nul", 12}, {"absent", 77},
    };
    for (const auto& [name, expected] : ints) {
        int out = 77;
        p.get_int(name, out);
        EXPECT_EQ(out, expected) << name;
    }

    struct BoolCase {
        const char* name;
        bool start, expected;
    };
    // "on" is not a recognised word and leaves the variable alone. It is tried from both start
    // values, since one run could not tell that from setting the value.
    const BoolCase bools[] = {
        {"yes", false, true}, {"zero", true, false}, {"on", false, false}, {"on", true, true}, {"absent", true, true},
    };
    for (const BoolCase& c : bools) {
        bool out = c.start;
        p.get_bool(c.name, out);
        EXPECT_EQ(out, c.expected) << c.name << " from " << c.start;
    }

    float f = 7;
    p.get_float("absent", f);
    EXPECT_EQ(f, 7.0f);
    p.get_float("f", f);
    EXPECT_EQ(f, 2.5f);
    // Too large for a float: the result is infinity, not an exception.
    p.get_float("huge", f);
    EXPECT_EQ(f, std::numeric_limits<float>::infinity());
}

TEST(ParaMap, GetIntLetsOutOfRangeThrough)
{
    // The first value needs 33 bits and throws, leaving the variable alone. The second fits in 32
    // bits and comes out as -1.
    ParaMap p("(big=0x100000000,max=0xFFFFFFFF)");
    int out = 5;
    EXPECT_THROW(p.get_int("big", out), std::out_of_range);
    EXPECT_EQ(out, 5);
    p.get_int("max", out);
    EXPECT_EQ(out, -1);
}

TEST(ParaMap, WriteBack)
{
    const ParaMap p("(delay=10, b = x y ,a=\"q,r\")");
    EXPECT_EQ(p.to_text(), "(a=\"q,r\",b=x y,delay=10)");
    EXPECT_EQ(ParaMap(p.to_text()).map(), p.map());
    EXPECT_EQ(ParaMap().to_text(), "");

    struct Case {
        std::string values, defaults, text;
    };
    // Values are compared as text, so 10 and 010 differ and the entry is written. Names found only
    // in the defaults, such as x, are left out, and no remaining entry gives an empty text, not
    // "()".
    const Case cases[] = {
        {"(delay=10)", "(delay=10)", ""},
        {"(delay=10)", "", "(delay=10)"},
        {"(delay=10)", "(delay=010)", "(delay=10)"},
        {"(delay=10,w=4)", "(delay=10,w=8,x=1)", "(w=4)"},
        {"", "(delay=10)", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParaMap(c.values).to_text_non_default(ParaMap(c.defaults)), c.text)
            << c.values << " against " << c.defaults;
}

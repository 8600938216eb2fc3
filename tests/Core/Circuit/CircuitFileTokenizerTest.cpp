/*
 * Checks the tokenizer's static functions on single statements: splitting into tokens, reading a
 * quoted field, undoing escapes, finding a character outside quotes and recognising MetaData
 * lines. Several take a flag that says whether a backslash protects the character after it, and
 * this decides where a quoted part ends.
 */
#include "Circuit/CircuitFileTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tokens = std::vector<std::string>;

TEST(CircuitFileTokenizer, SplitsAtBlanksAndTabsOutsideQuotes)
{
    struct Case {
        const char* statement;
        bool escapes;
        bool terminated;
        Tokens tokens;
    };
    // Only double quotes hold a token together, so 'a b' is split in two, and quotes and
    // backslashes stay in the token. With escapes on, "say \" hi" is one token; with them off, the
    // middle quote closes the text and the last one opens another that is not closed, so the call
    // fails.
    const Case cases[] = {
        {"Unit And  g1\t \tg2", false, true, {"Unit", "And", "g1", "g2"}},
        {"Unit Const c(value=\"a b\") d", false, true, {"Unit", "Const", "c(value=\"a b\")", "d"}},
        {"Import \"my lib/x.ctc\"", false, true, {"Import", "\"my lib/x.ctc\""}},
        {"Import 'a b'", false, true, {"Import", "'a", "b'"}},
        {"Unit And \"a", false, false, {}},
        {"MetaData k \"say \\\" hi\"", true, true, {"MetaData", "k", "\"say \\\" hi\""}},
        {"MetaData k \"say \\\" hi\"", false, false, {}},
        {"MetaData k \"ends in \\\"", true, false, {}},
        {"MetaData k \\\" x", true, false, {}},
    };
    for (const Case& c : cases) {
        Tokens tokens;
        EXPECT_EQ(CircuitFileTokenizer::tokenize(c.statement, c.escapes, tokens), c.terminated) << c.statement;
        // The token list is compared only after success; its content after a failure is not part
        // of what is tested.
        if (c.terminated) {
            EXPECT_EQ(tokens, c.tokens) << c.statement;
        }
    }
}

TEST(CircuitFileTokenizer, QuotedFieldRunsToTheSameQuoteCharacter)
{
    struct Case {
        const char* statement;
        bool escapes;
        bool found;
        const char* value;
    };
    // The first quote character of either kind opens the field and only the same kind closes it.
    // So 'it"s.ctc' is read whole, while the unclosed ' in the Circuit row fails although a
    // complete double-quoted text follows.
    const Case cases[] = {
        {"Import \"lib/a.ctc\" rest", false, true, "lib/a.ctc"},
        {"Import 'it\"s.ctc'", false, true, "it\"s.ctc"},
        {"Import \"\"", false, true, ""},
        {"Import lib/a.ctc", false, false, ""},
        {"Import 'lib/a.ctc", false, false, ""},
        {"Circuit 'X \"a.ctc\"", false, false, ""},
        {"MetaData p \"C:\\\\work\\\\x.clt\"", true, true, "C:\\work\\x.clt"},
        {"MetaData q \"say \\\"hi\\\" # no\"", true, true, "say \"hi\" # no"},
        {"MetaData q \"a\\tb\\nc\\rd\\x41\\x7e\"", true, true, "a\tb\nc\rdA~"},
        {"MetaData q \"unclosed\\\"", true, false, ""},
    };
    for (const Case& c : cases) {
        std::string value;
        EXPECT_EQ(CircuitFileTokenizer::quoted_field(c.statement, c.escapes, value), c.found) << c.statement;
        if (c.found) {
            EXPECT_EQ(value, c.value) << c.statement;
        }
    }
}

TEST(CircuitFileTokenizer, UnescapeKeepsPairsTheWriterNeverMakes)
{
    // Unknown, incomplete or malformed escapes, and a lone backslash at the end, stay as they are.
    EXPECT_EQ(CircuitFileTokenizer::unescape("\\q\\x4\\xg1\\"), "\\q\\x4\\xg1\\");
    // The explicit length 2 is needed because the first decoded byte is zero, where a plain
    // literal would end.
    EXPECT_EQ(CircuitFileTokenizer::unescape(std::string("\\x00\\xFF", 8)), std::string("\0\xff", 2));
}

TEST(CircuitFileTokenizer, FindsUnquotedCharactersAndTheMetaDataKeyword)
{
    // The result is an index into the whole statement: the # at 7 is inside quotes and skipped,
    // the one at 11 counts. In the next line the escaped quote does not close the text, so the #
    // at 15 is skipped too.
    EXPECT_EQ(CircuitFileTokenizer::find_unquoted("Unit \"a#b\" # c", '#', false), 11u);
    EXPECT_EQ(CircuitFileTokenizer::find_unquoted("MetaData k \"a\\\"#\" # c", '#', true), 18u);
    EXPECT_EQ(CircuitFileTokenizer::find_unquoted("\"#\"", '#', false), std::string::npos);

    // Leading white space is allowed, and the keyword must match in case and be followed by white
    // space or the end of the text.
    EXPECT_TRUE(CircuitFileTokenizer::is_metadata_statement("MetaData k \"v\""));
    EXPECT_TRUE(CircuitFileTokenizer::is_metadata_statement(" \t\vMetaData\tk"));
    EXPECT_TRUE(CircuitFileTokenizer::is_metadata_statement("MetaData"));
    EXPECT_FALSE(CircuitFileTokenizer::is_metadata_statement("MetaDataX k"));
    EXPECT_FALSE(CircuitFileTokenizer::is_metadata_statement("metadata k"));
}

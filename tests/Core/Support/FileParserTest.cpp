/*
 * Checks the helpers that cut a trailing comment off a statement and find a character outside
 * double quotes. split_comment changes the line in place, returns whether a comment was found and
 * puts its text in the second argument.
 */
#include "Support/FileParser.h"

#include <gtest/gtest.h>

TEST(FileParser, SplitComment)
{
    struct Case {
        std::string line;
        bool found;
        std::string statement, comment;
    };
    // Only double quotes hide a #, so the one in 'q#' starts a comment. A double quote that is
    // never closed hides the rest of the line.
    const Case cases[] = {
        {"Net a b # comment", true, "Net a b", "comment"},
        {"MetaData note = \"a # b\"", false, "MetaData note = \"a # b\"", ""},
        {"MetaData note = \"a # b\" #  real \t", true, "MetaData note = \"a # b\"", "real"},
        {"  \tNet a\t ", false, "Net a", ""},
        {"#", true, "", ""},
        {"a 'q#' b", true, "a 'q", "' b"},
        {"\"open # never closed", false, "\"open # never closed", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        // A leftover text shows that the comment is emptied when the line has none.
        std::string comment = "stale";
        EXPECT_EQ(FileParser::split_comment(line, comment), c.found) << c.line;
        EXPECT_EQ(line, c.statement) << c.line;
        EXPECT_EQ(comment, c.comment) << c.line;
    }
}

TEST(FileParser, FindUnquoted)
{
    EXPECT_EQ(FileParser::find_unquoted("a=\"b=c\"=d", '='), 1);
    // The sign at index 2 is quoted and skipped; the one at index 6 counts.
    EXPECT_EQ(FileParser::find_unquoted("\"a=b\"x=", '='), 6);
    EXPECT_EQ(FileParser::find_unquoted("\"a=b", '='), -1);
    EXPECT_EQ(FileParser::find_unquoted("", '='), -1);
}

// A derived reader keeps the untrimmed statement when it asks for it.
TEST(FileParser, SplitCommentWithoutTrimmingTheLine)
{
    struct Reader : FileParser {
        static bool split(std::string& line, std::string& comment) { return _split_comment(line, comment); }
    };
    std::string line = "  Net a  # c ";
    std::string comment;
    EXPECT_TRUE(Reader::split(line, comment));
    EXPECT_EQ(line, "  Net a  ");
    EXPECT_EQ(comment, "c");
}

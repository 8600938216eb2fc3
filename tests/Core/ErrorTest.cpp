/*
 * Checks how errors build their text: printf-style formatting, a length limit, escaping of
 * unprintable bytes, and independence from the user's locale. It also covers the derived kinds,
 * which add fields of their own and are caught as the base Error.
 */
#include "Error.h"

#include "Support/CommaLocale.h"
#include "Support/TextUtils.h"

#include <gtest/gtest.h>

TEST(Error, FormatsAndCutsAt2047Characters)
{
    std::string long_text(3000, 'a');
    // Index 2046 is the last character kept and 2047 the first one cut, so an error of one in the
    // limit shows in the text as well as the size.
    long_text[2046] = 'b';
    long_text[2047] = 'c';
    Error e("%s", long_text.c_str());
    ASSERT_EQ(e.message.size(), 2047u);
    EXPECT_EQ(e.message, long_text.substr(0, 2047));

    EXPECT_EQ(Error("n=%d %s", 42, "x").message, "n=42 x");
    EXPECT_EQ(Error().message, "");
}

TEST(Error, KindsCarryTheirOwnFields)
{
    PortNotFound nf("a.b");
    EXPECT_EQ(nf.port_name, "a.b");
    EXPECT_EQ(nf.message, "Cannot find the port: 'a.b'");

    try {
        throw ErrorWithPos(7, 0, "bad %s", "token");
    } catch (const Error& e) {
        // The formatted text of this kind is in its text field; a handler for the base type finds
        // message empty.
        EXPECT_EQ(e.message, "");
    }
    ErrorWithPos p(7, 3, "bad %s", "token");
    EXPECT_EQ(p.text, "bad token");
    EXPECT_EQ(p.line, 7);
    EXPECT_EQ(p.column, 3);

    EXPECT_EQ(PortDeleted().message, "Port is deleted");
}

TEST(Error, NumbersIgnoreTheUserLocale)
{
    // Must stay alive while the Error below is formatted.
    CommaLocale locale;
    if (locale.name().empty())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(Error("%.1f us", 1.5).message, "1.5 us") << locale.name();
}

TEST(Error, QuotedBytesAreShownEscapedOnce)
{
    // Each control byte becomes four visible characters, so 0x1b turns into a backslash and x1b.
    // Passing the result through Error again must not double that backslash.
    const Error quoted("Can't find port_name '%s'.", "\x1b]0;owned\x07");
    EXPECT_EQ(quoted.message, "Can't find port_name '\\x1b]0;owned\\x07'.");
    // A message made of another keeps it as it was.
    EXPECT_EQ(Error("Error when initializing: %s", quoted.message.c_str()).message,
              "Error when initializing: Can't find port_name '\\x1b]0;owned\\x07'.");
    // The message's own line breaks stay.
    EXPECT_EQ(Error("first '%s'\nsecond", "\xff").message, "first '\\xff'\nsecond");
    EXPECT_EQ(ErrorWithPos(1, 0, "bad '%s'", "\x1b[2J").text, "bad '\\x1b[2J'");
}

TEST(Error, ALongLineIsCutWithoutAPartOfACharacter)
{
    // Escaping makes the message longer than the line; a two-byte character
    // stands across every possible cut.
    std::string line;
    // Three bytes are added per turn and six come out, since the control byte grows to four: 3000
    // bytes become 6000 characters.
    while (line.size() < 3000)
        line += "\x1b\xc3\xa9";
    const std::string message = Error("Syntax error: '%s'", line.c_str()).message;
    EXPECT_LE(message.size(), Error::max_message_length);
    // The longest unit is a four-character escape, so leaving out one that does not fit loses at
    // most three characters of the limit.
    EXPECT_GT(message.size(), Error::max_message_length - 4);
    EXPECT_EQ(visible_text(message), message) << "every byte is shown";
    EXPECT_TRUE(message.starts_with("Syntax error: '\\x1b\xc3\xa9\\x1b"));
}

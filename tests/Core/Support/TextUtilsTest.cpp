/*
 * Fixes the exact results of the text helpers: trimming, case, splitting, quoting, formatting,
 * name and digit checks, and the shortening of text for messages. Most tests run a table through
 * one helper or a few related ones and name the row on failure. Several helpers edit their
 * argument in place, so those tests work on a fresh copy or assign the text again before the next
 * call. The message helpers build on one idea, that a shortened text never shows part of a
 * character or of an escape.
 */
#include "Support/TextUtils.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(TextUtils, TrimRemovesTheSetAtBothEnds)
{
    struct Case {
        std::string text;
        std::string set;
        std::string left, right, both;
    };
    // Only the ends are touched: "x y" keeps its inner blank. A text made up of the set alone
    // becomes empty rather than keeping one character.
    const Case cases[] = {
        {"   ", " ", "", "", ""},
        {"\tab ", std::string(whitespace_chars), "ab ", "\tab", "ab"},
        {"\v\f\r\n x y \n", std::string(whitespace_chars), "x y \n", "\v\f\r\n x y", "x y"},
        {"xxaxx", "x", "axx", "xxa", "a"},
        {"", " ", "", "", ""},
    };
    for (const Case& c : cases) {
        std::string left = c.text, right = c.text, both = c.text;
        trim_left(left, c.set);
        trim_right(right, c.set);
        trim(both, c.set);
        EXPECT_EQ(left, c.left) << "trim_left of '" << c.text << "'";
        EXPECT_EQ(right, c.right) << "trim_right of '" << c.text << "'";
        EXPECT_EQ(both, c.both) << "trim of '" << c.text << "'";
    }
}

TEST(TextUtils, CaseAndAffixes)
{
    // The byte 0xC4 must come through both conversions unchanged, since only ASCII letters change
    // case.
    std::string text = "aBc\xC4z9";
    to_upper_in_place(text);
    EXPECT_EQ(text, "ABC\xC4Z9");
    EXPECT_EQ(to_lower("ABC\xC4Z9"), "abc\xC4z9");
    EXPECT_EQ(to_upper("x_y"), "X_Y");

    EXPECT_TRUE(starts_with("abc", ""));
    EXPECT_TRUE(starts_with("abc", "ab"));
    EXPECT_FALSE(starts_with("ab", "abc"));
    EXPECT_TRUE(ends_with("abc", ""));
    EXPECT_TRUE(ends_with("abc", "bc"));
    EXPECT_FALSE(ends_with("bc", "abc"));
}

TEST(TextUtils, InPlaceEdits)
{
    std::string text = " a\tb c ";
    // The result is both returned and left in the argument. Only blanks go; the tab stays.
    EXPECT_EQ(remove_spaces(text), "a\tbc");
    EXPECT_EQ(text, "a\tbc");

    text = "a\r\nb\r";
    strip_cr(text);
    EXPECT_EQ(text, "a\nb");

    text = "a.b.c";
    replace_first(text, ".", "::");
    EXPECT_EQ(text, "a::b.c");
    // A pattern that doesn't occur leaves the text as it was.
    replace_first(text, "zz", "y");
    EXPECT_EQ(text, "a::b.c");
}

TEST(TextUtils, Split)
{
    using Pieces = std::vector<std::string>;
    struct Case {
        std::string text;
        Pieces pieces;
    };
    // An empty piece at the end is dropped, while empty pieces at the start or in the middle are
    // kept. So "a;" gives one piece, ";" gives one empty piece and "" gives none.
    const Case cases[] = {
        {"a;;b", {"a", "", "b"}},
        {"a;", {"a"}},
        {";a", {"", "a"}},
        {";", {""}},
        {"", {}},
        {"abc", {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.text, ';'), c.pieces) << "split of '" << c.text << "'";

    // Blanks and tabs around each piece are trimmed here, and a trailing comma adds no piece, as
    // with split.
    EXPECT_EQ(split_comma_list(" a , b"), (Pieces{"a", "b"}));
    EXPECT_EQ(split_comma_list("a,,\tb\t,"), (Pieces{"a", "", "b"}));
}

TEST(TextUtils, QuoteCString)
{
    struct Case {
        std::string text;
        std::string quoted;
    };
    // Expected texts include the surrounding quotes. Bytes 0x7F and 0x80 become hex escapes while
    // 0x81 and 0xFF stay raw. The row with a NUL gives its length, because a plain literal would
    // end at that byte.
    const Case cases[] = {
        {"\n\x01", "\"\\n\\x01\""},
        {"a \"b\" \\c", "\"a \\\"b\\\" \\\\c\""},
        {"\t\r\x7F", "\"\\t\\r\\x7F\""},
        {std::string("\0\x1F", 2), "\"\\x00\\x1F\""},
        {"\x80\x81\xFF", "\"\\x80\x81\xFF\""},
        {"", "\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quote_c_string(c.text), c.quoted) << "quoting " << c.quoted;
}

TEST(TextUtils, FormatStringHasNoLengthLimit)
{
    EXPECT_EQ(format_string("%s=%d", "n", 42), "n=42");
    const std::string long_text(5000, 'q');
    EXPECT_EQ(format_string("<%s>", long_text.c_str()), "<" + long_text + ">");
    // With its terminator this text fills exactly 1024 bytes, and the next line adds one character
    // more, so both sides of that size are covered.
    const std::string exact(1023, 'e');
    EXPECT_EQ(format_string("%s", exact.c_str()), exact);
    EXPECT_EQ(format_string("%s", (exact + "f").c_str()), exact + "f");
}

TEST(TextUtils, SplitTrailingNumber)
{
    struct Case {
        std::string text;
        std::string base;
        int number;
    };
    // Only the last run of digits is the number, so "a1b2" splits into "a1b" and 2. Without digits
    // the number is 1, and leading zeros are lost: "r007" gives 7.
    const Case cases[] = {
        {"u17", "u", 17},
        {"u", "u", 1},
        {"a1b2", "a1b", 2},
        {"r007", "r", 7},
        {"n2147483647", "n", 2147483647},
    };
    for (const Case& c : cases) {
        std::string base;
        int number = 0;
        split_trailing_number(c.text, base, number);
        EXPECT_EQ(base, c.base) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
    }

    std::string base;
    int number = 5;
    // The first number is one above the largest 32-bit int, the second is too large even for 64
    // bits. Both must throw and leave number at its earlier value of 5.
    EXPECT_THROW(split_trailing_number("n2147483648", base, number), std::out_of_range);
    EXPECT_THROW(split_trailing_number("n99999999999999999999", base, number), std::out_of_range);
    EXPECT_EQ(number, 5);
}

TEST(TextUtils, NormalizePartName)
{
    // Two leading letters go only when the rest has the expected form: "MC27C64" is shortened, but
    // "MC27C64B" with its extra letter is not. One leading letter, as in "x74", or three, as in
    // "MOS6502", stay.
    const std::pair<std::string, std::string> cases[] = {
        {"SN74x273", "74x273"}, {"DM74LS00", "74LS00"}, {"SN74x74", "74x74"},
        {"SN74AS867", "74AS867"}, {"MC27C64", "27C64"}, {"MC27C64B", "MC27C64B"},
        {"And", "And"}, {"HM62256B", "HM62256B"}, {"IDT7132LA", "IDT7132LA"},
        {"ATF22V10C", "ATF22V10C"}, {"MOS6502", "MOS6502"}, {"Join", "Join"},
        {"xx74", "74"}, {"x74", "x74"}, {"", ""},
    };
    for (const auto& [name, normal] : cases)
        EXPECT_EQ(normalize_part_name(name), normal) << name;
}

TEST(TextUtils, Validators)
{
    struct Case {
        std::string text;
        bool hex_digits, hluz, hluzx, hex;
    };
    // contains_hex_digits needs just one such digit anywhere, so "10nn" passes, while the other
    // three checks need the whole text to fit. Letters match in either case, and empty text fails
    // all four.
    const Case cases[] = {
        {"HLLZ", false, true, true, false},
        {"Z1", true, false, false, false},
        {"hluzx", false, false, true, false},
        {"0aF9", true, false, false, true},
        {"10ns", true, false, false, false},
        {"1.5 us", true, false, false, false},
        {"100", true, false, false, true},
        {"1,000 ms", true, false, false, false},
        {"3s", true, false, false, false},
        {"10 sec", true, false, false, false},
        {"ns", false, false, false, false},
        {" . us", false, false, false, false},
        {",", false, false, false, false},
        {"10nn", true, false, false, false},
        {"", false, false, false, false},
        {"    ", false, false, false, false},
        {" , . ns", false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(contains_hex_digits(c.text), c.hex_digits) << "contains_hex_digits '" << c.text << "'";
        EXPECT_EQ(is_hluz_text(c.text), c.hluz) << "is_hluz_text '" << c.text << "'";
        EXPECT_EQ(is_hluzx_text(c.text), c.hluzx) << "is_hluzx_text '" << c.text << "'";
        EXPECT_EQ(is_hex_text(c.text), c.hex) << "is_hex_text '" << c.text << "'";
    }
}

TEST(TextUtils, ValidatorsTakeVeryLongLines)
{
    // A matcher that recursed once per character could exhaust the stack on a text of this length.
    const std::string long_hex(4'000'000, 'a');
    EXPECT_TRUE(is_hex_text(long_hex));
    EXPECT_FALSE(is_hluz_text(long_hex));
}

TEST(TextUtils, VisibleTextShowsControlBytesAndInvalidUtf8Escaped)
{
    struct Case {
        const char* name;
        std::string text;
        std::string visible;
    };
    // Invalid UTF-8 is escaped byte by byte, and so are C1 controls, though their encoding is
    // valid. Some literals are split in two because a hex escape takes in every hex digit after
    // it: "\x9b" followed directly by 2J would read the 2 as part of the escape.
    const Case cases[] = {
        {"a terminal title", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"a screen clear", "\x1b[2J", "\\x1b[2J"},
        {"tab, line feed, carriage return, DEL", "a\tb\nc\rd\x7f", "a\\x09b\\x0ac\\x0dd\\x7f"},
        {"a NUL inside", std::string("a\0b", 3), "a\\x00b"},
        {"a C1 control (CSI) in UTF-8", "x\xc2\x9b" "2J", "x\\xc2\\x9b2J"},
        {"a lone Latin-1 byte", "caf\xe9", "caf\\xe9"},
        {"a stray continuation byte", "\x80" "a", "\\x80a"},
        {"a character cut short", "\xe2\x82", "\\xe2\\x82"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"valid characters stay", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0"},
        {"a Windows path stays", "C:\\work\\x1b.ctc", "C:\\work\\x1b.ctc"},
        {"an empty text", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(visible_text(c.text), c.visible) << c.name;
        // Backslashes are left alone, so text that was already made visible passes through again
        // unchanged.
        EXPECT_EQ(visible_text(c.visible), c.visible) << c.name << ": escaped again";
    }
    // Unlike visible_text, visible_message keeps line feeds, so a message of several lines stays
    // readable.
    EXPECT_EQ(visible_message("line one\nline \x1b two\n"), "line one\nline \\x1b two\n");
}

TEST(TextUtils, AnExcerptKeepsItsRoomAndCutsBetweenCharacters)
{
    const std::string ellipsis = "\xe2\x80\xa6";
    struct Case {
        const char* name;
        std::string text;
        std::size_t max;
        std::string excerpt;
    };
    // The limit counts characters as shown, with the ellipsis as one and an escape as four. At 6,
    // "a" plus an escape plus the ellipsis fits exactly; "ab" plus an escape would need 7, so the
    // escape is dropped whole.
    const Case cases[] = {
        {"fits", "abcdef", 6, "abcdef"},
        {"one too many", "abcdefg", 6, "abcde" + ellipsis},
        {"control bytes shown", "a\x1b", 6, "a\\x1b"},
        {"an escape whole or not at all", "ab\x1b" "cdef", 6, "ab" + ellipsis},
        {"an escape that fits", "a\x1b" "cdef", 6, "a\\x1b" + ellipsis},
        {"a character whole", "ab\xe2\x82\xac" "cdef", 4, "ab\xe2\x82\xac" + ellipsis},
        {"an invalid byte escaped", "\xe9" "bcdefgh", 6, "\\xe9b" + ellipsis},
        {"empty", "", 6, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(excerpt_for_message(c.text, c.max), c.excerpt) << c.name;
    // A typed line of any length leaves the message its room.
    const std::string excerpt = excerpt_for_message(std::string(4'000'000, 'a'));
    EXPECT_EQ(excerpt, std::string(excerpt_characters - 1, 'a') + ellipsis);
}

// A path keeps its end, where the file's name is: cut short, it still says
// which file.
TEST(TextUtils, APathIsQuotedByItsEnd)
{
    const std::string ellipsis = "\xe2\x80\xa6";
    const std::string folder = "/home/user/designs/a-long-project-folder/another-folder";
    struct Case {
        const char* name;
        std::string path;
        std::size_t max;
        std::string quoted;
    };
    // The same counting applies from the end. "/abcd/e.tv" has 10 characters, so at 9 the ellipsis
    // takes one and the last 8 remain. The row with the long folder spells out 59 characters after
    // the ellipsis, so it holds only while excerpt_characters is 60.
    const Case cases[] = {
        {"fits", "/home/user/c.ctc", 60, "/home/user/c.ctc"},
        {"just fits", "/abc/d.tv", 9, "/abc/d.tv"},
        {"one too many", "/abcd/e.tv", 9, ellipsis + "bcd/e.tv"},
        {"the file name and the end of its folder", folder + "/circuit.ctc", excerpt_characters,
         ellipsis + "er/designs/a-long-project-folder/another-folder/circuit.ctc"},
        {"a file name longer than the room keeps its end", "/d/" + std::string(100, 'n') + ".tv", 10,
         ellipsis + "nnnnnn.tv"},
        {"a character whole", "/\xe2\x82\xac" "bcd/e.tv", 9, ellipsis + "bcd/e.tv"},
        {"a character that fits", "/a\xe2\x82\xac" "bc/e.tv", 9, ellipsis + "\xe2\x82\xac" "bc/e.tv"},
        {"a two-byte character whole", "/\xc3\xa9\xc3\xa9/ab.tv", 8, ellipsis + "\xc3\xa9/ab.tv"},
        {"an escape whole or not at all", "/ab\x1b" "cd/e.tv", 9, ellipsis + "cd/e.tv"},
        {"an escape that fits", "/a\x1b" "cd/e.tv", 12, ellipsis + "\\x1bcd/e.tv"},
        {"an invalid byte escaped", "/abcdef/\xe9.tv", 9, ellipsis + "/\\xe9.tv"},
        {"empty", "", 60, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(path_for_message(c.path, c.max), c.quoted) << c.name;
    // A path of any length leaves the message its room.
    const std::string quoted = path_for_message(std::string(4'000'000, 'd') + "/circuit.ctc");
    // The 13 is the 12 characters of "/circuit.ctc" plus one for the ellipsis.
    EXPECT_EQ(quoted, ellipsis + std::string(excerpt_characters - 13, 'd') + "/circuit.ctc");
}

TEST(TextUtils, CutAtCharacterNeverLeavesAPartOfACharacter)
{
    struct Case {
        std::string text;
        std::size_t max;
        std::string cut;
    };
    // Here the limit counts bytes and no ellipsis is added. The four-byte character after "a" ends
    // at byte 5, so a limit of 4 drops it whole and 5 keeps it.
    const Case cases[] = {
        {"abcdef", 4, "abcd"},
        {"ab", 4, "ab"},
        {"a\xc3\xa9", 2, "a"},
        {"a\xc3\xa9", 3, "a\xc3\xa9"},
        {"a\xe2\x82\xac", 3, "a"},
        {"a\xf0\x9f\x98\x80z", 4, "a"},
        {"a\xf0\x9f\x98\x80z", 5, "a\xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        cut_at_character(text, c.max);
        EXPECT_EQ(text, c.cut) << "'" << c.text << "' at " << c.max;
    }
}

/*
 * Tests the reading of test vector files, from the class of a single line and its tokens up to
 * whole sequences. The fixture writes a text into a temporary folder and builds a TestSequence
 * from that path, while the plain tests call the static helpers or hand read_text a text with a
 * path that serves as a label. Refusals are compared by their message, so wording, line numbers
 * and the order in which faults are found are all fixed here. Later tests cover which object a
 * comment belongs to, reloading into a sequence that already holds data, and very long lines.
 */
#include "TestSequence/TestSequenceFileReader.h"

#include "Error.h"
#include "Support/ShortQuote.h"
#include "Support/TempFolder.h"
#include "TestSequence/TestSequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

using LineClass = TestSequenceFileReader::LineClass;

// GoogleTest builds a new fixture for each test, so the folder member is not shared between tests.
class TestSequenceFileReaderTest : public testing::Test {
protected:
    // Reads the text as a file; the sequence's file path is the file's.
    TestSequence read(const std::string& text)
    {
        return TestSequence(_folder.write("t.tv", text));
    }

    // The message of reading the text, with every "{path}" in `expected`
    // standing for the file's path.
    void expect_error(const std::string& text, std::string expected)
    {
        std::string path = _folder.write("t.tv", text);
        // The search starts from the front again after each replacement, which ends because the
        // path put in does not itself contain the placeholder. The 6 is the length of "{path}". A
        // message without the placeholder is compared as it stands.
        for (std::size_t at; (at = expected.find("{path}")) != std::string::npos;)
            expected.replace(at, 6, path);
        try {
            TestSequence sequence(path);
            // Records the failure without throwing, so the remaining cases of a table still run.
            ADD_FAILURE() << "no error for:\n" << text;
        } catch (const Error& e) {
            EXPECT_EQ(e.message, expected) << "for:\n" << text;
        }
    }

    TempFolder _folder;
};

// The order decides where a line fits several patterns: "time(a=1)" is options and "time = 1" an
// assignment, though both begin like a header. "timer a" still classifies as a header; it is
// refused later, when the header is parsed. A vector needs digits followed by a blank, so "10"
// alone and "10" followed by a tab are of no class.
TEST(TestSequenceFileReader, ClassifiesLinesInPatternOrder)
{
    struct Case {
        const char* line;
        LineClass expected;
    } cases[] = {
        {"cpu(a=1, b)", LineClass::options},
        {"u1.ram_2()", LineClass::options},
        {"time(a=1)", LineClass::options},
        {"c(a) # not trimmed away yet", LineClass::options},
        {"clk = H", LineClass::assignment},
        {"u1.d=1F", LineClass::assignment},
        {"time = 1", LineClass::assignment},
        {"timer = 1", LineClass::assignment},
        {"a = f(x)", LineClass::assignment},
        {"a\t=\tb c", LineClass::assignment},
        {"time a => q", LineClass::header},
        {"time", LineClass::header},
        {"timer a", LineClass::header},
        {"10 H L", LineClass::vector},
        {"0080 H", LineClass::vector},
        {"", LineClass::empty},
        {"Time a => q", LineClass::none},
        {"10\tH L", LineClass::none},
        {"10", LineClass::none},
        {"set x", LineClass::none},
        {"cpu (a=1)", LineClass::none},
        {"cpu(a=1", LineClass::none},
        {"a = ~H", LineClass::none},
        {"a =", LineClass::none},
        {".a = b", LineClass::none},
        {"(a)", LineClass::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestSequenceFileReader::classify(c.line), c.expected) << c.line;
}

TEST(TestSequenceFileReader, SplitsTokensAtBlanksTabsAndFeeds)
{
    // A run of separators counts as one, and those at either end yield no empty token: the blank,
    // vertical tab and form feed before "b" split once.
    EXPECT_EQ(TestSequenceFileReader::tokens(" time\ta \v\fb  => q "),
              (std::vector<std::string>{"time", "a", "b", "=>", "q"}));
    EXPECT_TRUE(TestSequenceFileReader::tokens("").empty());
}

TEST_F(TestSequenceFileReaderTest, EveryMessageOfReading)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "Test vector file ('{path}') must at least contain a header.\n"},
        {"# only a comment\n\nclk=H\n", "Test vector file ('{path}') must at least contain a header.\n"},
        {"time a => q\nset x\n", "Syntax error on line 2 in test file '{path}': 'set x'"},
        // The quoted line shows its tab as its code, as every control byte.
        {"time a => q\n10\tH L\n", "Syntax error on line 2 in test file '{path}': '10\\x09H L'"},
        {"cpu (a=1) # blank before the parenthesis\ntime a => q\n",
         "Syntax error on line 1 in test file '{path}': 'cpu (a=1)'"},
        {"Time a => q\n", "Syntax error on line 1 in test file '{path}': 'Time a => q'"},
        {"time a => q\n0 H L\ntime b => r\n",
         "A second header line was discovered in line 3 in test file '{path}'. There can only be one."},
        {"# c\n0 H L\ntime a => q\n",
         "Test vector parse error on line 2 in file '{path}': a header must precede the test vectors"},
        {"time a => q\n10 H L\n10 L L\n",
         "Time must move strictly forward in test file. In file '{path}': 10 cannot come after 10."},
        {"time a ==(dT)=> q\n10 H 0 L\n5 L 50 L\n",
         "Time must move strictly forward in test file. In file '{path}': 5 cannot come after 10."},
        {"cpu(a=1=2)\ntime a => q\n", "Too many equal signs in options string: 'a=1=2'"},
        {"u1.clk = H=L\ntime a => q\n", "Too many equal signs in port assignment: 'u1.clk = H=L'"},
        {"timer a => q\n", "Error on line 1: The header must start with the keyword 'time'."},
        {"\n\ntime %a => q\n", "Error on line 3: inputs can't be nets."},
        {"time => q\n", "Error on line 1: No inputs defined."},
        {"time a b => q\n10 H L\n", "Error on line 2: Missing fields: 3 in header, 2 in vector."},
        {"time a b => q\n10 H L L L\n", "Error on line 2: Extraneous fields: 3 in header, 4 in vector."},
        {"time a => q\n10 P L\n", "Error on line 2: Illegal character in vector: 'p'."},
        {"time a ==(dT)=> q\n10 H x5 L\n", "Error on line 2: delta-time-specification not an integer: 'x5'"},
        {"time a => q\n2147483648 H L\n", "Error on line 2: Time is out of range: '2147483648'."},
        {"time a ==(dT)=> q\n2147483647 H 1 L\n",
         "Error on line 2: Time plus delta time is out of range: 2147483647 + 1."},
    };
    for (const Case& c : cases)
        expect_error(c.text, c.message);

    // A path that does not exist and one that exists but is no regular file get different
    // messages.
    std::string missing = _folder.file("missing.tv");
    try {
        TestSequence sequence(missing);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "File '" + missing + "'not found.");
    }
    // /dev/zero can be opened but never reaches an end, so a reader that simply read on until end
    // of file would not return. The explicit std::string gives both list elements one type.
    for (const std::string& not_a_file : {_folder.path(), std::string("/dev/zero")}) {
        try {
            TestSequence sequence(not_a_file);
            ADD_FAILURE() << "no error for " << not_a_file;
        } catch (const Error& e) {
            EXPECT_EQ(e.message, "File '" + not_a_file + "' cannot be read.");
        }
    }
}

// The text of a file reads as the file does; a vector whose time does not
// move forward is named, so that an editor can point at it.
TEST(TestSequenceFileReader, ATextReadsAsItsFileAndNamesAVectorOutOfOrder)
{
    TestSequence sequence;
    // No file named s.tv is written: the text is passed in, and the path is merely stored and
    // quoted in messages.
    TestSequenceFileReader().read_text("# d\n\ntime a => q\n0 H L\n200 H L\n", "s.tv", sequence);
    EXPECT_EQ(sequence.description(), "d");
    EXPECT_EQ(sequence.file_path(), "s.tv");
    EXPECT_EQ(sequence.vector_count(), 2);
    try {
        TestSequenceFileReader().read_text("time a => q\n0 H L\n200 H L\n50 L L\n", "s.tv", sequence);
        ADD_FAILURE() << "no error";
    } catch (const TimeNotAfterPrevious& e) {
        // Counted from zero among the vectors, not the lines: of the times 0, 200 and 50, the
        // third is the one at fault.
        EXPECT_EQ(e.vector_index, 2);
        EXPECT_EQ(e.message, "Time must move strictly forward in test file. In file 's.tv': 50 cannot come after 200.");
    }
    // The refused vector has not been added, which would have made the count 3.
    EXPECT_EQ(sequence.vector_count(), 2);
}

// A long line or token of the file is quoted by its start, and the file's
// path by its end, where the file's name is, so that the reason after it is
// still read, in a box as in a terminal.
TEST(TestSequenceFileReader, LongTextsAreQuotedByTheirStartAndPathsByTheirEnd)
{
    // 306 characters with the file name at the very end, so a quote that kept the start of the
    // path would lose the name.
    const std::string path = "/" + std::string(300, 'd') + "/t.tv";
    const std::string text(3000, 'k');
    // Digits, so that the line still classifies as a vector and gets as far as the check of the
    // time's range.
    const std::string digits(3000, '9');
    const std::string levels(3000, 'x');
    struct Case {
        const char* name;
        std::string file;
        // Refers to one of the strings declared above, which therefore have to outlive the table.
        const std::string& quoted;
        const char* reason;
        // Rows whose long text comes from the file's content rely on this default; rows about the
        // path ask for the end.
        KeptEnd kept = KeptEnd::start;
    };
    const Case cases[] = {
        {"a line of no kind", "time a => q\nset " + text + "\n", text, "Syntax error on line 2 in test file"},
        {"a line of no kind, by its path", "time a => q\nx\n", path, "Syntax error on line 2 in test file",
         KeptEnd::end},
        {"a second header", "time a => q\ntime b => r\n", path, "There can only be one.", KeptEnd::end},
        {"a vector before the header", "0 H L\ntime a => q\n", path, "a header must precede the test vectors",
         KeptEnd::end},
        {"no header", "", path, "must at least contain a header.", KeptEnd::end},
        {"a time not after the last", "time a => q\n10 H L\n5 L L\n", path, "5 cannot come after 10.",
         KeptEnd::end},
        {"a time out of range", "time a => q\n" + digits + " H L\n", digits, "Time is out of range"},
        {"a delta time that is no number", "time a ==(dT)=> q\n0 H " + levels + " L\n", levels,
         "delta-time-specification not an integer"},
        {"an option of two equal signs", "u1(a=" + text + "=1)\ntime a => q\n", text,
         "Too many equal signs in options string"},
        {"an assignment of two equal signs", "a = " + text + " = 1\ntime a => q\n", text,
         "Too many equal signs in port assignment"},
    };
    for (const Case& c : cases) {
        TestSequence sequence;
        try {
            TestSequenceFileReader().read_text(c.file, path, sequence);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            // An empty result means that the quote and the reason are as wanted.
            EXPECT_EQ(short_quote_fault(e.message, c.reason, c.quoted, c.kept), "") << c.name;
        }
    }

    // A folder of a long path, which is no file, and a file missing in it.
    TempFolder folder;
    // Split over two folder names because common file systems limit a single name to 255 bytes;
    // together they still give a path of more than 400 characters.
    const std::string long_folder = folder.file(std::string(200, 'd') + "/" + std::string(200, 'e') + "-folder");
    std::filesystem::create_directories(long_folder);
    // The folder exists but missing.tv in it was never created, so the two entries reach the two
    // different refusals. Both reasons begin with the closing quote mark, which ties them to the
    // end of the quoted path.
    for (const auto& [file, reason] : {std::pair<std::string, const char*>{long_folder, "' cannot be read."},
                                       {long_folder + "/missing.tv", "'not found."}}) {
        try {
            TestSequence sequence(file);
            ADD_FAILURE() << reason << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(short_quote_fault(e.message, reason, file, KeptEnd::end), "") << reason;
        }
    }
}

TEST_F(TestSequenceFileReaderTest, TheFirstFaultDecides)
{
    expect_error("time a => q\n10 P\n5 H L\n", "Error on line 2: Missing fields: 2 in header, 1 in vector.");
    expect_error("time a => q\nx\n0 H\n", "Syntax error on line 2 in test file '{path}': 'x'");
}

TEST_F(TestSequenceFileReaderTest, ReadsEveryKindOfLine)
{
    // The last line shows that an assignment may still follow the vectors; it becomes the second
    // one in the list.
    TestSequence sequence = read("# About\n"
                                 "# this test\n"
                                 "\n"
                                 "cpu(b=2, a) # quick\n"
                                 "# drive\n"
                                 "u1.clk = H\n"
                                 "time a ~b ==(dT)=> q %n  # columns\n"
                                 "0080 1 ~C 5 0 X\n"
                                 "100 0 0 0 ~1 z # last\n"
                                 "late = L\n");
    EXPECT_EQ(sequence.file_path(), _folder.file("t.tv"));
    EXPECT_EQ(sequence.description(), "About\nthis test");
    ASSERT_EQ(sequence.component_options_count(), 1);
    EXPECT_EQ(sequence.component_options(0).component_name(), "cpu");
    // Index 0 is "a", although it is written after "b=2"; an option without a value reads as
    // "true".
    EXPECT_EQ(sequence.component_options(0).option_value(0), "true");
    EXPECT_EQ(sequence.component_options(0).comment_text(), "quick");
    ASSERT_EQ(sequence.port_assignment_count(), 2);
    EXPECT_EQ(sequence.port_assignment(0).port_name(), "u1.clk");
    EXPECT_EQ(sequence.port_assignment(0).comment_text(), "drive");
    EXPECT_EQ(sequence.port_assignment(1).value(), "L");

    const TestVectorHeader& header = *sequence.header();
    EXPECT_EQ(header.comment_text(), "columns");
    EXPECT_TRUE(header.delta_time_mode());
    // Columns count the time as 0, so "~b" is column 2, whereas output_is_net below counts from
    // the first output.
    EXPECT_TRUE(header.is_reversed_column(2));
    EXPECT_TRUE(header.output_is_net(1));
    ASSERT_EQ(sequence.vector_count(), 2);
    const TestVector& first = sequence.vector(0);
    EXPECT_EQ(first.time(), 80) << "leading zeros are decimal";
    EXPECT_EQ(first.delta_time(), 5);
    // One hex digit becomes four levels with the highest bit first: 1 is 0001, hence LLLH.
    EXPECT_EQ(first.input(0).text, "LLLH");
    EXPECT_EQ(first.input(1).text, "HHLL") << "reversed cell in a reversed column: written order";
    EXPECT_TRUE(first.input(1).reversed);
    EXPECT_EQ(first.output(1).text, "xxxx");
    // The cell is "~1" in a column that is not reversed, so LLLH is turned round to HLLL.
    EXPECT_EQ(sequence.vector(1).output(0).text, "HLLL");
    EXPECT_EQ(sequence.vector(1).comment_text(), "last");
    EXPECT_EQ(sequence.end_time(), 100);
}

// The description stays pending until something settles it. A blank line turns the comment block
// so far, even an empty one, into the description. An object with a comment of its own leaves the
// block above it to the description, as in "# d" before "time a => q # h". An object without one
// takes the block itself. Once the description is settled, a block above an object and the comment
// on its line are joined, giving "v1\nv2".
TEST_F(TestSequenceFileReaderTest, CommentsAttachToObjectsAndFormTheDescription)
{
    struct Case {
        const char* name;
        const char* text;
        const char* description;
        const char* header_comment;
        const char* vector_comment;
    } cases[] = {
        {"block then blank is the description", "# d1\n#\n# d2\n\n# h\ntime a => q\n0 H L\n", "d1\n\nd2", "h", ""},
        {"a first blank line settles it empty", "\n# h1\n# h2\ntime a => q\n# v\n0 H L\n", "", "h1\nh2", "v"},
        {"a commented object settles it", "# d\ntime a => q # h\n0 H L\n", "d", "h", ""},
        {"an uncommented object takes the block", "# h\ntime a => q\n\n# v1\n0 H L # v2\n", "", "h", "v1\nv2"},
        {"comments after the last object are dropped", "\ntime a => q\n0 H L\n# gone\n", "", "", ""},
        {"unless the description is still pending", "time a => q\n0 H L\n# late\n\n", "late", "", ""},
        {"a quoted hash stays in the line", "cpu(s=\"x#y\") # c\n\ntime a => q\n", "", "", ""},
        {"line ends: CR LF and none at the end", "# d\r\n\r\ntime a => q # h\r\n0 H L # v", "d", "h", "v"},
    };
    for (const Case& c : cases) {
        TestSequence sequence = read(c.text);
        EXPECT_EQ(sequence.description(), c.description) << c.name;
        EXPECT_EQ(sequence.header()->comment_text(), c.header_comment) << c.name;
        // The row with the quoted hash has no vectors, so there is no first vector to ask.
        if (sequence.vector_count() > 0) {
            EXPECT_EQ(sequence.vector(0).comment_text(), c.vector_comment) << c.name;
        }
    }
    // Reads that row's text again to look at the options line: the quote marks stay part of the
    // value, and the comment starts at the hash outside them.
    TestSequence quoted = read("cpu(s=\"x#y\") # c\n\ntime a => q\n");
    EXPECT_EQ(quoted.component_options(0).option_value(0), "\"x#y\"");
    EXPECT_EQ(quoted.component_options(0).comment_text(), "c");
}

TEST_F(TestSequenceFileReaderTest, AReloadIsAllOrNothing)
{
    std::string good = _folder.write("good.tv", "# first\n\ntime a => q\n0 H L\n");
    TestSequence sequence(good);
    const TestVectorHeader* header = sequence.header();

    // A file that settles no description keeps the one there is.
    std::string plain = _folder.write("plain.tv", "time a b => q\n0 H L L\n10 L L L\n");
    TestSequenceFileReader().read(plain, sequence);
    EXPECT_EQ(sequence.description(), "first");
    EXPECT_EQ(sequence.file_path(), plain);
    EXPECT_EQ(sequence.vector_count(), 2);
    // The vectors have to point to the header that the sequence holds now, not to one left over
    // from the reload.
    EXPECT_EQ(sequence.vector(1).header(), sequence.header());

    // A fault on the last line leaves everything as it was before the read.
    header = sequence.header();
    std::string bad = _folder.write("bad.tv", "# other\n\ntime x => y\n0 H L\n5 H\n");
    EXPECT_THROW(TestSequenceFileReader().read(bad, sequence), Error);
    // Compares addresses: the very same header object must remain, not an equal copy, so pointers
    // held by callers stay usable after a failed read.
    EXPECT_EQ(sequence.header(), header);
    EXPECT_EQ(sequence.header()->input_name(1), "b");
    EXPECT_EQ(sequence.vector_count(), 2);
    EXPECT_EQ(sequence.description(), "first");
    EXPECT_EQ(sequence.file_path(), plain);
    // A file that cannot be found must leave the sequence untouched as well, including its path.
    EXPECT_THROW(TestSequenceFileReader().read(_folder.file("missing.tv"), sequence), Error);
    EXPECT_EQ(sequence.file_path(), plain);
}

TEST_F(TestSequenceFileReaderTest, ReadsMegabyteLines)
{
    // Each F expands to four levels, so 1048576 digits become 4194304. Lines this long would
    // exhaust the stack of a matcher that recurses once per character.
    std::string cell(1 << 20, 'F');
    TestSequence sequence = read("time a => q\n0 " + cell + " L\n");
    EXPECT_EQ(sequence.vector(0).input(0).text.size(), std::size_t(4) << 20);

    std::string options = "cpu(" + std::string(1 << 20, 'a') + "=1)";
    EXPECT_EQ(read(options + "\ntime a => q\n").component_options(0).option_count(), 1);

    // Parentheses with no name before them fit no line class, so the whole megabyte has to be
    // rejected as a syntax error.
    std::string junk(1 << 20, '(');
    try {
        read("time a => q\n" + junk + "\n");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // Quoted by its start.
        EXPECT_LT(e.message.size(), 300u);
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix without scanning the rest.
        EXPECT_EQ(e.message.rfind("Syntax error on line 2 in test file", 0), 0u);
    }
}

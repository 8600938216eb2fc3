/*
 * Tests the way from a sequence in memory to its file text and back. Small texts are read, written
 * and compared, either byte for byte or through a printed form of both sequences. Other tests edit
 * a sequence into a state that no file may hold and expect a refusal that leaves the target as it
 * was. Files go into the fixture's temporary folder, and a second read in the same test replaces
 * in.tv.
 */
#include "TestSequence/TestSequenceFileWriter.h"

#include "Error.h"
#include "Support/ShortQuote.h"
#include "Support/TempFolder.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceFileReader.h"
#include "Support/TextUtils.h"

#include <gtest/gtest.h>

#include <functional>

class TestSequenceFileWriterTest : public testing::Test {
protected:
    TestSequence read(const std::string& text) { return TestSequence(_folder.write("in.tv", text)); }

    TempFolder _folder;
};

// Everything the reader settles, one item per line, so that a difference
// shows where it is.
static std::string describe(const TestSequence& s)
{
    // Line numbers, the file path and the delta-time mode are left out, since they may differ
    // between a sequence and its written copy. Tests that care about them ask separately.
    std::string text = "description: " + s.description() + "\n";
    for (const auto& line : s.component_options_list()) {
        text += "options: " + line->component_name() + " {";
        for (const auto& [key, value] : line->options())
            text += key + "=" + value + ";";
        text += "} # " + line->comment_text() + "\n";
    }
    for (const auto& a : s.port_assignments())
        text += "assign: " + a->port_name() + " = " + a->value() + " # " + a->comment_text() + "\n";
    // Quotes make an empty cell show as '' where it would otherwise vanish between its neighbours.
    auto fields = [](const std::vector<TestVectorField>& list) {
        std::string t;
        for (const auto& f : list)
            t += std::string(f.is_net ? "%" : "") + (f.reversed ? "~" : "") + "'" + f.text + "' ";
        return t;
    };
    const TestVectorHeader& h = *s.header();
    text += "header: " + fields(h.inputs()) + "=> " + fields(h.outputs()) + "# " + h.comment_text() + "\n";
    for (const auto& v : s.vectors())
        text += "vector: " + std::to_string(v->time()) + "+" + std::to_string(v->delta_time()) + " " +
                fields(v->inputs()) + "=> " + fields(v->outputs()) + "# " + v->comment_text() + "\n";
    return text;
}

// Blanks after the last cell are part of the layout and are compared too. A plain => comes out as
// ==(dT)=> with delta times of 0.
TEST_F(TestSequenceFileWriterTest, LaysOutAlignedColumnsByteForByte)
{
    // How some cells get their text: uuuu becomes the one digit U; in HLHLH the last four levels,
    // LHLH, become 5 and the odd H stays in front, giving H5; LH is too short for a digit and
    // stays as levels. Times have at least four digits and are padded to the longest, so 5 beside
    // 123456 is 000005.
    struct Case {
        const char* name;
        const char* input;
        const char* written;
    } cases[] = {
        {"every block, markers and hex cells",
         "# Two\n# lines\n\n"
         "# one\n# two\nu1(z=1, a=2) # three\n"
         "clk = H\n\n"
         "time a ~b => q %n # cols\n"
         "0 1 ~C H 0\n"
         "100 H 3 L uuuu\n",
         "# Two\n# lines\n\n"
         "# one\n# two\nu1(a=2, z=1) # three\n\n"
         "clk=H\n\n"
         "time    a    ~b ==(dT)=> q   %n  # cols\n"
         "0000    1    ~C     0    H    0 \n"
         "0100    H     3     0    L    U \n"},
        {"wide times, odd widths and an empty cell; no description: the header comes first",
         "time a => q\n5 HLHLH L\n123456 ~ H\n",
         "time       a ==(dT)=> q \n"
         "000005    H5     0    L \n"
         "123456     ~     0    H \n"},
        {"a description ending in a line break, a reversed net column, options without options",
         "# d\n#\n\nu2()\ntime a ==(dT)=> %~n\n0 H 7 LH\n",
         "# d\n#\n\nu2()\n\n"
         "time a ==(dT)=> %~n \n"
         "0000 H     7     LH \n"},
        {"no description and a comment of two lines before the first blank line: a blank line first",
         "\n# h1\ntime a => q # h2\n0 H L\n",
         "\n# h1\ntime a ==(dT)=> q  # h2\n0000 H     0    L \n"},
    };
    for (const Case& c : cases) {
        TestSequence sequence = read(c.input);
        EXPECT_EQ(TestSequenceFileWriter().text(sequence), c.written) << c.name;
    }
}

TEST_F(TestSequenceFileWriterTest, WritesCellsInHexWithTheirReversal)
{
    // Both cells hold LLHH marked reversed; only their columns differ.
    TestSequence sequence = read("time a ~b => q\n0 ~C ~3 L\n");
    // In column a, ~C is HHLL turned round. In column ~b the two reversals cancel out, so 3 is
    // LLHH as it stands. The writer has to undo this by column to get C and 3 back from equal
    // texts.
    ASSERT_EQ(sequence.vector(0).input(0).text, "LLHH");
    ASSERT_EQ(sequence.vector(0).input(1).text, "LLHH");
    // Turned into file order, hhhL is Lhhh, which is 7. zzLHLLLL is grouped from the right: LLLL
    // gives 0, while zzLH matches no digit and stays as levels.
    auto edited = std::make_unique<TestVector>(1);
    edited->add_input("");
    edited->add_input("hhhL");
    edited->add_output("zzLHLLLL", false);
    sequence.append_vector(std::move(edited));

    std::vector<std::string> lines = split(TestSequenceFileWriter().text(sequence), '\n');
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(TestSequenceFileReader::tokens(lines[1]), (std::vector<std::string>{"0000", "~C", "~3", "0", "L"}));
    // An empty cell still needs a token; the edited cell in the reversed
    // column is written in file order.
    EXPECT_EQ(TestSequenceFileReader::tokens(lines[2]), (std::vector<std::string>{"0001", "~", "7", "0", "zzLH0"}));
}

TEST_F(TestSequenceFileWriterTest, ReadsBackTheSameSequence)
{
    const std::string fixture =
        "# A test of everything\n#\n#   with an empty line\n\n"
        "# about the cpu\n# and more\ncpu(speed=fast, trace, b = 2) # last word\n"
        "u1()\n"
        "\n"
        "# reset\nu1.rst = L\n"
        "u1.d=1F # hex\n"
        "\n"
        "# columns\n# of the header\n"
        "time clk ~addr d ==(dT)=> q %bus %~rev ~r  # trailing\n"
        "0 L 1F ~C 0 h X ~zzLH ~\n"
        "# two lines\n# before\n"
        "10 H ~1F 0 5 u U LHLH HL # and after\n"
        "0020 l 00 0 0 Z 0 0 0\n";
    TestSequence original = read(fixture);
    std::string path = _folder.file("out.tv");
    // Besides creating the file, the write stores the given path in the sequence.
    TestSequenceFileWriter().write(original, path);
    EXPECT_EQ(original.file_path(), path);

    TestSequence copy(path);
    EXPECT_EQ(describe(copy), describe(original));
    EXPECT_TRUE(copy.header()->delta_time_mode());

    // Writing what was read back gives the same bytes again.
    TestSequenceFileWriter().write(copy, _folder.file("again.tv"));
    // Guards against padding or blank lines that would grow with each save.
    EXPECT_EQ(TempFolder::read(_folder.file("again.tv")), TempFolder::read(path));
}

// A plain vector is checked at its own time. The written file gains a delta column of zeros, so
// the check times stay 0 and 10 although the header's mode changes.
TEST_F(TestSequenceFileWriterTest, PlainSequencesReadBackInDeltaTimeModeWithTheSameCheckTimes)
{
    TestSequence plain = read("time a => q\n0 H L\n10 L H\n");
    std::string path = _folder.file("out.tv");
    TestSequenceFileWriter().write(plain, path);
    TestSequence copy(path);
    EXPECT_TRUE(copy.header()->delta_time_mode());
    EXPECT_EQ(describe(copy), describe(plain));
    EXPECT_EQ(copy.end_time(), 10);
}

// In the first case u1() has just a trailing comment, and the lines at risk belong to u2() further
// down the same block; in the last they belong to the second vector. Looking at the first object
// alone would miss both.
TEST_F(TestSequenceFileWriterTest, KeepsCommentsApartFromTheDescription)
{
    // No description, and the first object with comment lines above it sits
    // before the first blank line; without the leading blank line the reader
    // would take those lines for the description.
    const char* cases[] = {
        "\nu1() # one-line\n# a\n# b\nu2()\n\ntime a => q\n",
        "\n# a\n# b\nx=H\n\ntime a => q\n",
        "\ntime a => q\n0 H L # v\n# a\n# b\n10 H L # c\n",
    };
    for (const char* input : cases) {
        TestSequence sequence = read(input);
        std::string path = _folder.file("out.tv");
        TestSequenceFileWriter().write(sequence, path);
        EXPECT_EQ(TempFolder::read(path).substr(0, 1), "\n") << input;
        EXPECT_EQ(describe(TestSequence(path)), describe(sequence)) << input;
    }
}

// A sequence put together in code or in an editor can hold what no file
// may: the write refuses it with the reader's message and leaves the file
// that was there.
TEST_F(TestSequenceFileWriterTest, RefusesWhatTheReaderRefusesAndKeepsTheFile)
{
    struct Case {
        const char* name;
        std::function<void(TestSequence&)> edit;
        const char* message;
    } cases[] = {
        {"a time not after the one before",
         [](TestSequence& s) { s.vector(1).set_time(0); },
         "Time must move strictly forward in test file. In file '{path}': 0 cannot come after 0."},
        {"a level no file holds", [](TestSequence& s) { s.vector(0).set_input_value(0, "p"); },
         "Error on line 2: Illegal character in vector: 'p'."},
        {"a header without inputs",
         [](TestSequence& s) {
             auto header = std::make_unique<TestVectorHeader>();
             header->add_output("q", false);
             s.set_header(std::move(header));
             // Takes the one input cell out of each vector and ties it to the new header, so that
             // the missing inputs are the fault reported and not a wrong cell count.
             for (const auto& vector : s.vectors()) {
                 vector->remove_input(0);
                 vector->set_header(s.header());
             }
         },
         "Error on line 1: No inputs defined."},
    };
    for (const Case& c : cases) {
        const std::string path = _folder.write("kept.tv", "time a => q\n");
        TestSequence sequence = read("time a => q\n0 H L\n10 L H\n");
        c.edit(sequence);
        std::string expected = c.message;
        if (const std::size_t at = expected.find("{path}"); at != std::string::npos)
            expected.replace(at, 6, path);
        // The check takes no path, so its message names the sequence's own. Setting it to the
        // target lets one expected text serve both calls.
        sequence.set_file_path(path);
        try {
            TestSequenceFileWriter().check(sequence);
            ADD_FAILURE() << "no error from the check: " << c.name;
        } catch (const Error& e) {
            EXPECT_EQ(e.message, expected) << c.name;
        }
        try {
            TestSequenceFileWriter().write(sequence, path);
            ADD_FAILURE() << "no error from the write: " << c.name;
        } catch (const Error& e) {
            EXPECT_EQ(e.message, expected) << c.name;
        }
        EXPECT_EQ(TempFolder::read(path), "time a => q\n") << c.name;
    }
}

TEST_F(TestSequenceFileWriterTest, AFailedWriteKeepsThePathAndLeavesNoFile)
{
    // The example sequence has a header and a vector, so the error comes from the folder
    // "missing", which does not exist.
    TestSequence sequence(true);
    std::string path = _folder.file("missing/out.tv");
    try {
        TestSequenceFileWriter().write(sequence, path);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "File '" + path + "' cannot be created.");
    }
    // The path is taken over although the write failed. No entries means that neither the folder
    // nor a temporary file was left behind.
    EXPECT_EQ(sequence.file_path(), path);
    EXPECT_EQ(_folder.entry_count(), 0u);

    TestSequence headless;
    EXPECT_THROW(TestSequenceFileWriter().text(headless), Error);
}

// A long path is quoted by its start, so that the reason is still read.
TEST_F(TestSequenceFileWriterTest, ALongPathIsQuotedByItsStart)
{
    const std::string path = _folder.file(std::string(200, 'd') + "/" + std::string(200, 'd') + "/out.tv");
    TestSequence sequence(true);
    try {
        TestSequenceFileWriter().write(sequence, path);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // The end of the message is passed apart from the path, because the path may be shortened
        // but the reason after it must stay whole.
        EXPECT_EQ(short_quote_fault(e.message, "' cannot be created.", path), "");
    }
    TestSequence headless;
    headless.set_file_path(path);
    try {
        TestSequenceFileWriter().text(headless);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(short_quote_fault(e.message, "' has no header and cannot be written.", path), "");
    }
}

TEST_F(TestSequenceFileWriterTest, OptionsLinesKnowTheirLinesInTheWrittenFile)
{
    // Read at lines 1 and 3, written after the description at 4 and 5, so
    // that a warning about one names the line the file now has.
    TestSequence sequence = read("u1(a=1)\n\nu2(b=2)\ntime a => q\n0 1 1\n");
    EXPECT_EQ(sequence.component_options(0).line_number(), 1);
    EXPECT_EQ(sequence.component_options(1).line_number(), 3);
    sequence.set_description("two\nlines");
    const std::string path = _folder.file("out.tv");
    TestSequenceFileWriter().write(sequence, path);
    const std::vector<std::string> lines = split(TempFolder::read(path), '\n');
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[3], "u1(a=1)");
    EXPECT_EQ(lines[4], "u2(b=2)");
    EXPECT_EQ(sequence.component_options(0).line_number(), 4);
    EXPECT_EQ(sequence.component_options(1).line_number(), 5);
}

/*
 * Builds circuits in memory and checks the text CircuitFileWriter makes of them, then the way that
 * text is saved. The layout tests compare text() byte for byte, while the save tests call write()
 * in a temporary folder that already holds a target file and look at the file, the error message
 * and the number of entries in the folder. The tables make a fresh Circuit for each row, so a row
 * cannot inherit parts from the one before. The last test closes the circle: it reads a written
 * file with CircuitSpec and compares the records with the circuit.
 */
#include "Circuit/CircuitFileWriter.h"

#include "Circuit/CircuitSpec.h"
#include "Core/Circuit/CircuitTestParts.h"
#include "Support/TempFolder.h"
#include "Support/TextUtils.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Gives the tests an empty circuit to fill. The member types stands before root, so it is
// constructed first and destroyed last and is there for the whole life of root and of the circuits
// local to a test.
class CircuitFileWriterTest : public testing::Test {
protected:
    CircuitFileWriterTest() { root.set_file_path("/home/u/proj/main.ctc"); }

    // Passing false leaves out the header with the time of writing, which would differ from run to
    // run and spoil a comparison of whole strings.
    std::string text() { return CircuitFileWriter(&root).text(false); }

    TestPartTypes types;
    Circuit root{"main.ctc", nullptr};
};

// A sub-circuit declaration "Alu" kept in a file of its own.
void declare_file(Circuit& parent, const std::string& type, const std::string& path)
{
    // The declaration is a local that ends with this function, so the parent has to live on what
    // it took over in add_declaration_copy.
    Circuit declaration(type, type, nullptr);
    // The path decides the form of the statement: with one, the writer gives a single line such as
    // Circuit alu "lib/alu.ctc"; a declaration without one, as in NestedBlocksIndentOneLevelEach,
    // becomes a block in braces.
    declaration.set_file_path(path);
    declaration.create_port(1, PortDirection::Input, "a");
    parent.add_declaration_copy(&declaration);
}

// One row: build fills an empty circuit, and expected is the whole text without the header, blank
// lines included.
struct LayoutCase {
    const char* name;
    std::function<void(Circuit&)> build;
    const char* expected;
};

// The statements, their order, grouping and indentation, byte for byte.
TEST_F(CircuitFileWriterTest, WritesEachSectionInItsLayout)
{
    // A section that has something to write ends in a blank line, so most expected texts end in
    // two line feeds: one closes the last statement, the other the section. An empty circuit gives
    // an empty text, not a lone blank line.
    const LayoutCase cases[] = {
        {"empty circuit", [](Circuit&) {}, ""},
        {"only portless nets",
         [](Circuit& c) {
             c.create_port(1, PortDirection::Input, "a");
             c.create_port(1, PortDirection::Input, "b");
             // At the end the net list is not empty, but no net left in it has a port. The net
             // section then writes no Net line and still its closing blank line, which is the
             // third line feed in the expected text.
             connect(c, "n1", {"a"});
             connect(c, "n2", {"b"});
             // Merging leaves the emptied net n2 in the list; then the merged one goes.
             c.remove_net(connect(c, "n3", {"a", "b"}));
         },
         "Pin Input a b\n\n\n"},
        {"pins and ports by direction and width",
         [](Circuit& c) {
             // Width 1 makes a Pin statement and a greater width a Port statement that states the
             // width. Ports are grouped by direction first and by width within it: f with width 4
             // stands before d and e with width 8 although it was created later, and the Inout
             // port follows both Input lines.
             c.create_port(1, PortDirection::Input, "a");
             c.create_port(1, PortDirection::Input, "b");
             c.create_port(1, PortDirection::Output, "c");
             c.create_port(8, PortDirection::Input, "d");
             c.create_port(8, PortDirection::Input, "e");
             c.create_port(4, PortDirection::Input, "f");
             c.create_port(2, PortDirection::Inout, "g");
             // A port of width 0 leaves no trace in the text.
             c.create_port(0, PortDirection::Input, "none");
         },
         "Pin Input a b\nPin Output c\n\nPort Input 4 f\nPort Input 8 d e\nPort Inout 2 g\n\n"},
        {"commented pin and port stand above the grouped ones",
         [](Circuit& c) {
             c.create_port(1, PortDirection::Input, "x");
             // A comment belongs to one statement, so clk cannot share a line with x; it gets its
             // own and moves ahead of x although it was created second.
             c.create_port(1, PortDirection::Input, "clk")->set_comment_text("clock input\n");
             // The empty line inside the comment is written as "# " and not as a bare line feed.
             // The reader ends a comment at an empty line and would cut "two" off from its port.
             c.create_port(4, PortDirection::Output, "q")->set_comment_text("two\n\nlines");
         },
         "# clock input\nPin Input clk\nPin Input x\n\n# two\n# \n# lines\nPort Output 4 q\n\n"},
        {"an output with ztr off keeps the option",
         [](Circuit& c) {
             // The option travels inside the name, as q(ztr=off), so q can still share its
             // statement with r, which has none.
             c.create_port(1, PortDirection::Output, "q")->ztr_off();
             c.create_port(1, PortDirection::Output, "r");
             c.create_port(8, PortDirection::Output, "bus")->ztr_off();
         },
         "Pin Output q(ztr=off) r\n\nPort Output 8 bus(ztr=off)\n\n"},
        {"units grouped by type with non-default parameters",
         [](Circuit& c) {
             // And2 comes before Buf although g1 was added first, so the units are not in order of
             // creation. The value delay=5 vanishes from g2 as the default of Buf, while 7 and 9
             // are kept. The commented c1 was added last and is written first.
             add_part(c, "Buf", "g1");
             add_part(c, "And2", "a1");
             add_part(c, "Buf", "g2(delay=5)");
             add_part(c, "Buf", "g3(delay=7)");
             add_part(c, "Buf", "c1(delay=9)")->set_comment_text("slow one\n");
         },
         "# slow one\nUnit Buf c1(delay=9)\nUnit And2 a1\nUnit Buf g1 g2 g3(delay=7)\n\n"},
        {"a whole array folds after the plain names",
         [](Circuit& c) {
             // The elements arrive as 1, 0, 2 and still fold, because together they cover 0 to 2
             // without a gap; r[3] states the count, not an index. It follows z although its
             // elements were added earlier.
             add_part(c, "Buf", "r[1]");
             add_part(c, "Buf", "r[0]");
             add_part(c, "Buf", "z");
             add_part(c, "Buf", "r[2]");
             // A single element with index 0 is a whole array of one, hence [1]. The comma and
             // digits in the base name do not get in the way.
             add_part(c, "And2", "b_1,2[0]");
         },
         "Unit And2 b_1,2[1]\nUnit Buf z r[3]\n\n"},
        {"an array commented on its first element folds on a line of its own",
         [](Circuit& c) {
             // A comment on element 0 can stand for the whole array, since the folded statement
             // has room for one comment. Further down, noted shows that a comment on a later
             // element prevents the fold.
             add_part(c, "Buf", "r[0]")->set_comment_text("row\n");
             add_part(c, "Buf", "r[1]");
         },
         "# row\nUnit Buf r[2]\n\n"},
        {"arrays that do not fold are written element by element",
         [](Circuit& c) {
             // Each name breaks the fold for one reason: gap lacks index 1, mixed has two types,
             // slow has a parameter on one element, noted has a comment on element 1, and zero
             // spells its index 00. The empty parentheses mark a single element; without them the
             // reader would take gap[2] for an array of two.
             add_part(c, "Buf", "gap[0]");
             add_part(c, "Buf", "gap[2]");
             add_part(c, "Buf", "mixed[0]");
             add_part(c, "And2", "mixed[1]");
             add_part(c, "Buf", "slow[0]");
             add_part(c, "Buf", "slow[1](delay=8)");
             add_part(c, "Buf", "noted[0]");
             add_part(c, "Buf", "noted[1]")->set_comment_text("second\n");
             add_part(c, "Buf", "zero[00]");
         },
         "Unit Buf gap[0]()\nUnit Buf gap[2]()\nUnit Buf mixed[0]()\nUnit And2 mixed[1]()\nUnit Buf slow[0]()\n"
         "Unit Buf slow[1](delay=8)\nUnit Buf noted[0]()\n# second\nUnit Buf noted[1]()\nUnit Buf zero[00]()\n\n"},
        {"nets in list order with their comments",
         [](Circuit& c) {
             c.create_port(1, PortDirection::Input, "in");
             add_part(c, "Buf", "g");
             add_part(c, "Buf", "h");
             // Nets are not sorted by name: n_in stays before mid because it was made first. A net
             // comment goes directly above its own statement.
             connect(c, "n_in", {"in", "g.a"})->set_comment_text("from outside\n");
             connect(c, "mid", {"g.y", "h.a"});
         },
         "Pin Input in\n\nUnit Buf g h\n\n# from outside\nNet n_in in g.a\nNet mid g.y h.a\n\n"},
        {"metadata, comment blocks and import paths",
         [](Circuit& c) {
             // Author is written before Layout although it was appended last, while the two Layout
             // values keep the order in which they came. In the values a backslash and a double
             // quote get a backslash, line feed and tab become \n and \t, and other control
             // characters become \x with two upper-case digits, so 0x7f gives \x7F.
             c.append_metadata("Layout", "C:\\work\\x.clt");
             c.append_metadata("Layout", "two\nlines \"quoted\"\t\x01\x7f");
             c.append_metadata("Author", "me");
             c.add_comment("first\nsecond\n");
             c.add_import_path("./lib");
             c.add_import_path("/opt/parts");
         },
         "MetaData Author \"me\"\nMetaData Layout \"C:\\\\work\\\\x.clt\"\n"
         "MetaData Layout \"two\\nlines \\\"quoted\\\"\\t\\x01\\x7F\"\n\n# first\n# second\n\n"
         "ImportPath \"./lib\"\nImportPath \"/opt/parts\"\n\n"},
        {"a used local declaration is written inline and indented",
         [](Circuit& c) {
             // Stage is written because s1 uses it. Spare has no instance and is left out,
             // although it was added as a declaration in the same way.
             declare_stage(c);
             Circuit unused("Spare", "Spare", nullptr);
             c.add_declaration_copy(&unused);
             add_part(c, "Stage", "s1");
         },
         "Circuit Stage {\n   Pin Input a\n   Pin Output y\n\n   Unit Buf g\n\n   Net in a g.a\n   Net out g.y y\n\n}\n\n"
         "Unit Stage s1\n\n"},
        {"file declarations relative to the file's directory where they lie inside it",
         [](Circuit& c) {
             // The circuit lies in /home/u/proj, so the alu path below it is shortened to
             // lib/alu.ctc. The path of far lies outside and stays absolute, and near is relative
             // already and stays as it was given.
             declare_file(c, "alu", "/home/u/proj/lib/alu.ctc");
             declare_file(c, "far", "/opt/lib/far.ctc");
             declare_file(c, "near", "../near.ctc");
             add_part(c, "alu", "u1");
             add_part(c, "far", "u2");
             add_part(c, "near", "u3");
         },
         "Circuit alu \"lib/alu.ctc\"\nCircuit far \"/opt/lib/far.ctc\"\nCircuit near \"../near.ctc\"\n\n"
         "Unit alu u1\nUnit far u2\nUnit near u3\n\n"},
    };
    for (const LayoutCase& c : cases) {
        Circuit circuit("main.ctc", nullptr);
        circuit.set_file_path("/home/u/proj/main.ctc");
        // An Error thrown by one row is reported under the name of that row, and the rows after it
        // still run.
        try {
            c.build(circuit);
            EXPECT_EQ(CircuitFileWriter(&circuit).text(false), c.expected) << c.name;
        } catch (const Error& error) {
            ADD_FAILURE() << c.name << ": " << error.message;
        }
    }
}

// The circuits are filled from the inside out: inner is complete before it goes into outer, and
// outer before it goes into root, so nothing depends on a later change reaching a declaration
// already handed over.
TEST_F(CircuitFileWriterTest, NestedBlocksIndentOneLevelEach)
{
    Circuit inner("Inner", "Inner", nullptr);
    inner.create_port(1, PortDirection::Input, "a");
    add_part(inner, "Buf", "g");
    Circuit outer("Outer", "Outer", nullptr);
    outer.add_declaration_copy(&inner);
    add_part(outer, "Inner", "i1")->set_comment_text("the inner one\n");
    root.add_declaration_copy(&outer);
    add_part(root, "Outer", "o1");

    // Each level adds three blanks, so the pin two blocks deep has six. Blank lines carry no
    // indentation, and a comment is indented like its statement.
    EXPECT_EQ(text(), "Circuit Outer {\n"
                      "   Circuit Inner {\n"
                      "      Pin Input a\n"
                      "\n"
                      "      Unit Buf g\n"
                      "\n"
                      "   }\n"
                      "\n"
                      "   # the inner one\n"
                      "   Unit Inner i1\n"
                      "\n"
                      "}\n"
                      "\n"
                      "Unit Outer o1\n"
                      "\n");
}

TEST_F(CircuitFileWriterTest, HeaderStatesTheTimeInCtimeForm)
{
    add_part(root, "Buf", "g");
    const std::string written = CircuitFileWriter(&root).text(true);
    const std::string start = "#\n# File generated at ";
    const std::string end = "#\n\nUnit Buf g\n\n";
    // The time cannot be known in advance, so the fixed start and end are compared and cut off,
    // and what remains between them is checked by its shape.
    ASSERT_EQ(written.substr(0, start.size()), start);
    // The lengths are unsigned: with a shorter text the subtractions below would wrap round to
    // huge positions, so the test stops here.
    ASSERT_GE(written.size(), start.size() + end.size());
    EXPECT_EQ(written.substr(written.size() - end.size()), end);
    // "Mon Dec 14 06:07:32 2026\n": 24 characters and the line feed.
    const std::string time = written.substr(start.size(), written.size() - start.size() - end.size());
    // The fixed positions below exist only if the length is right, hence ASSERT. In the example
    // above, the colons of 06:07:32 stand at 13 and 16.
    ASSERT_EQ(time.size(), 25u) << time;
    EXPECT_EQ(time[3], ' ');
    EXPECT_EQ(time[7], ' ');
    EXPECT_EQ(time.substr(13, 1) + time.substr(16, 1), "::");
    EXPECT_EQ(time.back(), '\n');
}

// Writes the circuit next to a file that is already there; whatever happens,
// the folder holds nothing but the target afterwards.
class CircuitFileSaveTest : public CircuitFileWriterTest {
protected:
    CircuitFileSaveTest()
    {
        // The base class has already set a path of its own; it is replaced by the real target, so
        // that the circuit and the file being saved agree on the folder.
        target = folder.write("main.ctc", "old contents\n");
        root.set_file_path(target);
    }

    TempFolder folder;
    std::string target;
};

TEST_F(CircuitFileSaveTest, ReplacesTheFileWhole)
{
    add_part(root, "Buf", "g");
    CircuitFileWriter(&root).write(target, false);
    EXPECT_EQ(TempFolder::read(target), "Unit Buf g\n\n");
    // A helper file left beside the target would be counted as a second entry.
    EXPECT_EQ(folder.entry_count(), 1u);
}

TEST_F(CircuitFileSaveTest, FailureLeavesTheOldFile)
{
    const std::string missing = folder.file("no/such/folder/x.ctc");
    try {
        CircuitFileWriter(&root).write(missing, false);
        FAIL() << "no error";
    } catch (const Error& error) {
        // The text after the colon is the reason for the failure and is not compared. Searching
        // backwards from position 0 can match only at the very start, so this is a test for the
        // prefix.
        EXPECT_EQ(error.message.rfind("Cannot save file '" + missing + "': ", 0), 0u) << error.message;
    }
    // One entry also means that no folder named "no" was made on the way to the missing path.
    EXPECT_EQ(folder.entry_count(), 1u);
}

struct UnwritableCase {
    // The member reason is the message without its common start, which the loop puts in front. It
    // is a std::string because one row computes its text.
    const char* name;
    std::function<void(Circuit&)> build;
    std::string reason;
};

// What the reader would split, cut at a comment, read as another statement or
// as something else fails the save before the file is touched.
TEST_F(CircuitFileSaveTest, RefusesWhatWouldNotReadBack)
{
    // The messages quote the offending text in a form that is itself short and on one line: a
    // control character appears as \x0a, and a long name is cut to excerpt_characters - 1
    // characters plus an ellipsis, which is three bytes in UTF-8.
    const UnwritableCase cases[] = {
        {"blank in an instance name", [](Circuit& c) { add_part(c, "Buf", "g 1"); },
         "the instance name 'g 1' holds a blank, a control character, a double quote or '#'."},
        {"long name with a blank", [](Circuit& c) { add_part(c, "Buf", std::string(5000, 'g') + " 1"); },
         "the instance name '" + std::string(excerpt_characters - 1, 'g') +
             "\xe2\x80\xa6' holds a blank, a control character, a double quote or '#'."},
        {"line feed in a net name",
         [](Circuit& c) {
             c.create_port(1, PortDirection::Input, "a");
             // Written as it is, this name would put "Unit Buf evil" on a line of its own, and the
             // reader would take it for a statement.
             connect(c, "n", {"a"})->set_name("n\nUnit Buf evil");
         },
         "the net name 'n\\x0aUnit Buf evil' holds a blank, a control character, a double quote or '#'."},
        {"two nets of one name",
         [](Circuit& c) {
             c.create_port(1, PortDirection::Input, "a");
             c.create_port(1, PortDirection::Input, "b");
             connect(c, "n", {"a"});
             // The second net is made as m and renamed afterwards, so two separate nets end up
             // with the name n.
             c.rename_net(connect(c, "m", {"b"}), "n");
         },
         "two nets are named 'n'."},
        {"'#' in a metadata key", [](Circuit& c) { c.append_metadata("a#b", "v"); },
         "the metadata key 'a#b' holds a blank, a control character, a double quote or '#'."},
        {"quote in a metadata key", [](Circuit& c) { c.append_metadata("it's", "v"); },
         "the metadata key 'it's' holds a quote."},
        {"double quote in an import path", [](Circuit& c) { c.add_import_path("/opt/\"x\""); },
         "the import path '/opt/\"x\"' holds a control character or a double quote."},
        {"dot in an own port name", [](Circuit& c) { c.create_port(1, PortDirection::Input, "a.b"); },
         "the port name 'a.b' holds other characters than letters, digits and '=<>[]_'."},
        {"parenthesis in the name of a table part", [](Circuit& c) { add_part(c, "Buf", "g")->set_name("g(1"); },
         "the instance name 'g(1' holds '('."},
        {"comment sign in a parameter value", [](Circuit& c) { add_part(c, "Buf", "g(file=a#b)"); },
         "the parameters (file=a#b) of 'g' would not read back as written."},
        {"lone element of a sub-circuit array",
         [](Circuit& c) {
             // For an ordinary part such as Buf a lone element is written as gap[2](). For a
             // sub-circuit type that way out is refused, so s[1] without s[0] cannot be saved.
             declare_stage(c);
             add_part(c, "Stage", "s[1]");
         },
         "the instance 's[1]' of the sub-circuit type 'Stage' can only be written as part of a whole array s[N] of "
         "one type without parameters or comments."},
        {"line feed in a declaration path",
         [](Circuit& c) {
             declare_file(c, "alu", "alu.ctc\nUnit Buf evil");
             add_part(c, "alu", "u");
         },
         "the sub-circuit file path 'alu.ctc\\x0aUnit Buf evil' holds a control character or a double quote."},
    };
    for (const UnwritableCase& c : cases) {
        Circuit circuit("main.ctc", nullptr);
        circuit.set_file_path(target);
        // Building stands outside the try block, so an Error thrown here is not mistaken for the
        // refusal that write() has to give.
        c.build(circuit);
        try {
            CircuitFileWriter(&circuit).write(target, false);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.message, "Cannot save file '" + target + "': " + c.reason) << c.name;
        }
        // The rows share one target, and its old contents must outlast each refused save.
        EXPECT_EQ(TempFolder::read(target), "old contents\n") << c.name;
        EXPECT_EQ(folder.entry_count(), 1u) << c.name;
    }
}

// The reader's records of a written file name exactly the instances, ports
// and options of the circuit.
TEST_F(CircuitFileSaveTest, ReaderGetsBackWhatWasWritten)
{
    root.create_port(1, PortDirection::Output, "q")->ztr_off();
    // The value holds what could end a quoted text or a line too early: double quotes, a '#', a
    // backslash and a line feed.
    root.append_metadata("Note", "a \"b\" # c\\d\n");
    add_part(root, "Buf", "gap[0]");
    add_part(root, "Buf", "gap[2](delay=3)");
    add_part(root, "Buf", "row[0]");
    add_part(root, "Buf", "row[1]");
    add_part(root, "Buf", "p(file=\"my rom.bin\")");
    connect(root, "n", {"gap[2].y", "q"});
    CircuitFileWriter(&root).write(target, false);

    const CircuitSpec spec(target);
    std::vector<std::string> names;
    for (const UnitLine& unit : spec.units())
        names.insert(names.end(), unit.names.begin(), unit.names.end());
    // The order is that of the written file, not of the calls: p was added last but precedes the
    // array row. That array was folded to row[2] and is read back as two plain element names,
    // while the gap elements keep their parentheses.
    EXPECT_EQ(names, (std::vector<std::string>{"gap[0]()", "gap[2](delay=3)", "p(file=\"my rom.bin\")", "row[0]",
                                               "row[1]"}));
    ASSERT_EQ(spec.pins().size(), 1u);
    EXPECT_EQ(spec.pins().front().names, std::vector<std::string>{"q(ztr=off)"});
    ASSERT_EQ(spec.metadata().size(), 1u);
    EXPECT_EQ(spec.metadata().front().value, "a \"b\" # c\\d\n");
    ASSERT_EQ(spec.nets().size(), 1u);
    // A net refers to the instance by its bare name, so the parameter (delay=3) does not appear in
    // the port.
    EXPECT_EQ(spec.nets().front().ports, (std::vector<std::string>{"gap[2].y", "q"}));
}

} // namespace

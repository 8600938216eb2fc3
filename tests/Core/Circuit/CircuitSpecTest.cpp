/*
 * Writes small circuit files into a temporary folder, reads them with CircuitSpec and checks the
 * resulting tree of records or the exact error message. Reading happens in the constructor:
 * imported text joins the circuit that imports it, while Circuit statements make children. The
 * records carry the file and line they came from, and much of the checking is about these. Error
 * tests go through read_error, which turns a thrown Error into a string, and in_folder, which
 * fills the folder into the expected text. The last tests push the reader to its limits with very
 * long lines, deep nesting and long chains of files.
 */
#include "Support/TempFolder.h"
#include "Circuit/CircuitSpec.h"
#include "Error.h"
#include "Support/FileUtils.h"
#include "Support/ShortQuote.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Texts = std::vector<std::string>;

// "{dir}" in an expected text stands for the test's temporary folder.
static std::string in_folder(std::string text, const TempFolder& files)
{
    const std::string marker = "{dir}";
    // The search goes on from the start of the text just put in, so the loop ends only if the
    // folder path does not contain the marker itself.
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
        text.replace(at, marker.size(), files.path());
    return text;
}

// Gives the message of a failed read, or "no error", so that success and failure can both be
// compared as strings. Exceptions of other types pass through and fail the test.
static std::string read_error(const std::string& path)
{
    try {
        CircuitSpec spec(path);
    } catch (const Error& error) {
        return error.message;
    }
    return "no error";
}

static Texts names_of(const std::vector<UnitLine>& units)
{
    Texts names;
    // A statement can declare several names, so the records are flattened into one list in
    // statement order.
    for (const UnitLine& unit : units)
        names.insert(names.end(), unit.names.begin(), unit.names.end());
    return names;
}

static std::string numbered_lines_up_to(int last, const std::string& statement)
{
    std::string text = "Circuit X {\n";
    for (int line = 2; line <= 11; ++line)
        text += "Unit And a" + std::to_string(line) + "\n";
    text += "}\n";
    for (int line = 13; line < last; ++line)
        text += "\n";
    return text + statement + "\n";
}

TEST(CircuitSpec, EveryErrorNamesItsFileAndLine)
{
    struct Case {
        const char* name;
        // The other files are there to be reached from the first one by an Import or Circuit
        // statement.
        std::vector<std::pair<std::string, std::string>> files;  // the first one is read
        std::string message;
    };
    const Case cases[] = {
        {"unterminated", {{"t.ctc", "Unit And g1\n\nUnit And \"g2\n"}}, "Error in {dir}/t.ctc:3: Unterminated string."},
        {"single-quoted path unclosed",
         {{"t.ctc", "Import 'lib.ctc\n"}},
         "Error in {dir}/t.ctc:1: Syntax error in path specification statement."},
        {"unquoted ImportPath",
         {{"t.ctc", "ImportPath libs\n"}},
         "Error in {dir}/t.ctc:1: Syntax error in path specification statement."},
        {"unquoted MetaData",
         {{"t.ctc", "MetaData k v\n"}},
         "Error in {dir}/t.ctc:1: Syntax error in path specification statement."},
        {"file Circuit opened by a single quote",
         {{"t.ctc", "Circuit 'X \"a.ctc\"\n"}},
         "Error in {dir}/t.ctc:1: Syntax error in path specification statement."},
        {"keyword case", {{"t.ctc", "\nunit Inv a\n"}}, "Error in {dir}/t.ctc:2: Illegal keyword: 'unit'."},
        {"Circuit without field", {{"t.ctc", "Circuit X\n"}}, "Circuit syntax error in {dir}/t.ctc:1."},
        {"Circuit with other field",
         {{"t.ctc", "Circuit X (\n"}},
         "Unrecognized field following Circuit keyword in {dir}/t.ctc:1: '('"},
        {"closing brace with field",
         {{"t.ctc", "Circuit X {\n} x\n"}},
         "Unrecognized field following } keyword in {dir}/t.ctc:2: 'x'"},
        {"shared port",
         {{"t.ctc", "Net a u1.out u2.a\n# c\nNet b u3.a u1.out\n"}},
         "Error in line {dir}/t.ctc:1: net 'a' and net 'b' shares the pin 'u1.out'."},
        {"shared port: first pair in statement order",
         {{"t.ctc", "Net a p x1\nNet b r s\nNet c s x2\nNet d x3 p\n"}},
         "Error in line {dir}/t.ctc:1: net 'a' and net 'd' shares the pin 'p'."},
        {"shared port within one block only",
         {{"t.ctc", "Circuit X {\nNet a p q\n}\nNet b p q\nCircuit Y {\nNet c p r\nNet d r s\n}\n"}},
         "Error in line {dir}/t.ctc:6: net 'c' and net 'd' shares the pin 'r'."},
        {"line counting runs on after a block",
         {{"t.ctc", numbered_lines_up_to(30, "Unit Inv")}},
         "Error on line 30, in file {dir}/t.ctc: Unit takes at least 2 arguments: Unit <type> <name>"},
        {"record error in an imported file",
         {{"t.ctc", "Unit And a\nImport \"lib/p.ctc\"\n"}, {"lib/p.ctc", "\nPort Input 8x bus\n"}},
         "Error on line 2, in file {dir}/lib/p.ctc: port size must be a number. '8x' is not."},
        {"repeated port", {{"t.ctc", "Net n a a\n"}}, "Error in {dir}/t.ctc:1: Repeated port: 'a'."},
        {"array count too large",
         {{"t.ctc", "Unit Inv a[70000]\n"}},
         "Error on line 1, in file {dir}/t.ctc: array size must be a number from 0 to 65536, 'a[70000]' is not."},
        {"missing import", {{"t.ctc", "Import \"missing.ctc\"\n"}}, "Error: File not found: '{dir}/missing.ctc'."},
        {"import of a folder",
         {{"t.ctc", "Import \"lib\"\n"}, {"lib/x.ctc", ""}},
         "Error: File not found: '{dir}/lib'."},
        {"missing file declaration",
         {{"t.ctc", "Circuit A \"sub/a.ctc\"\n"}},
         "Error: File not found: '{dir}/sub/a.ctc'."},
        {"search uses only ImportPaths read before",
         {{"t.ctc", "Import \"x.ctc\"\nImportPath \"libs\"\n"}, {"libs/x.ctc", ""}},
         "Error: File not found: '{dir}/x.ctc'."},
        {"closing brace without block",
         {{"t.ctc", "Unit And a\n}\n"}},
         "Error in {dir}/t.ctc:2: '}' without an open Circuit block in this file."},
        {"block open at the end",
         {{"t.ctc", "Unit And a\nCircuit X {\nCircuit Y {\n}\n"}},
         "Error in {dir}/t.ctc:2: Circuit 'X' is not closed by '}' in this file."},
        {"block closed in an imported file",
         {{"t.ctc", "Circuit X {\nImport \"close.ctc\"\n"}, {"close.ctc", "\n}\n"}},
         "Error in {dir}/close.ctc:2: '}' without an open Circuit block in this file."},
        {"block left open by an imported file",
         {{"t.ctc", "Import \"open.ctc\"\n}\n"}, {"open.ctc", "Circuit X {\n"}},
         "Error in {dir}/open.ctc:1: Circuit 'X' is not closed by '}' in this file."},
        {"closing brace in a declared file",
         {{"t.ctc", "Circuit X \"x.ctc\"\n"}, {"x.ctc", "}\n"}},
         "Error in {dir}/x.ctc:1: '}' without an open Circuit block in this file."},
        {"file imports itself",
         {{"t.ctc", "Unit And a\nImport \"t.ctc\"\n"}},
         "Error in {dir}/t.ctc:2: '{dir}/t.ctc' includes itself: it is already being read."},
        {"file imports itself through another",
         {{"t.ctc", "Import \"lib/a.ctc\"\n"}, {"lib/a.ctc", "Import \"../t.ctc\"\n"}},
         "Error in {dir}/lib/a.ctc:1: '{dir}/lib/../t.ctc' includes itself: it is already being read."},
        {"file declares itself inside a block",
         {{"t.ctc", "Circuit X \"x.ctc\"\n"}, {"x.ctc", "Circuit Y {\nCircuit T \"t.ctc\"\n}\n"}},
         "Error in {dir}/x.ctc:2: '{dir}/t.ctc' includes itself: it is already being read."},
    };
    for (const Case& c : cases) {
        // A new folder for each row keeps its files from being found by the next, which matters to
        // the rows that expect a file to be missing.
        const TempFolder files;
        for (const auto& [relative, text] : c.files)
            files.write(relative, text);
        // The folder is put into the expected message here because its path is not known when the
        // table is built.
        EXPECT_EQ(read_error(files.file(c.files.front().first)), in_folder(c.message, files)) << c.name;
    }
}

TEST(CircuitSpec, MissingRootOrFolderIsFileNotFound)
{
    const TempFolder files;
    EXPECT_EQ(read_error(files.file("none.ctc")), in_folder("Error: File not found: '{dir}/none.ctc'.", files));
    // A folder exists on disk but is no file to read, so it gets the same message as a missing
    // path.
    EXPECT_EQ(read_error(files.path()), in_folder("Error: File not found: '{dir}'.", files));
    // A long path is quoted by its end, which names the missing file.
    const std::string long_path = files.file(std::string(300, 'd') + "/none.ctc");
    EXPECT_EQ(short_quote_fault(read_error(long_path), "Error: File not found: '", long_path, KeptEnd::end), "");
}

TEST(CircuitSpec, CommentsGoToStatementsOrBecomeBlocks)
{
    // An empty line turns the comment before it into a block, but the line of three blanks does
    // not, so "block one" and "still block one" stay together. A unit takes both the comment above
    // it and the one behind it. The text around the first MetaData becomes a block instead of
    // staying with the record, while the bare '#' above the second stays with it. The bare '#'
    // above Circuit X passes over the whole block and reaches Port d. A comment after the last
    // statement is lost.
    const std::string text = "#\n"
                             "# File generated at now\n"
                             "#\n"
                             "\n"
                             "# above unit\n"
                             "Unit And g1 g2   # trailing\n"
                             "# block one\n"
                             "   \n"
                             "# still block one\n"
                             "\n"
                             "# loose\n"
                             "MetaData k \"v\"  # md\n"
                             "#\n"
                             "MetaData k \"w\"\n"
                             "#\n"
                             "Circuit X {\n"
                             "   # inner\n"
                             "   Pin Input a\n"
                             "   # inner block\n"
                             "\n"
                             "}\n"
                             "Port Input 8 d\n"
                             "# dropped at the end\n";
    std::string crlf;
    // The same text with CR LF line ends has to give the same records: the carriage return must
    // not show up in a comment, nor keep an empty line from ending one.
    for (const char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

    for (const std::string& variant : {text, crlf}) {
        const TempFolder files;
        const CircuitSpec spec(files.write("t.ctc", variant));
        const char* which = variant == text ? "LF" : "CRLF";
        EXPECT_EQ(spec.comment_blocks(),
                  (Texts{"\nFile generated at now\n\n", "block one\nstill block one\n", "loose\nmd\n"}))
            << which;
        // The size checks are ASSERTs because the lines after them index into the lists.
        ASSERT_EQ(spec.units().size(), 1u) << which;
        EXPECT_EQ(spec.units()[0].comment_text(), "above unit\ntrailing\n") << which;
        ASSERT_EQ(spec.metadata().size(), 2u) << which;
        EXPECT_EQ(spec.metadata()[0].comment_text(), "") << which;
        EXPECT_EQ(spec.metadata()[1].comment_text(), "\n") << which;
        ASSERT_EQ(spec.children().size(), 1u) << which;
        const CircuitSpec& inner = *spec.children()[0];
        ASSERT_EQ(inner.pins().size(), 1u) << which;
        EXPECT_EQ(inner.pins()[0].comment_text(), "inner\n") << which;
        EXPECT_EQ(inner.comment_blocks(), Texts{"inner block\n"}) << which;
        ASSERT_EQ(spec.ports().size(), 1u) << which;
        EXPECT_EQ(spec.ports()[0].comment_text(), "\n") << which;
    }
}

TEST(CircuitSpec, PendingCommentCarriesAcrossAnImport)
{
    const TempFolder files;
    // The comment is the last line of the file and has no line feed, so it is still waiting for a
    // statement when the import ends.
    files.write("lib/a.ctc", "Unit Or o\n# tail");
    // After the first import the waiting comment goes to Unit And g on the next line. After the
    // second the next statement is a Circuit, which takes no comment, so the text becomes a block
    // of the outer circuit. Importing one file twice in a row is allowed, since the first reading
    // is over by then.
    const CircuitSpec spec(files.write("t.ctc", "Import \"lib/a.ctc\"\n"
                                                "Unit And g\n"
                                                "Import \"lib/a.ctc\"\n"
                                                "Circuit X {\n"
                                                "}\n"));
    ASSERT_EQ(spec.units().size(), 3u);
    EXPECT_EQ(spec.units()[0].comment_text(), "");
    EXPECT_EQ(spec.units()[1].comment_text(), "tail\n");
    EXPECT_EQ(spec.units()[2].comment_text(), "");
    EXPECT_EQ(spec.comment_blocks(), Texts{"tail\n"});
}

TEST(CircuitSpec, ReadsImportsDeclarationsAndBlocksIntoATree)
{
    const TempFolder files;
    const std::string absolute = files.write("elsewhere/abs.ctc", "Unit Buf b1\n");
    // The Import stands inside the Part block, so pin a of pins.ctc becomes a pin of Part and not
    // of the circuit that imports parts.ctc.
    files.write("proj/lib/parts.ctc", "Unit Xor x1\n"
                                      "Circuit Part {\n"
                                      "Import \"pins.ctc\"\n"
                                      "Pin Input b\n"
                                      "}\n");
    files.write("proj/lib/pins.ctc", "Pin Input a\n");
    files.write("proj/lib/alu.ctc", "Import \"gates.ctc\"\n"
                                    "Port Output 4 s\n"
                                    "Circuit Half {\n"
                                    "Unit Xor hx\n"
                                    "}\n");
    files.write("proj/lib/gates.ctc", "Unit Nand n1\n");
    files.write("proj/libs/found.ctc", "Unit Nor f1\n");
    // The numbers at the right are the line numbers the records have to carry; moving a line here
    // changes the expectations below.
    const std::string main = files.write("proj/main.ctc", "ImportPath \"libs\"\n"              // 1
                                                          "Unit And g1\n"                      // 2
                                                          "Import \"lib/parts.ctc\"\n"         // 3
                                                          "Circuit Alu \"lib/alu.ctc\"\n"      // 4
                                                          "Import \"nowhere/found.ctc\"\n"     // 5
                                                          "Circuit Local {\n"                  // 6
                                                          "   ImportPath \"/no/such/dir\"\n"   // 7
                                                          "   Unit Or o1\n"                    // 8
                                                          "   Circuit Deep {\n"                // 9
                                                          "      Unit Inv i1\n"                // 10
                                                          "      Net n i1.a i1.b\n"            // 11
                                                          "   }\n"                             // 12
                                                          "   Net n o1.a o1.b\n"               // 13
                                                          "}\n"                                // 14
                                                          "Import \"" + absolute + "\"\n"      // 15
                                                          "Unit Inv last\n");                  // 16
    const CircuitSpec spec(main);

    EXPECT_EQ(spec.get_name(), main);
    EXPECT_EQ(spec.get_file_path(), main);
    EXPECT_FALSE(spec.is_nested());
    EXPECT_EQ(spec.get_parent(), nullptr);
    // The ImportPath inside the Local block is listed with the root, so blocks share the list of
    // their file.
    EXPECT_EQ(spec.import_paths(), (Texts{"libs", "/no/such/dir"}));
    EXPECT_EQ(names_of(spec.units()), (Texts{"g1", "x1", "f1", "b1", "last"}));
    const std::vector<UnitLine>& units = spec.units();
    EXPECT_EQ(units[0].file_path, main);
    EXPECT_EQ(units[0].line_number, 2);
    EXPECT_EQ(units[1].file_path, files.file("proj/lib/parts.ctc"));
    EXPECT_EQ(units[1].line_number, 1);
    // There is no folder nowhere; the text comes from libs/found.ctc by way of the ImportPath. The
    // record still carries the path the Import statement stands for, not the place where the file
    // was found.
    EXPECT_EQ(units[2].file_path, files.file("proj/nowhere/found.ctc"));
    EXPECT_EQ(units[3].file_path, absolute);
    EXPECT_EQ(units[4].file_path, main);
    EXPECT_EQ(units[4].line_number, 16);

    ASSERT_EQ(spec.children().size(), 3u);
    const CircuitSpec& part = *spec.children()[0];
    EXPECT_EQ(part.get_name(), "Part");
    EXPECT_TRUE(part.is_nested());
    // A block has the file path of the circuit it belongs to, here main, although its text stands
    // in parts.ctc. The single records name the file they were really read from, as the pins below
    // show.
    EXPECT_EQ(part.get_file_path(), main);
    ASSERT_EQ(part.pins().size(), 2u);
    EXPECT_EQ(part.pins()[0].file_path, files.file("proj/lib/pins.ctc"));
    EXPECT_EQ(part.pins()[0].line_number, 1);
    EXPECT_EQ(part.pins()[1].file_path, files.file("proj/lib/parts.ctc"));
    EXPECT_EQ(part.pins()[1].line_number, 4);

    const CircuitSpec& alu = *spec.children()[1];
    EXPECT_EQ(alu.get_name(), "Alu");
    EXPECT_FALSE(alu.is_nested());
    // A declared file keeps its path as written in the statement, relative to the file that
    // declares it, while its records carry the full path.
    EXPECT_EQ(alu.get_file_path(), "lib/alu.ctc");
    EXPECT_EQ(alu.get_parent(), &spec);
    EXPECT_EQ(names_of(alu.units()), Texts{"n1"});
    EXPECT_EQ(alu.units()[0].file_path, files.file("proj/lib/gates.ctc"));
    ASSERT_EQ(alu.ports().size(), 1u);
    EXPECT_EQ(alu.ports()[0].file_path, files.file("proj/lib/alu.ctc"));
    EXPECT_EQ(alu.ports()[0].line_number, 2);
    ASSERT_EQ(alu.children().size(), 1u);
    // Half is a block inside alu.ctc and takes over the path of Alu, unchanged and still relative.
    EXPECT_EQ(alu.children()[0]->get_file_path(), "lib/alu.ctc");
    EXPECT_EQ(alu.children()[0]->units()[0].line_number, 4);
    // The paths belong to the circuit whose file states them: the entry "libs" of the root is not
    // listed in the declared circuit.
    EXPECT_TRUE(alu.import_paths().empty());

    const CircuitSpec& local = *spec.children()[2];
    EXPECT_TRUE(local.is_nested());
    EXPECT_EQ(names_of(local.units()), Texts{"o1"});
    EXPECT_EQ(local.units()[0].line_number, 8);
    // Deep has a net n as well. Each block holds its own nets, so the two neither clash nor add
    // up.
    ASSERT_EQ(local.nets().size(), 1u);
    EXPECT_EQ(local.nets()[0].line_number, 13);
    ASSERT_EQ(local.children().size(), 1u);
    const CircuitSpec& deep = *local.children()[0];
    EXPECT_EQ(deep.get_name(), "Deep");
    EXPECT_EQ(deep.get_parent(), &local);
    EXPECT_EQ(deep.get_file_path(), main);
    EXPECT_EQ(deep.units()[0].line_number, 10);
    EXPECT_EQ(deep.nets()[0].ports, (Texts{"i1.a", "i1.b"}));
}

TEST(CircuitSpec, ImportPathsAreSearchedInOrderByFileName)
{
    const TempFolder files;
    // The folder one has no x.ctc, so the search goes on to two and stops there; three would match
    // too but comes later. Each file has a unit of its own name, which tells which file was read.
    files.write("one/other.ctc", "Unit And wrong\n");
    files.write("two/x.ctc", "Unit And from_two\n");
    files.write("three/x.ctc", "Unit And from_three\n");
    const CircuitSpec spec(files.write("t.ctc", "ImportPath \"one\"\n"
                                                "ImportPath \"two\"\n"
                                                "ImportPath \"three\"\n"
                                                "Import \"sub/x.ctc\"\n"));
    EXPECT_EQ(names_of(spec.units()), Texts{"from_two"});
    // The search drops "sub/" and looks for x.ctc alone, but the record keeps the path beside the
    // importing file.
    EXPECT_EQ(spec.units()[0].file_path, files.file("sub/x.ctc"));
}

// A file read from a substitute keeps the name it has where it is declared;
// what it names itself is found beside the substitute, whose name the
// records carry for their messages. A file gone from disk is read from its
// substitute all the same.
TEST(CircuitSpec, ASubstituteIsReadInPlaceOfTheFileItStandsFor)
{
    const TempFolder files;
    files.write("lib/cell.ctc", "Unit And on_disk\n");
    // Both deep.ctc and this text lie in keep, while lib has no deep.ctc. The read therefore
    // succeeds only if the relative path starts from the folder of the substitute.
    const std::string snapshot = files.write("keep/.temp.3.cell.ctc", "Circuit Deep \"deep.ctc\"\nUnit And kept\n");
    files.write("keep/deep.ctc", "Unit Or beside_the_substitute\n");
    const std::string gone = files.write("keep/.temp.1.gone.ctc", "Unit Xor of_the_gone_file\n");
    const std::string main = files.write("main.ctc", "Circuit Cell \"lib/cell.ctc\"\nCircuit Gone \"lib/gone.ctc\"\n");

    // The table maps the identity of a declared file to the path to read in its place. The file
    // lib/gone.ctc is not written anywhere in this test, so its entry also covers a path with
    // nothing on disk.
    const CircuitSpec spec(main, {{file_identity(files.file("lib/cell.ctc")), snapshot},
                                  {file_identity(files.file("lib/gone.ctc")), gone}});
    ASSERT_EQ(spec.children().size(), 2u);
    const CircuitSpec& cell = *spec.children()[0];
    EXPECT_EQ(cell.get_file_path(), "lib/cell.ctc");
    EXPECT_EQ(cell.substitute_path(), snapshot);
    EXPECT_EQ(names_of(cell.units()), Texts{"kept"});
    EXPECT_EQ(cell.units()[0].file_path, snapshot);
    ASSERT_EQ(cell.children().size(), 1u);
    EXPECT_EQ(names_of(cell.children()[0]->units()), Texts{"beside_the_substitute"});
    EXPECT_EQ(names_of(spec.children()[1]->units()), Texts{"of_the_gone_file"});

    // Without a table the same declaration reads the file on disk, and substitute_path stays
    // empty.
    const CircuitSpec plain(files.write("plain.ctc", "Circuit Cell \"lib/cell.ctc\"\n"));
    EXPECT_EQ(names_of(plain.children()[0]->units()), Texts{"on_disk"});
    EXPECT_EQ(plain.children()[0]->substitute_path(), "");

    // Where each text was read from, for a caller that looks for substitutes
    // of its own.
    EXPECT_EQ(cell.read_path(), snapshot);
    // These paths are compared by identity, so the test does not depend on how the reader spells
    // them; only the path of the substitute has to come back exactly as it was passed in.
    EXPECT_EQ(file_identity(cell.children()[0]->read_path()), file_identity(files.file("keep/deep.ctc")));
    EXPECT_EQ(file_identity(plain.children()[0]->read_path()), file_identity(files.file("lib/cell.ctc")));
    EXPECT_EQ(file_identity(plain.read_path()), file_identity(files.file("plain.ctc")));
}

TEST(CircuitSpec, MetaDataValuesUndoTheWritersEscapes)
{
    const TempFolder files;
    // After C++ has undone its own escapes, the first value stands in the file as C:\\work\\x.clt
    // and is read as C:\work\x.clt. Single quotes work like double ones and know the same escapes:
    // \x41 gives A. A '#' inside the quotes belongs to the value; the one behind them starts a
    // comment.
    const CircuitSpec spec(files.write("t.ctc", "MetaData path \"C:\\\\work\\\\x.clt\"\n"
                                                "MetaData quote \"say \\\"hi\\\" # not a comment\"   # real\n"
                                                "MetaData ctl 'a\\tb\\x41'\n"));
    ASSERT_EQ(spec.metadata().size(), 3u);
    EXPECT_EQ(spec.metadata()[0].key, "path");
    EXPECT_EQ(spec.metadata()[0].value, "C:\\work\\x.clt");
    EXPECT_EQ(spec.metadata()[1].value, "say \"hi\" # not a comment");
    EXPECT_EQ(spec.metadata()[2].value, "a\tbA");
    EXPECT_EQ(spec.comment_blocks(), Texts{"real\n"});
}

TEST(CircuitSpec, QuotesKeepBlanksAndHashesInOneToken)
{
    const TempFolder files;
    const CircuitSpec spec(files.write("t.ctc", "Unit Const c(value=\"a # b\") d\n"));
    // The quotes protect the blanks and the '#' although they open in the middle of a token, and
    // they stay part of the name. In a MetaData value the outer quotes are taken off.
    EXPECT_EQ(names_of(spec.units()), (Texts{"c(value=\"a # b\")", "d"}));
    EXPECT_TRUE(spec.comment_blocks().empty());
}

TEST(CircuitSpec, VeryLongLinesAreRead)
{
    const TempFolder files;
    // The unit line comes to just over three million characters, so neither a line buffer of fixed
    // size nor a matcher that recurses for each character would get through it.
    const std::string name(2'000'000, 'n');
    const std::string value(1'000'000, 'v');
    const CircuitSpec spec(files.write("t.ctc", "Unit And " + name + " # " + value + "\n"
                                                "MetaData k \"" + value + "\"\n"));
    EXPECT_EQ(names_of(spec.units()), Texts{name});
    EXPECT_EQ(spec.units()[0].comment_text(), value + "\n");
    EXPECT_EQ(spec.metadata()[0].value, value);
}

TEST(CircuitSpec, SetNameRenamesTheSpec)
{
    const TempFolder files;
    CircuitSpec spec(files.write("t.ctc", "Unit And a\n"));
    // Until now the name was the path of the file. Renaming changes the name alone; the path has
    // to stay, since it says where the circuit came from.
    spec.set_name("Sub");
    EXPECT_EQ(spec.get_name(), "Sub");
    EXPECT_EQ(spec.get_file_path(), files.file("t.ctc"));
}

TEST(CircuitSpec, DeeplyNestedBlocksAreReadAndFreed)
{
    // The depth is chosen so that one stack frame for each level would be too many, both while
    // reading and while destroying the tree.
    const int depth = 300000;
    std::string text;
    for (int level = 0; level < depth; ++level)
        text += "Circuit C {\n";
    text += "Unit And innermost\n";
    for (int level = 0; level < depth; ++level)
        text += "}\n";
    const TempFolder files;
    {
        // The spec lives in a scope of its own, so the whole tree is freed at the closing brace,
        // before the second read begins.
        const CircuitSpec spec(files.write("deep.ctc", text));
        const CircuitSpec* innermost = &spec;
        // The walk down is a loop for the same reason: a recursive helper could run out of stack
        // in the test itself.
        while (!innermost->children().empty())
            innermost = innermost->children().front().get();
        EXPECT_EQ(names_of(innermost->units()), Texts{"innermost"});
        EXPECT_EQ(innermost->units()[0].line_number, depth + 1);
    }
    text.resize(text.size() - 2);
    EXPECT_EQ(read_error(files.write("open.ctc", text)),
              in_folder("Error in {dir}/open.ctc:1: Circuit 'C' is not closed by '}' in this file.", files));
}

// A chain of files is read a file at a time, each a level of recursion: past
// its limit, the statement that would open the next file is refused, before
// the stack can run out and before that file is read (here it is no circuit
// file at all).
TEST(CircuitSpec, ChainsOfFilesStopAtTheirLimitBeforeTheNextFileIsRead)
{
    struct Case {
        const char* statement; // names the next file, "%d" its number
        std::string message;
    };
    // The two limits report differently: an import names the file and line of the statement that
    // goes too far, while a declaration names the path of the refused file as written, without
    // folder or line.
    const Case cases[] = {
        {"Import \"f%d.ctc\"\n", "Error in {dir}/f100.ctc:1: '{dir}/f101.ctc' is imported more than 100 files deep."},
        {"Circuit L%d \"f%d.ctc\"\n", "Error in f101.ctc: Circuit 'L101' is nested more than 100 levels deep."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const TempFolder files;
        // Puts the number in place of each "%d" in the statement; the Circuit form has two of
        // them.
        const auto naming = [&](int next) {
            std::string text;
            for (const char* at = c.statement; *at; ++at) {
                const bool number = at[0] == '%' && at[1] == 'd';
                text += number ? std::to_string(next) : std::string(1, *at);
                // Steps over the 'd', while the loop itself steps over the '%'.
                at += number ? 1 : 0;
            }
            return text;
        };
        // Files f0 to f99 each name the next one, so f100 is reached by 100 steps from the root.
        // That is exactly the limit and must still be read without an error.
        for (int file = 0; file < 100; ++file) {
            // Appended rather than concatenated: g++ 12 misreads a literal
            // put in front of a temporary string as an overlapping copy.
            std::string name = "f";
            name += std::to_string(file);
            files.write(name + ".ctc", naming(file + 1));
        }
        files.write("f100.ctc", "Unit And last\n");
        EXPECT_EQ(read_error(files.file("f0.ctc")), "no error");

        // Now f100 names a further file, one step past the limit.
        files.write("f100.ctc", naming(101));
        // Reading this text would give an error of its own. Since the message about the limit is
        // expected instead, the refusal has to come before the file is read.
        files.write("f101.ctc", "not a circuit\n");
        EXPECT_EQ(read_error(files.file("f0.ctc")), in_folder(c.message, files));
    }
}

/*
 * Sends circuit files through the whole chain: text is written to a temporary folder, parsed into
 * a CircuitSpec, built into a Circuit and turned back into text by CircuitFileWriter. Text in the
 * writer's layout has to return unchanged, and free-form text has to settle after one pass. The
 * last two tests follow references to other files, once when the circuit is saved in another
 * folder and once when a declaration arrives through an Import.
 */
#include "Circuit/CircuitFileWriter.h"

#include "Circuit/CircuitSpec.h"
#include "Core/Circuit/CircuitTestParts.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Files read into live circuits and written back.
class CircuitFileRoundTripTest : public testing::Test {
protected:
    // Reads the file and builds its circuit; the spec lives as long as the test.
    std::unique_ptr<Circuit> read(const std::string& path)
    {
        // Each spec is held by its own pointer, so its address stays the same when the vector
        // grows and earlier circuits are not affected by a later read.
        specs.push_back(std::make_unique<CircuitSpec>(path));
        auto circuit = std::make_unique<Circuit>(specs.back()->get_name(), nullptr);
        circuit->build_from_spec(specs.back().get());
        return circuit;
    }

    // The circuit returned by read is a temporary that lives to the end of the statement, which is
    // long enough for the writer to produce the text.
    std::string rewrite(const std::string& name, const std::string& contents)
    {
        return CircuitFileWriter(read(folder.write(name, contents)).get()).text(false);
    }

    TestPartTypes types;
    TempFolder folder;
    std::vector<std::unique_ptr<CircuitSpec>> specs;
};

struct RoundTripCase {
    const char* name;
    const char* text;
};

// A file in the writer's own layout comes back byte for byte.
TEST_F(CircuitFileRoundTripTest, WrittenFilesReadBackToTheSameText)
{
    // The second case refers to this file by a relative path, so it must be in the folder before
    // that case is read.
    folder.write("lib/alu.ctc", "Pin Input a\nPin Output y\n\nUnit Buf g\n\nNet n1 a g.a\nNet n2 g.y y\n\n");
    // The sections have a fixed order: metadata, free comments, import paths or declarations,
    // pins, ports, units, nets. A comment directly above an entry belongs to it, while one
    // followed by a blank line stands free. "r[2]" stands for the two parts r[0] and r[1], which
    // the net n_a addresses one by one, whereas gap[0] and gap[2] leave out an index and keep
    // separate lines.
    const RoundTripCase cases[] = {
        {"every section",
         "MetaData Author \"me\"\n"
         "MetaData Layout \"C:\\\\work\\\\x.clt\"\n"
         "MetaData Layout \"two\\nlines \\\"quoted\\\" # not a comment\"\n"
         "\n"
         "# a free comment\n"
         "# of two lines\n"
         "\n"
         "ImportPath \"lib\"\n"
         "\n"
         "# clock input\n"
         "Pin Input clk\n"
         "Pin Input a b\n"
         "Pin Output q(ztr=off) y\n"
         "\n"
         "Port Input 4 f\n"
         "# data out\n"
         "Port Output 8 d\n"
         "Port Output 8 e bus(ztr=off)\n"
         "\n"
         "# the slow one\n"
         "Unit Buf slow(delay=9)\n"
         "Unit Buf gap[0]()\n"
         "Unit Buf gap[2](delay=3)\n"
         "# a row\n"
         "Unit Buf row[2]\n"
         "Unit And2 x r[2]\n"
         "Unit Buf g1 g2(delay=7)\n"
         "\n"
         "# clocked\n"
         "Net n_clk clk g1.a\n"
         "Net n_a a x.a r[0].a r[1].a\n"
         "Net n_q g1.y q\n"
         "\n"},
        {"declarations inline and by file",
         "Circuit Stage {\n"
         "   MetaData Kind \"stage\"\n"
         "\n"
         "   # inside the block\n"
         "\n"
         "   Pin Input a\n"
         "   Pin Output y\n"
         "\n"
         "   Unit Buf g\n"
         "\n"
         "   Net in a g.a\n"
         "   Net out g.y y\n"
         "\n"
         "}\n"
         "Circuit alu \"lib/alu.ctc\"\n"
         "\n"
         "Pin Input in\n"
         "Pin Output out\n"
         "\n"
         "Unit Stage s1 s2\n"
         "Unit alu u1\n"
         "\n"
         "Net n_in in s1.a\n"
         "Net n_mid s1.y s2.a\n"
         "Net n_alu s2.y u1.a\n"
         "Net n_out u1.y out\n"
         "\n"},
    };
    for (const RoundTripCase& c : cases) {
        // An Error would end the whole test at the first bad case. Caught here, it is reported
        // with the case's name and the loop goes on.
        try {
            EXPECT_EQ(rewrite("main.ctc", c.text), c.text) << c.name;
        } catch (const Error& error) {
            ADD_FAILURE() << c.name << ": " << error.message;
        }
    }
}

// Any file the reader accepts is written in the writer's layout, which then
// reads back to the same text.
TEST_F(CircuitFileRoundTripTest, FreeFormFilesSettleAfterOneWrite)
{
    // The input mixes sections, spacing and quote styles. After one write the trailing comment
    // stands above its unit, the lonely one is a free comment, single quotes have become double
    // ones, and the declaration that no unit uses is gone.
    const std::string first = rewrite("free.ctc", "Unit Buf r[3]   # trailing comment\n"
                                                  "Pin Input a\n"
                                                  "Net n a r[0].a   r[1].a\n"
                                                  "# lonely comment\n"
                                                  "\n"
                                                  "Unit   Buf b\tc(delay=5)\n"
                                                  "MetaData k 'single quoted'\n"
                                                  "Circuit Unused {\n"
                                                  "}\n");
    EXPECT_EQ(first, "MetaData k \"single quoted\"\n"
                     "\n"
                     "# lonely comment\n"
                     "\n"
                     "Pin Input a\n"
                     "\n"
                     "# trailing comment\n"
                     "Unit Buf r[3]\n"
                     "Unit Buf b c\n"
                     "\n"
                     "Net n a r[0].a r[1].a\n"
                     "\n");
    // The output of the first pass must be a fixed point: reading and writing it again changes
    // nothing.
    EXPECT_EQ(rewrite("second.ctc", first), first);
}

// Save As into another folder: the imported sub-circuit is found from the new
// place, and the parts inside it find their data files beside its file.
TEST_F(CircuitFileRoundTripTest, SaveAsKeepsImportedSubcircuitsImported)
{
    folder.write("proj/lib/alu.ctc", "Pin Input a\n\nUnit Buf g\n\nNet n a g.a\n\n");
    const std::string source = folder.write("proj/main.ctc", "Circuit alu \"lib/alu.ctc\"\n\nUnit alu u1\n\n");
    std::unique_ptr<Circuit> root = read(source);
    const Circuit* u1 = dynamic_cast<const Circuit*>(root->find_component("u1"));
    ASSERT_NE(u1, nullptr);
    // The data file is looked for beside alu.ctc, in proj/lib, and not beside main.ctc.
    EXPECT_EQ(u1->resolve_data_file("roms\\basic.bin"), folder.file("proj/lib/roms/basic.bin"));

    const std::string target = folder.file("other/copy.ctc");
    // Makes the folder "other" exist before the circuit is written into it.
    folder.write("other/placeholder", "");
    // Renaming the import comes before the new path is set, since the old path says where
    // "lib/alu.ctc" really lies.
    root->rebase_declaration_paths(target);
    root->set_file_path(target);
    CircuitFileWriter(root.get()).write(target, false);
    EXPECT_EQ(TempFolder::read(target), "Circuit alu \"../proj/lib/alu.ctc\"\n\nUnit alu u1\n\n");

    // Reading the copy shows that the new reference leads to the real file, as g can only come
    // from there. The resolved path is the folder joined with the reference, and its ".." step is
    // left in place.
    std::unique_ptr<Circuit> copy = read(target);
    const Circuit* copied = dynamic_cast<const Circuit*>(copy->find_component("u1"));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->find_component("g"), nullptr);
    EXPECT_EQ(copied->resolve_data_file("rom.bin"), folder.file("other/../proj/lib/rom.bin"));
}

// The first two fields say where the files are placed, import_text is what main.ctc writes in its
// Import, and declared is the path to alu.ctc as seen from main.ctc.
struct ImportedDeclarationCase {
    const char* defs_file;
    const char* alu_file;
    const char* import_text;
    const char* declared;
};

// A file declaration read through an Import from another folder names its
// file relative to the file that imports it, so the built circuit finds it
// and the saved file reads back.
TEST_F(CircuitFileRoundTripTest, DeclarationsReadThroughAnImportKeepTheirFile)
{
    // defs.ctc names "alu.ctc" as lying beside itself. Read from proj/main.ctc through
    // "sub/defs.ctc", that becomes "sub/alu.ctc"; in the second row the way leads out of proj, so
    // the "../shared/" of the import is carried over.
    const ImportedDeclarationCase cases[] = {
        {"proj/sub/defs.ctc", "proj/sub/alu.ctc", "sub/defs.ctc", "sub/alu.ctc"},
        {"shared/defs.ctc", "shared/alu.ctc", "../shared/defs.ctc", "../shared/alu.ctc"},
    };
    for (const ImportedDeclarationCase& c : cases) {
        folder.write(c.alu_file, "Pin Input a\n\nUnit Buf g\n\nNet n a g.a\n\n");
        folder.write(c.defs_file, "Circuit alu \"alu.ctc\"\n");
        const std::string main =
            folder.write("proj/main.ctc", "Import \"" + std::string(c.import_text) + "\"\nUnit alu u1\n");
        std::unique_ptr<Circuit> root = read(main);
        const Circuit* u1 = dynamic_cast<const Circuit*>(root->find_component("u1"));
        ASSERT_NE(u1, nullptr) << c.import_text;
        EXPECT_EQ(u1->get_resolved_file_path(), folder.file("proj/") + c.declared) << c.import_text;

        // The saved file has no Import line. The declaration is written straight into main.ctc
        // with the adjusted path, so the file must be readable without going through defs.ctc.
        CircuitFileWriter(root.get()).write(main, false);
        EXPECT_EQ(TempFolder::read(main), "Circuit alu \"" + std::string(c.declared) + "\"\n\nUnit alu u1\n\n");
        EXPECT_NE(read(main)->find_component("u1"), nullptr) << c.import_text;
    }
}

} // namespace

/*
 * Checks how circuits in a hierarchy find the file they belong to and turn relative names into
 * paths. FileTree builds a root with an imported sub-circuit, a local one, and a circuit nested in
 * the imported one. The tests ask these circuits for their file, resolve data files from them, and
 * rename the imports for a new location of the root file, looking at both the live circuits and
 * the written text.
 */
#include "Circuit/CircuitFileWriter.h"
#include "Core/Circuit/CircuitTestParts.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A root file that declares "Sub" in its own file and the local "Block",
// with an instance of each; the instance of Sub holds a local "Inner".
struct FileTree {
    // The order matters: root receives a copy of each declaration, so Sub needs its path, its own
    // declaration of Inner and the instance in1 before it is added. The instances s1 and b1 can be
    // made only after that. The local circuits end with the constructor, and the tree works on the
    // copies.
    FileTree(const std::string& root_path, const std::string& sub_path)
    {
        root.set_file_path(root_path);
        Circuit inner("Inner", "Inner", nullptr);
        Circuit sub_declaration("Sub", "Sub", nullptr);
        sub_declaration.set_file_path(sub_path);
        sub_declaration.add_declaration_copy(&inner);
        add_part(sub_declaration, "Inner", "in1");
        root.add_declaration_copy(&sub_declaration);
        Circuit block("Block", "Block", nullptr);
        root.add_declaration_copy(&block);
        sub = dynamic_cast<Circuit*>(add_part(root, "Sub", "s1"));
        local = dynamic_cast<Circuit*>(add_part(root, "Block", "b1"));
        inside_sub = dynamic_cast<Circuit*>(sub->find_component("in1"));
    }

    Circuit root{"top", nullptr};
    // These point at circuits inside root and are valid as long as it is. inside_sub is the
    // deepest of the three, so tests assert on it before using it.
    Circuit* sub = nullptr;
    Circuit* local = nullptr;
    Circuit* inside_sub = nullptr;
};

class CircuitFilePathsTest : public testing::Test {
protected:
    TestPartTypes types;
};

TEST_F(CircuitFilePathsTest, FileCircuitsAndKinds)
{
    // A circuit belongs to the nearest circuit, itself included, that has a file of its own. Block
    // has none and falls to root, Inner falls to Sub. The root is neither a local nor an external
    // sub-circuit.
    FileTree tree("C:/w/top.ctc", "lib/sub.ctc");
    ASSERT_NE(tree.inside_sub, nullptr);
    EXPECT_EQ(tree.root.get_file_circuit(), &tree.root);
    EXPECT_EQ(tree.local->get_file_circuit(), &tree.root);
    EXPECT_EQ(tree.inside_sub->get_file_circuit(), tree.sub);
    EXPECT_EQ(tree.inside_sub->get_enclosing_file_circuit(), tree.sub);
    EXPECT_TRUE(tree.sub->is_external_subcircuit());
    EXPECT_FALSE(tree.sub->is_local_subcircuit());
    EXPECT_TRUE(tree.local->is_local_subcircuit());
    EXPECT_FALSE(tree.local->is_external_subcircuit());
    EXPECT_FALSE(tree.root.is_local_subcircuit());
    EXPECT_FALSE(tree.local->is_inside_external_definition());
    EXPECT_TRUE(tree.inside_sub->is_inside_external_definition());
    EXPECT_FALSE(tree.root.is_inside_external_definition());
    EXPECT_EQ(tree.local->resolve_relative_path(""), "C:/w");
}

// The first three fields are the input; the rest are the expected file of Sub, the data file as
// seen from inside Sub, and the same name as seen from the local Block.
struct ResolveCase {
    const char* root_path;
    const char* sub_path;
    const char* data_name;
    const char* sub_file;
    const char* data_in_sub;
    const char* data_in_root;
};

// Files named inside an imported sub-circuit lie beside its file, which lies
// relative to the file that imports it; absolute paths stand as they are.
TEST_F(CircuitFilePathsTest, ResolvesFilesBesideTheFileHoldingTheCircuit)
{
    // In the first row, "lib/sub.ctc" is joined to "C:/w", so "rom.bin" becomes "C:/w/lib/rom.bin"
    // from inside Sub and "C:/w/rom.bin" from Block. Backslashes in a data name come out as
    // forward slashes, and a root file directly under "/" must not lead to a double slash.
    const ResolveCase cases[] = {
        {"C:/w/top.ctc", "lib/sub.ctc", "rom.bin", "C:/w/lib/sub.ctc", "C:/w/lib/rom.bin", "C:/w/rom.bin"},
        {"top.ctc", "lib/sub.ctc", "rom.bin", "lib/sub.ctc", "lib/rom.bin", "rom.bin"},
        {"/w/top.ctc", "sub.ctc", "roms\\basic.bin", "/w/sub.ctc", "/w/roms/basic.bin", "/w/roms/basic.bin"},
        {"/w/top.ctc", "/opt/lib/sub.ctc", "rom.bin", "/opt/lib/sub.ctc", "/opt/lib/rom.bin", "/w/rom.bin"},
        {"/w/top.ctc", "lib/sub.ctc", "/data/rom.bin", "/w/lib/sub.ctc", "/data/rom.bin", "/data/rom.bin"},
        {"/top.ctc", "lib/sub.ctc", "rom.bin", "/lib/sub.ctc", "/lib/rom.bin", "/rom.bin"},
    };
    for (const ResolveCase& c : cases) {
        FileTree tree(c.root_path, c.sub_path);
        const std::string name = std::string(c.root_path) + " + " + c.sub_path;
        ASSERT_NE(tree.inside_sub, nullptr) << name;
        EXPECT_EQ(tree.sub->get_resolved_file_path(), c.sub_file) << name;
        EXPECT_EQ(tree.inside_sub->get_resolved_file_path(), c.sub_file) << name;
        EXPECT_EQ(tree.local->get_resolved_file_path(), c.root_path) << name;
        EXPECT_EQ(tree.inside_sub->resolve_data_file(c.data_name), c.data_in_sub) << name;
        EXPECT_EQ(tree.local->resolve_data_file(c.data_name), c.data_in_root) << name;
    }
}

struct RebaseCase {
    const char* name;
    std::string root_path;
    std::string sub_path;
    std::string new_path;
    std::string expected;
};

// Save As: an imported sub-circuit stays imported from the same file, now
// named relative to the new file's directory.
TEST_F(CircuitFilePathsTest, RebasesImportedPathsOntoTheNewDirectory)
{
    // generic_string uses forward slashes on every platform, as the expected paths do. The last
    // row needs this directory because a relative root path counts from it.
    const std::string cwd = std::filesystem::current_path().generic_string();
    // For the sibling folder, the import lies at /home/u/proj/lib/alu.ctc, and from /home/u/other
    // that is one step up and then down: "../proj/lib/alu.ctc". In the row without a relative
    // form, the new directory has the same path as the imported file, so the full path is written.
    const RebaseCase cases[] = {
        {"sibling folder", "/home/u/proj/main.ctc", "lib/alu.ctc", "/home/u/other/main.ctc", "../proj/lib/alu.ctc"},
        {"deeper folder", "/home/u/proj/main.ctc", "lib/alu.ctc", "/home/u/proj/deeper/x.ctc", "../lib/alu.ctc"},
        {"same folder", "/home/u/proj/main.ctc", "lib/alu.ctc", "/home/u/proj/copy.ctc", "lib/alu.ctc"},
        {"absolute path", "/home/u/proj/main.ctc", "/opt/lib/alu.ctc", "/home/u/x.ctc", "../../opt/lib/alu.ctc"},
        {"path climbing out", "/home/u/proj/main.ctc", "../shared/alu.ctc", "/home/u/main.ctc", "shared/alu.ctc"},
        {"no relative form", "/home/u/proj/main.ctc", "lib/alu.ctc", "/home/u/proj/lib/alu.ctc/x.ctc",
         "/home/u/proj/lib/alu.ctc"},
        {"relative file paths", "proj/main.ctc", "lib/alu.ctc", cwd + "/other/main.ctc", "../proj/lib/alu.ctc"},
    };
    for (const RebaseCase& c : cases) {
        FileTree tree(c.root_path, c.sub_path);
        // This has to run while the root still has its old path, which is needed to locate the
        // imported file. It updates the declaration and the existing instance alike, and leaves
        // Block without a file.
        tree.root.rebase_declaration_paths(c.new_path);
        EXPECT_EQ(tree.root.find_declaration("Sub")->get_file_path(), c.expected) << c.name;
        EXPECT_EQ(tree.sub->get_file_path(), c.expected) << c.name;
        EXPECT_EQ(tree.root.find_declaration("Block")->get_file_path(), "") << c.name;

        tree.root.set_file_path(c.new_path);
        const std::string written = CircuitFileWriter(&tree.root).text(false);
        EXPECT_NE(written.find("Circuit Sub \"" + c.expected + "\"\n"), std::string::npos) << c.name << written;
    }
}

} // namespace

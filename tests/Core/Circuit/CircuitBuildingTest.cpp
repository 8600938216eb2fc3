/*
 * Builds circuits from text files written into a temporary folder and checks the resulting ports,
 * parts, declarations, comments and paths, or the exact message when a file is refused. The tests
 * go through build(), which reads the file into a CircuitSpec and lets a fresh root Circuit build
 * itself from it; build_error() wraps that call and turns a thrown Error into its text. Where
 * delays matter, the root is then run in the EventSimulator, a single shared instance that has to
 * be deleted before one is created for another circuit.
 */
#include "Circuit/CircuitSpec.h"
#include "Core/Circuit/CircuitTestParts.h"
#include "Support/HierarchyLevels.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

class CircuitBuildingTest : public testing::Test {
protected:
    // The simulator outlives the test body, so it is dropped here and the next test starts without
    // one made for a circuit that is already freed.
    ~CircuitBuildingTest() override { EventSimulator::delete_instance(); }

    // A root built from the file as the programs build it; the spec is freed
    // before the circuit is handed out.
    std::unique_ptr<Circuit> build(const std::string& path)
    {
        const CircuitSpec spec(path);
        // Owned by a unique_ptr from the start: when build_from_spec() throws, as it does in the
        // refusal tests, the half-built root is freed on the way out.
        auto root = std::make_unique<Circuit>(spec.get_name(), nullptr);
        root->build_from_spec(&spec);
        return root;
    }

    // The message with which a file of these contents is refused. A file that builds gives "no
    // error", which then fails the caller's comparison as ordinary text; an exception of another
    // type than Error passes through to the test framework.
    std::string build_error(const std::string& contents)
    {
        // Each call overwrites the same file, so the expected messages can name one path,
        // folder.file("bad.ctc"), before it has been written.
        const std::string path = folder.write("bad.ctc", contents);
        try {
            build(path);
        } catch (const Error& error) {
            return error.message;
        }
        return "no error";
    }

    // Members are destroyed after the destructor's body has run, so both are still there while the
    // simulator is deleted.
    TestPartTypes types;
    TempFolder folder;
};

// One file that uses nearly each kind of record together: a declaration written inline, pins, two
// instances from one Unit line, nets, comments, a metadata key given twice and import paths.
TEST_F(CircuitBuildingTest, BuildsAHierarchyFromAFile)
{
    const std::string path = folder.write("top.ctc", "# A two-stage chain\n"
                                                     "\n"
                                                     "Circuit Stage {\n"
                                                     "Pin Input a\n"
                                                     "Pin Output y\n"
                                                     "Unit Buf g\n"
                                                     "Net in a g.a\n"
                                                     "Net out g.y y\n"
                                                     "}\n"
                                                     "Pin Input in\n"
                                                     "Pin Output out\n"
                                                     "# the first stage\n"
                                                     "Unit Stage s1 s2\n"
                                                     "# between the stages\n"
                                                     "Net mid s1.y s2.a\n"
                                                     "Net n_in in s1.a\n"
                                                     "Net n_out s2.y out\n"
                                                     "MetaData k \"1\"\n"
                                                     "MetaData k \"2\"\n"
                                                     "ImportPath \"" +
                                                         folder.path() + "/lib\"\n"
                                                                         "ImportPath \"/elsewhere/lib\"\n");
    const auto root = build(path);

    EXPECT_EQ(root->get_name(), path);
    EXPECT_EQ(root->get_file_path(), path);
    Circuit* declaration = root->find_declaration("Stage");
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(declaration->get_name(), "Stage");
    EXPECT_EQ(declaration->get_parent(), root.get());
    EXPECT_EQ(declaration->get_file_path(), path) << "recorded while building; the spec is gone";
    // A path set by hand covers the one recorded while building, and clearing it brings the
    // recorded one back: "own.ctc" first, then the path of the top file again.
    declaration->set_file_path("own.ctc");
    EXPECT_EQ(declaration->get_file_path(), "own.ctc");
    declaration->clear_file_path();
    EXPECT_EQ(declaration->get_file_path(), path);

    // A comment directly above a record goes to what that record makes. "Unit Stage s1 s2" makes
    // two parts from one line, and only the first of them gets the text.
    EXPECT_EQ(root->find_component("s1")->comment_text(), "the first stage\n");
    EXPECT_EQ(root->find_component("s2")->comment_text(), "");
    EXPECT_EQ(root->find_net_by_path("mid")->comment_text(), "between the stages\n");
    EXPECT_NE(root->find_pin("in"), nullptr);
    EXPECT_NE(root->find_port_by_path("s2.g.y"), nullptr);
    // For a repeated key get_metadata() answers with the first value, and get_metadata_values()
    // with all of them in file order.
    EXPECT_EQ(root->get_metadata("k"), "1");
    EXPECT_EQ(root->get_metadata_values("k"), (std::vector<std::string>{"1", "2"}));
    // The path below the file's own folder comes back relative to it, as "lib", while the one
    // outside stays absolute. "./" is there although no record names it.
    EXPECT_EQ(root->get_import_paths(), (std::set<std::string>{"./", "/elsewhere/lib", "lib"}));
    // The comment cut off from the records by a blank line is the circuit's own; the two others
    // went to s1 and mid and are not counted here.
    ASSERT_EQ(root->comment_count(), 1u);
    EXPECT_EQ(root->get_comment(0)->text(), "A two-stage chain\n");

    EventSimulator* simulator = EventSimulator::create(root.get());
    simulator->reset(100);
    // The rise at 10 passes the buffers of s1 and s2, 5 each, so "out" still reads u at 19 and
    // turns H at 20.
    root->find_port("in")->set_value(Value('H', 1), 10);
    simulator->run_until(100);
    EXPECT_EQ(root->find_port("out")->get_value(19).to_string(), "u");
    EXPECT_EQ(root->find_port("out")->get_value(20).to_string(), "H");
}

// A declaration whose body lies in another file. Unlike one written inline, which reports the file
// it stands in, it keeps the path just as the record spells it, not resolved against the folder,
// and its instances report the same path.
TEST_F(CircuitBuildingTest, ImportedDeclarationKeepsItsFilePath)
{
    // The imported file holds only the body, without a "Circuit Sub {" line around it: the name
    // comes from the record that imports it.
    folder.write("lib/sub.ctc", "Pin Input a\n"
                                "Pin Output y\n"
                                "Unit Buf g\n"
                                "Net in a g.a\n"
                                "Net out g.y y\n");
    const auto root = build(folder.write("top.ctc", "Circuit Sub \"lib/sub.ctc\"\n"
                                                    "Unit Sub s\n"));
    Circuit* declaration = root->find_declaration("Sub");
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(declaration->get_file_path(), "lib/sub.ctc");
    auto* instance = dynamic_cast<Circuit*>(root->find_component("s"));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->get_file_path(), "lib/sub.ctc");
    EXPECT_EQ(instance->get_type(), "Sub");
    EXPECT_NE(instance->find_component("g"), nullptr);
}

// "Pin" makes a port together with a pin, "Port" takes a width first and makes ports alone. ztr is
// on unless the options turn it off, and brackets as in bus[3] belong to the name.
TEST_F(CircuitBuildingTest, PortOptions)
{
    const auto root = build(folder.write("ports.ctc", "Pin Output q(ztr=off)\n"
                                                      "Port Output 4 r bus[3]\n"));
    EXPECT_FALSE(root->find_port("q")->get_ztr());
    EXPECT_NE(root->find_pin("q"), nullptr);
    EXPECT_TRUE(root->find_port("r")->get_ztr());
    EXPECT_EQ(root->find_port("r")->width(), 4);
    EXPECT_EQ(root->find_pin("r"), nullptr);
    EXPECT_NE(root->find_port("bus[3]"), nullptr);

    struct Case {
        const char* token;
        const char* name;
        const char* options;
    };
    // A token that is no valid name with optional options gives an empty name and leaves the
    // options empty, which is how the caller learns of the refusal: an unclosed or empty bracket,
    // options without a name, a '-' in the name, a blank among the options, or text after the
    // closing bracket.
    const Case cases[] = {
        {"q(ztr=off)", "q", "(ztr=off)"}, {"a[3]", "a[3]", ""}, {"x(a=1.5/2#%:+-)", "x", "(a=1.5/2#%:+-)"},
        {"x(", "", ""},                   {"x()", "", ""},      {"(a=1)", "", ""},
        {"a-b", "", ""},                  {"x(a b)", "", ""},   {"x(a=1)y", "", ""},
    };
    for (const Case& c : cases) {
        // Fresh for each token, so options left by one case cannot hide that the next one set
        // none.
        ParaMap options;
        EXPECT_EQ(Circuit::split_port_spec(c.token, options), c.name) << c.token;
        EXPECT_EQ(options.to_text(), c.options) << c.token;
    }
}

// The whole message is compared, with the line number where it has one. For a duplicate that is
// the line of the second record, the one refused, not of the first.
TEST_F(CircuitBuildingTest, RefusesBadRecords)
{
    const std::string file = folder.file("bad.ctc");
    struct Case {
        const char* contents;
        std::string message;
    };
    // Options are split off before names are compared, so a(ztr=off) clashes with a. Widths are
    // tried just outside the range on both sides, and with twenty digits, more than a 64-bit
    // integer holds: that too must be reported as out of range with its digits intact, not wrap
    // into an accepted width.
    const Case cases[] = {
        {"Unit Nothing x1\n", "Error at " + file + ":1: Component type not found: 'Nothing'."},
        {"Port Input 8 a b\nPort Input 1 a\n", "Error in " + file + ":2: pin/port name duplication 'a'."},
        {"Port Input 8 a\nPin Output a(ztr=off)\n", "Error in " + file + ":2: pin/port name duplication 'a'."},
        {"Pin Input q(ztr=off)\n", "Invalid Port ztr usage: the ztr can only be used in Outputs."},
        {"Pin Input a-b\n", "Error in " + file + ":1: invalid port name 'a-b'."},
        {"Pin Sideways p\n", "Unsupported pin direction 'Sideways' on line 1."},
        {"Port Input 300 a\n", "Error in " + file + ":1: port size '300' is out of range (1 to 255)."},
        {"Port Input 0 a\n", "Error in " + file + ":1: port size '0' is out of range (1 to 255)."},
        {"Port Input 99999999999999999999 a\n",
         "Error in " + file + ":1: port size '99999999999999999999' is out of range (1 to 255)."},
        {"Unit Buf u1\nUnit Buf u1\n", "Error in " + file + ":2: Duplicated component instance name: 'u1'."},
        {"Unit Buf u1\nNet n u1.y u2.a\n", "Error at " + file + ":2: Port not found: 'u2.a'."},
        {"Circuit And2 {\n}\n", "Error: Circuit name 'And2' (within '" + file + "') identical to a component."},
        {"Circuit S {\n}\nCircuit S {\n}\n", "Error: Duplicated sub-circuits 'S' within circuit '" + file + "'."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build_error(c.contents), c.message) << c.contents;
}

// Each level of a hierarchy is a level of recursion when the circuit is built
// and freed: a depth the stack cannot take is refused before building it.
TEST_F(CircuitBuildingTest, RefusesDeclarationsNestedBeyondAHundredLevels)
{
    // Opens all circuits before closing any, each inside the one before: depth 2 gives C1 holding
    // C2, followed by two closing braces.
    const auto nested = [](int depth) {
        std::string text;
        for (int level = 1; level <= depth; ++level)
            text += "Circuit C" + std::to_string(level) + " {\n";
        for (int level = 0; level < depth; ++level)
            text += "}\n";
        return text;
    };
    // The limit itself is still allowed. The root returned is dropped at once, so freeing a
    // hierarchy of this depth is tried as well.
    EXPECT_NO_THROW(build(folder.write("deep.ctc", nested(100))));
    EXPECT_EQ(build_error(nested(101)), "Error in " + folder.file("bad.ctc") +
                                            ": Circuit 'C101' is nested more than 100 levels deep.");
    // Far beyond the limit the message still names C101, the first level too deep, so the refusal
    // does not wait for the innermost one.
    EXPECT_EQ(build_error(nested(100000)), "Error in " + folder.file("bad.ctc") +
                                               ": Circuit 'C101' is nested more than 100 levels deep.");
}

// Each level declares the next from a file of its own and uses it `uses`
// times, each use beside one buffer: "in" reaches "out" through a buffer per
// level. Every circuit made is counted, in use or kept by a declaration: a
// level costs its own parts, and those of its declaration once, however deep
// it lies, where a copy of a level used to copy every declaration below it
// again (a one-use chain of 12 levels made 8,000 circuits), and a declaration
// used to hold a whole copy of every level below it.
TEST_F(CircuitBuildingTest, EachLevelIsBuiltOncePerUse)
{
    const auto write_level = [&](int level, int levels, int uses) {
        folder.write(hierarchy_level_file(level), hierarchy_level_text(level, levels, uses, {"Buf", "a", "y"}));
    };
    // Walks what each circuit owns rather than its components, since declarations are owned too
    // but are not listed as components. It is a std::function because the lambda has to call
    // itself.
    const std::function<int(const Circuit&)> circuits_made = [&](const Circuit& circuit) {
        int count = 0;
        for (std::size_t i = 0; i < circuit.get_owned_components().size(); ++i)
            if (const auto* made = dynamic_cast<const Circuit*>(circuit.get_owned_components().at(i)))
                count += 1 + circuits_made(*made);
        return count;
    };
    struct Case {
        int levels;
        int uses;
        int circuits;
        // The last level is one buffer, and each level above is `uses` times the length below plus
        // one. Used twice, six levels give 1, 4, 10, 22, 46, 94 and 190; used once, twelve levels
        // give 13.
        int buffers_in_series;
    };
    // Each level once per use in the design (n, or 2 + 4 + ... + 2^n), each
    // declaration once (n), and in every declaration but the last a stand-in
    // per use of the level below (n - 1, or 2(n - 1)).
    const Case cases[] = {{12, 1, 12 + 12 + 11, 13}, {6, 2, 126 + 6 + 10, 190}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.levels << " levels used " << c.uses << " times");
        // One file more than there are levels, because level 0 is the root itself.
        for (int level = 0; level <= c.levels; ++level)
            write_level(level, c.levels, c.uses);
        const auto root = build(folder.file("l0.ctc"));
        EXPECT_EQ(circuits_made(*root), c.circuits);

        // On the second pass the simulator still belongs to the first case's root, which was freed
        // at the end of that pass.
        EventSimulator::delete_instance();
        EventSimulator* simulator = EventSimulator::create(root.get());
        // 10 + 5 * 13 = 75 for the first case and 10 + 5 * 190 = 960 for the second; the run goes
        // 10 further so that the rise lies inside it.
        const int rise = 10 + 5 * c.buffers_in_series;
        simulator->reset(rise + 10);
        root->find_port("a")->set_value(Value('H', 1), 10);
        simulator->run_until(rise + 10);
        EXPECT_EQ(root->find_port("y")->get_value(rise - 1).to_string(), "u");
        EXPECT_EQ(root->find_port("y")->get_value(rise).to_string(), "H");
    }
}

}

/*
 * Builds a small tree, Root with one Stage sub-circuit around a buffer, and checks that values,
 * lookups, log sinks and warnings work across its levels. The fixture registers the part types and
 * wires the tree; the tests that need simulated time create the simulator, reset it, set the
 * root's input and run. The others work on the tree's structure alone. The last test, without the
 * fixture, checks a new circuit's defaults and ancestry.
 */
#include "Core/Circuit/CircuitTestParts.h"
#include "Support/CapturedOutput.h"

#include <gtest/gtest.h>

namespace {

// Root: own ports "in" (Input) and "out" (Output); the sub-circuit "sub" of
// type Stage (a buffer "g" of 5 ns between its ports a and y); nets
// in -> sub.a ("n_in") and sub.y -> out ("n_out").
class CircuitHierarchyTest : public testing::Test {
protected:
    // Order matters: the ports and the Stage declaration must exist before the parts and nets that
    // name them, since connect looks each port up by its path.
    CircuitHierarchyTest()
    {
        root.create_port(1, PortDirection::Input, "in");
        root.create_port(1, PortDirection::Output, "out");
        declare_stage(root);
        sub = dynamic_cast<Circuit*>(add_part(root, "Stage", "sub"));
        connect(root, "n_in", {"in", "sub.a"});
        connect(root, "n_out", {"sub.y", "out"});
    }
    // The body runs before the members are destroyed, so the simulator, which was given a pointer
    // to root, goes while root still exists.
    ~CircuitHierarchyTest() override { EventSimulator::delete_instance(); }

    // Declared before root so that, as members are destroyed in reverse order, the types stay
    // registered until root is gone.
    TestPartTypes types;
    Circuit root{"Root", nullptr};
    Circuit* sub = nullptr;
};

// The input turns H at 10 and the 5 ns buffer answers at 15; crossing into or out of the
// sub-circuit must add no time of its own.
TEST_F(CircuitHierarchyTest, ValuesCrossBoundariesInTheSameTimeStep)
{
    EventSimulator* simulator = EventSimulator::create(&root);
    simulator->reset(100);
    root.find_port("in")->set_value(Value('H', 1), 10);
    simulator->run_until(100);

    struct Probe {
        const char* what;
        Value value;
        char expected;
    };
    const Net* inner_in = root.find_net_by_path("sub.in");
    const Net* inner_out = root.find_net_by_path("sub.out");
    ASSERT_NE(inner_in, nullptr);
    ASSERT_NE(inner_out, nullptr);
    const auto net_value = [&](const char* path, int t) { return root.find_net_by_path(path)->value_at(t); };
    // Net changes are probed at their time and one step earlier (10 and 9, 15 and 14), which
    // catches a change that comes too early as well as one that comes late.
    const Probe probes[] = {
        {"root net n_in at 10", net_value("n_in", 10), 'H'},
        {"root net n_in at 9", net_value("n_in", 9), 'u'},
        {"sub inside net at 10", inner_in->value_at(10), 'H'},
        {"sub inside net at 9", inner_in->value_at(9), 'u'},
        {"gate output net at 15", inner_out->value_at(15), 'H'},
        {"gate output net at 14", inner_out->value_at(14), 'u'},
        {"root net n_out at 15", net_value("n_out", 15), 'H'},
        {"root net n_out at 14", net_value("n_out", 14), 'u'},
        {"root port out at 15", root.find_port("out")->get_value(15), 'H'},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(probe.value.to_string(), std::string(1, probe.expected)) << probe.what;
}

TEST_F(CircuitHierarchyTest, ResetClearsEveryHistoryBelow)
{
    EventSimulator* simulator = EventSimulator::create(&root);
    simulator->reset(100);
    root.find_port("in")->set_value(Value('H', 1), 10);
    simulator->run_until(100);
    const std::vector<const ValueHistory*> histories = {
        root.find_net_by_path("n_in"), root.find_net_by_path("sub.out"), root.find_port("in"),
        root.find_port_by_path("sub.g.y")};
    // Without entries before the reset, finding none afterwards would prove nothing.
    for (const ValueHistory* history : histories)
        ASSERT_GT(history->size(), 0u);

    simulator->reset(100);
    for (const ValueHistory* history : histories)
        EXPECT_EQ(history->size(), 0u);
}

TEST_F(CircuitHierarchyTest, DumpListsTheTreeThroughTheTraceLog)
{
    CapturedTraces traces;
    root.dump(true);
    const std::string text = traces.text();
    // The texts stop at 0x because the address behind it can differ between runs.
    for (const char* expected : {"Circuit: 'Root' / 'Circuit' (0x", "Components [1]:", "[0]: 'Stage' : 'sub'  (0x",
                                 "Circuit: 'sub' / 'Stage' (0x", "Declarations [1]:", "[0]: 'Stage' 'Stage'  (0x",
                                 "Ports [2]:", "Nets [2]:"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST_F(CircuitHierarchyTest, FindsByDottedPath)
{
    Component* gate = sub->find_component("g");
    ASSERT_NE(gate, nullptr);

    struct PortCase {
        const char* path;
        Port* expected;
    };
    // A path starts at the root's own level and names every step: a alone finds nothing, though
    // sub has such a port. Empty steps and steps below a gate give null too.
    const PortCase ports[] = {
        {"in", root.find_port("in")},
        {"sub.a", sub->find_port("a")},
        {"sub.g.a", gate->find_port("a")},
        {"a", nullptr},
        {"g.a", nullptr},
        {"sub.g.x.a", nullptr},
        {"sub..a", nullptr},
        {"sub.", nullptr},
        {"nothing.a", nullptr},
    };
    for (const PortCase& c : ports)
        EXPECT_EQ(root.find_port_by_path(c.path), c.expected) << c.path;

    struct ComponentCase {
        const char* path;
        Component* expected;
    };
    const ComponentCase components[] = {
        {"sub", sub}, {"sub.g", gate}, {"g", nullptr}, {"sub.g.a", nullptr}, {"", nullptr},
    };
    for (const ComponentCase& c : components)
        EXPECT_EQ(root.find_component_by_path(c.path), c.expected) << c.path;

    // Two null results would compare equal, so the next line rules that out.
    EXPECT_EQ(root.find_net_by_path("sub.in"), sub->find_net_by_path("in"));
    EXPECT_NE(root.find_net_by_path("sub.in"), nullptr);
    EXPECT_EQ(root.find_net_by_path("sub.g.in"), nullptr) << "a gate holds no nets";
    EXPECT_EQ(root.find_net_by_path("in"), nullptr);
    EXPECT_TRUE(root.has_net_by_path("n_out"));
}

TEST_F(CircuitHierarchyTest, SameNamedNetsFindTheLatest)
{
    Net* first = root.find_net_by_path("n_in");
    Net* second = root.find_net_by_path("n_out");
    root.rename_net(second, "n_in");
    EXPECT_EQ(root.find_net_by_path("n_in"), second);
    EXPECT_NE(first, second);
}

TEST_F(CircuitHierarchyTest, ReversePaths)
{
    Component* gate = sub->find_component("g");
    Circuit elsewhere("Elsewhere", nullptr);
    Port* stray = elsewhere.create_port(1, PortDirection::Input, "stray");
    Net* inner = sub->find_net_by_path("in");

    struct Case {
        const char* what;
        std::string actual;
        const char* expected;
    };
    const Case cases[] = {
        {"own port", root.port_path(root.find_port("out")), "out"},
        {"sub-circuit port", root.port_path(sub->find_port("a")), "sub.a"},
        {"port two levels down", root.port_path(gate->find_port("y")), "sub.g.y"},
        {"stray port", root.port_path(stray), ""},
        {"own net", root.net_path(root.find_net_by_path("n_in")), "n_in"},
        {"inner net", root.net_path(inner), "sub.in"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;

    using Names = std::vector<std::string>;
    EXPECT_EQ(root.get_path_to(sub), Names{"sub"});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(root.get_path_to(gate), (Names{"sub", "g"}));
    // The root's name is left out of paths to parts below it; only the path to the root itself
    // holds it, while the root's instance path is empty.
    EXPECT_EQ(root.get_path_to(&root), Names{"Root"});
    EXPECT_EQ(root.get_path_to(&elsewhere), Names{});
    EXPECT_EQ(root.get_instance_path(), Names{});
    EXPECT_EQ(sub->get_instance_path(), Names{"sub"});
}

TEST_F(CircuitHierarchyTest, LogSinkIsFoundAtTheRoot)
{
    LineLog root_log;
    LineLog sub_log;
    Component* gate = sub->find_component("g");
    EXPECT_EQ(gate->log_sink(), nullptr);
    // The sink nearest the root wins: sub's serves while the root has none, and once the root has
    // one, even sub's own is passed over.
    sub->set_log_sink(&sub_log);
    EXPECT_EQ(gate->log_sink(), &sub_log) << "the root has none";
    root.set_log_sink(&root_log);
    EXPECT_EQ(gate->log_sink(), &root_log);
    EXPECT_EQ(sub->log_sink(), &root_log);
}

TEST_F(CircuitHierarchyTest, WarnsAboutUnconnectedInputsDownTheHierarchy)
{
    LineLog log;
    root.set_log_sink(&log);
    add_part(*sub, "And2", "h");
    add_part(root, "Buf", "u1");
    add_part(root, "Stage", "sub2");
    // Leaves the root's input without a net, yet sub.a stays on n_in and so draws no warning, even
    // with no driver there.
    root.find_net_by_path("n_in")->remove_port(root.find_port("in"));

    root.warn_unconnected_inputs();
    // Parts inside sub come first, then the root's in the order they were added; the name after
    // "in" is the circuit that holds the part.
    const std::vector<std::string> expected = {
        "[h(And2) in sub | WARNING] Input port 'a' of component 'And2'/'h' is not connected.",
        "[h(And2) in sub | WARNING] Input port 'b' of component 'And2'/'h' is not connected.",
        "[u1(Buf) in Root | WARNING] Input port 'a' of component 'Buf'/'u1' is not connected.",
        "[sub2(Stage) in Root | WARNING] Input port 'a' of component 'Stage'/'sub2' is not connected.",
    };
    EXPECT_EQ(log.lines, expected) << "the root's own ports are not examined";
}

TEST(CircuitTest, NewCircuit)
{
    Circuit circuit("Top", nullptr);
    EXPECT_EQ(circuit.get_type(), "Circuit");
    EXPECT_EQ(circuit.get_import_paths(), std::set<std::string>{"./"});
    EXPECT_TRUE(circuit.is_root());
    EXPECT_EQ(circuit.get_file_path(), "");
    EXPECT_TRUE(circuit.parameter_names().empty());

    // The leading SN is dropped from the type. Declared after its parent, chip is also destroyed
    // before it.
    Circuit chip("SN74x273", "u1", &circuit);
    EXPECT_EQ(chip.get_type(), "74x273");
    EXPECT_FALSE(chip.is_root());
    // The second argument is the candidate ancestor of the first.
    EXPECT_TRUE(Circuit::is_same_or_ancestor(&chip, &circuit));
    EXPECT_TRUE(Circuit::is_same_or_ancestor(&chip, &chip));
    EXPECT_FALSE(Circuit::is_same_or_ancestor(&circuit, &chip));
}

}

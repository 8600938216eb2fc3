/*
 * Checks how a circuit keeps one declaration per sub-circuit type, makes its instances from it,
 * and spreads an edit to them. refresh_declaration() takes an edited circuit, puts a copy of it in
 * place of the declaration and rebuilds the other instances of the type under their old names and
 * connections. The tests compare pointers to tell a rebuilt object from a kept one, and wiring()
 * before and after to show that the structure is the same. rise_time_at_out() shows which delay is
 * in effect: 10 plus that of both stages, so 20 with the usual 5, and 50 with 20.
 */
#include "Core/Circuit/CircuitTestParts.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A root "Root" with own ports in and out and two Stage instances in a chain:
// in -> s1 -> s2 -> out, each stage a 5 ns buffer.
class CircuitDeclarationsTest : public testing::Test {
protected:
    CircuitDeclarationsTest() { build_two_stages(root); }
    // The body runs before the members are destroyed, so the simulator is gone before root is.
    ~CircuitDeclarationsTest() override { EventSimulator::delete_instance(); }

    // Takes the circuit as an argument so that a test can build the same chain in one that is not
    // the fixture's root. The order counts: an instance is made from the declaration, and
    // connect() looks up ports by paths such as "s1.a", which exist only once the instance does.
    static void build_two_stages(Circuit& circuit)
    {
        circuit.create_port(1, PortDirection::Input, "in");
        circuit.create_port(1, PortDirection::Output, "out");
        declare_stage(circuit);
        add_part(circuit, "Stage", "s1");
        add_part(circuit, "Stage", "s2");
        connect(circuit, "n_in", {"in", "s1.a"});
        connect(circuit, "mid", {"s1.y", "s2.a"});
        connect(circuit, "n_out", {"s2.y", "out"});
    }

    // The time at which "out" first reads H after "in" rises at 10.
    static int rise_time_at_out(Circuit& circuit)
    {
        // A simulator left from an earlier measurement may belong to another circuit, so each call
        // starts with a new one.
        EventSimulator::delete_instance();
        EventSimulator* simulator = EventSimulator::create(&circuit);
        simulator->reset(200);
        circuit.find_port("in")->set_value(Value('H', 1), 10);
        simulator->run_until(200);
        // Ports keep their past values, so the first H can be searched for after the run has
        // ended. When "out" does not rise by 200 the result is -1, which no expectation in these
        // tests accepts.
        for (int t = 0; t <= 200; ++t) {
            if (circuit.find_port("out")->get_value(t).to_string() == "H")
                return t;
        }
        return -1;
    }

    // Every net with the dotted paths of its ports in the net's order, as seen
    // from the circuit: the order its file lists them in.
    static std::vector<std::string> wiring(const Circuit& circuit)
    {
        // A line looks like "n_in: in s1.a". The paths are relative to the circuit given, so two
        // circuits of the same structure give equal lists although they share no object.
        std::vector<std::string> lines;
        for (const Net* net : circuit.get_nets()) {
            std::string line = net->get_name() + ":";
            for (const Port* port : net->get_ports()) {
                line += ' ';
                line += circuit.port_path(port);
            }
            lines.push_back(line);
        }
        return lines;
    }

    // Keeps the order of the list, so a comparison also notices parts that have changed places.
    static std::vector<std::string> names(const std::vector<Component*>& parts)
    {
        std::vector<std::string> found;
        for (const Component* part : parts)
            found.push_back(part->get_name());
        return found;
    }

    TestPartTypes types;
    // Declared after types, hence built after it and destroyed before it.
    Circuit root{"Root", nullptr};
};

TEST_F(CircuitDeclarationsTest, DeclarationsAreUniquePerType)
{
    // Another circuit of type "Stage", and an empty one: the type alone decides, not whether the
    // contents match.
    Circuit other_stage("Stage", "Stage", nullptr);
    try {
        root.add_declaration_copy(&other_stage);
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.message, "Ooops, already has that type pf declaration 'Stage'");
    }
    // The refused copy has left nothing behind. The declaration is a child of root and owned by it
    // like an instance, and type names are matched with regard to case.
    ASSERT_EQ(root.get_declarations().size(), 1u);
    Circuit* declaration = root.get_declarations().front();
    EXPECT_EQ(root.find_declaration("Stage"), declaration);
    EXPECT_TRUE(root.has_declaration("Stage"));
    EXPECT_FALSE(root.has_declaration("stage"));
    EXPECT_TRUE(root.has_declaration_object(declaration));
    EXPECT_EQ(declaration->get_parent(), &root);
    EXPECT_TRUE(root.get_owned_components().contains(declaration));
}

TEST_F(CircuitDeclarationsTest, InstancesAreClonesOfTheDeclaration)
{
    auto* s1 = dynamic_cast<Circuit*>(root.find_component("s1"));
    Circuit* declaration = root.find_declaration("Stage");
    ASSERT_NE(s1, nullptr);
    EXPECT_NE(s1, declaration);
    EXPECT_EQ(s1->get_type(), "Stage");
    EXPECT_EQ(wiring(*s1), wiring(*declaration));
    // The parts inside an instance are copies too, so a change to one instance's buffer leaves the
    // declaration as it was.
    EXPECT_NE(s1->find_component("g"), declaration->find_component("g"));
    EXPECT_EQ(rise_time_at_out(root), 20);
}

// Adopting an instance whose type the new circuit does not know gives that circuit a declaration
// made from the instance. It is a separate copy, since s1 itself goes on being an ordinary part.
TEST_F(CircuitDeclarationsTest, AnUndeclaredSubCircuitBringsItsDeclaration)
{
    Circuit other("Other", nullptr);
    auto* s1 = dynamic_cast<Circuit*>(root.find_component("s1"));
    s1->set_file_path("lib/stage.ctc");
    other.adopt_component(s1);

    Circuit* brought = other.find_declaration("Stage");
    ASSERT_NE(brought, nullptr);
    EXPECT_NE(brought, s1);
    EXPECT_EQ(s1->get_file_path(), "") << "a local declaration now";
    EXPECT_EQ(wiring(*brought), wiring(*s1));
    // s1 was made by root, so it goes back there before `other` is destroyed at the end of the
    // test.
    root.adopt_component(s1);
}

TEST_F(CircuitDeclarationsTest, RefreshMakesFreshInstancesWithTheOldNamesAndConnections)
{
    Component* old_s1 = root.find_component("s1");
    Component* old_s2 = root.find_component("s2");
    // Taken as text, because the port it is read from is deleted by the refresh.
    const std::string old_a_id = old_s1->find_port("a")->id();
    const auto wiring_before = wiring(root);
    const std::size_t owned_before = root.get_owned_components().size();

    // A copy without a parent, outside root's hierarchy. The refresh has to copy it once more for
    // the declaration, as this one ends with the test, and no instance in root counts as its
    // source: both s1 and s2 are rebuilt.
    Circuit edited(*root.find_declaration("Stage"), nullptr);
    edited.find_component("g")->set_parameters(ParaMap("(delay=20)"));
    root.refresh_declaration(&edited);

    Circuit* declaration = root.find_declaration("Stage");
    ASSERT_NE(declaration, nullptr);
    EXPECT_NE(declaration, &edited);
    EXPECT_EQ(root.get_declarations().size(), 1u);
    EXPECT_EQ(dynamic_cast<SingleDelayComponent*>(declaration->find_component("g"))->delay(), 20);

    EXPECT_EQ(names(root.get_components()), (std::vector<std::string>{"s1", "s2"}));
    EXPECT_NE(root.find_component("s1"), old_s1);
    EXPECT_NE(root.find_component("s2"), old_s2);
    EXPECT_EQ(wiring(root), wiring_before);
    // The new instance's port carries the id of the old one, so what refers to a port by its id
    // still finds it.
    EXPECT_EQ(root.find_port_by_path("s1.a")->id(), old_a_id);
    EXPECT_EQ(root.get_owned_components().size(), owned_before) << "what was replaced is deleted";
    // 10 + 20 + 20: both new instances have the edited delay.
    EXPECT_EQ(rise_time_at_out(root), 50);

    // Refreshing again and again replaces the same number of objects.
    for (int i = 0; i < 3; ++i)
        root.refresh_declaration(&edited);
    EXPECT_EQ(root.get_owned_components().size(), owned_before);
    EXPECT_EQ(wiring(root), wiring_before);
}

TEST_F(CircuitDeclarationsTest, ARunPausedWithEventsQueuedForAReplacedInstanceGoesOn)
{
    EventSimulator* simulator = EventSimulator::create(&root);
    simulator->reset(200);
    root.find_port("in")->set_value(Value('H', 1), 10);
    // Stops between the two answers, 15 from s1 and 20 from s2, so that one event for s2 is still
    // in the queue.
    simulator->run_until(17);
    // s1 has driven "mid" at 15; s2's buffer is still to answer at 20.
    root.refresh_declaration(dynamic_cast<Circuit*>(root.find_component("s1")));
    // The replaced s2 is deleted with its answer still queued: the queue
    // forgets it, and the run goes on without it.
    simulator->run_until(200);
    // s1 is the source of the refresh and therefore kept, so the values from before the refresh
    // can still be read on it and on the net it drives.
    EXPECT_EQ(root.find_net_by_path("mid")->value_at(16).to_string(), "H");
    EXPECT_EQ(root.find_port_by_path("s1.y")->get_value(16).to_string(), "H");
}

// A part that a replaced instance made but another circuit now holds, or that
// it holds but another circuit made, keeps the instance alive: no part loses
// its object or its parent.
TEST_F(CircuitDeclarationsTest, ARefreshKeepsAReplacedInstanceThatSharesParts)
{
    for (const bool lent : {true, false}) {
        SCOPED_TRACE(lent ? "lent" : "borrowed");
        Circuit top("Top", nullptr);
        declare_stage(top);
        auto* s1 = dynamic_cast<Circuit*>(add_part(top, "Stage", "s1"));
        auto* s2 = dynamic_cast<Circuit*>(add_part(top, "Stage", "s2"));
        // The maker and the holder of x differ in both cases: lent means s2 makes it and top holds
        // it, borrowed means top makes it and s2 holds it.
        Component* shared = (lent ? *s2 : top).create_component("Buf", "x");
        (lent ? top : *s2).adopt_component(shared);

        top.refresh_declaration(s1);
        // top has a new s2 in either case. With x borrowed, the parent asked for its name next is
        // the old s2, which answers only because it was kept alive.
        EXPECT_NE(top.find_component("s2"), s2);
        EXPECT_EQ(shared->get_parent()->get_name(), lent ? "Top" : "s2");
        EXPECT_EQ(shared->find_port("y")->get_name(), "y");
    }
}

// When the source is itself an instance in the circuit it stays the same object, as it already has
// the edit; the other instance and the declaration are replaced.
TEST_F(CircuitDeclarationsTest, RefreshFromAnEditedInstanceKeepsThatInstance)
{
    auto* s1 = dynamic_cast<Circuit*>(root.find_component("s1"));
    Component* old_s2 = root.find_component("s2");
    Circuit* old_declaration = root.find_declaration("Stage");
    s1->find_component("g")->set_parameters(ParaMap("(delay=20)"));

    root.refresh_declaration(s1);
    EXPECT_EQ(root.find_component("s1"), s1);
    EXPECT_NE(root.find_component("s2"), old_s2);
    EXPECT_NE(root.find_declaration("Stage"), old_declaration);
    EXPECT_FALSE(root.has_declaration_object(old_declaration));
    EXPECT_EQ(rise_time_at_out(root), 50);

    // The declaration itself edited in place and refreshed with itself.
    Circuit* declaration = root.find_declaration("Stage");
    // Here the source is the very declaration being replaced. No instance is the source this time,
    // so s1 is rebuilt as well and loses its delay of 20: the rise comes at 10 + 1 + 1 = 12.
    declaration->find_component("g")->set_parameters(ParaMap("(delay=1)"));
    root.refresh_declaration(declaration);
    EXPECT_EQ(rise_time_at_out(root), 12);
}

// An edit inside one instance refreshes the others; the circuit file lists
// declarations, instances and each net's ports in the circuit's order, so a
// refresh that moved them would rewrite lines the edit never touched.
TEST_F(CircuitDeclarationsTest, ARefreshKeepsTheOrderOfDeclarationsInstancesAndNetPorts)
{
    // A second type behind Stage: a refreshed Stage that was simply added at the end would now
    // come after Relay.
    Circuit relay("Relay", "Relay", nullptr);
    relay.create_port(1, PortDirection::Input, "a");
    root.add_declaration_copy(&relay);
    const auto wiring_before = wiring(root);

    // The source is the second instance, so the one rebuilt is s1. Appended instead of put back in
    // its place, it would turn the order into s2, s1.
    auto* s2 = dynamic_cast<Circuit*>(root.find_component("s2"));
    s2->find_component("g")->set_parameters(ParaMap("(delay=20)"));
    root.refresh_declaration(s2);
    std::vector<std::string> declared;
    for (const Circuit* declaration : root.get_declarations())
        declared.push_back(declaration->get_type());
    EXPECT_EQ(declared, (std::vector<std::string>{"Stage", "Relay"}));
    EXPECT_EQ(names(root.get_components()), (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(wiring(root), wiring_before);
}

// An instance reads the declarations below it from its type's declaration,
// held there once; an edit of them inside one instance is that instance's
// alone until the refresh makes it the declaration of every instance.
TEST_F(CircuitDeclarationsTest, InstancesShareTheirTypesDeclarationsUntilOneEditsThem)
{
    Circuit outer("Outer", "Outer", nullptr);
    outer.create_port(1, PortDirection::Input, "a");
    outer.create_port(1, PortDirection::Output, "y");
    declare_stage(outer);
    add_part(outer, "Stage", "s");
    connect(outer, "in", {"a", "s.a"});
    connect(outer, "out", {"s.y", "y"});
    Circuit top("Top", nullptr);
    top.add_declaration_copy(&outer);
    auto* o1 = dynamic_cast<Circuit*>(add_part(top, "Outer", "o1"));
    add_part(top, "Outer", "o2");
    // The one Stage declaration held by the Outer declaration. o1 finds this same object through
    // its type and holds none of its own.
    const Circuit* stage = top.find_declaration("Outer")->find_declaration("Stage");
    EXPECT_EQ(o1->find_declaration("Stage"), stage);
    EXPECT_TRUE(o1->held_declarations().empty());

    Circuit relay("Relay", "Relay", nullptr);
    // The first change gives o1 declarations of its own, a copy of Stage among them, so Relay
    // shows up neither in o2 nor in top's declaration of Outer.
    o1->add_declaration_copy(&relay);
    EXPECT_NE(o1->find_declaration("Relay"), nullptr);
    EXPECT_NE(o1->find_declaration("Stage"), stage);
    EXPECT_NE(o1->find_declaration("Stage"), nullptr);
    EXPECT_EQ(dynamic_cast<Circuit*>(top.find_component("o2"))->find_declaration("Relay"), nullptr);
    EXPECT_EQ(top.find_declaration("Outer")->find_declaration("Relay"), nullptr);

    // Counted after o1's change, so the refresh has to add as many objects as it deletes.
    const std::size_t owned_before = top.get_owned_components().size();
    top.refresh_declaration(o1);
    const Circuit* declaration = top.find_declaration("Outer");
    auto* o2 = dynamic_cast<Circuit*>(top.find_component("o2"));
    EXPECT_NE(declaration->find_declaration("Relay"), nullptr);
    // The rebuilt o2 is back to reading from its type: it sees Relay as the declaration's own
    // object and holds nothing itself.
    EXPECT_EQ(o2->find_declaration("Relay"), declaration->find_declaration("Relay"));
    EXPECT_TRUE(o2->held_declarations().empty());
    EXPECT_EQ(top.get_owned_components().size(), owned_before) << "the replaced o2 and declaration are deleted";
}

// A declaration holds its instances of declared types as stand-ins, with
// their ports and nothing inside; a copy made for use builds each from the
// declaration of its type as it is then, so an edit refreshed into the
// declarations reaches every use.
TEST_F(CircuitDeclarationsTest, CopiesForUseBuildTheStandInsOfADeclaration)
{
    // The fixture's root as a type of its own.
    Circuit pair("Pair", "Pair", nullptr);
    build_two_stages(pair);
    Circuit top("Top", nullptr);
    top.add_declaration_copy(&pair);
    auto* r1 = dynamic_cast<Circuit*>(add_part(top, "Pair", "r1"));
    add_part(top, "Pair", "r2");
    Circuit* declaration = top.find_declaration("Pair");
    const auto* stand_in = dynamic_cast<const Circuit*>(declaration->find_component("s1"));
    ASSERT_NE(stand_in, nullptr);
    EXPECT_TRUE(stand_in->is_stand_in());
    EXPECT_TRUE(stand_in->get_components().empty());
    EXPECT_EQ(wiring(*declaration), wiring(pair));
    EXPECT_FALSE(dynamic_cast<Circuit*>(r1->find_component("s1"))->is_stand_in());
    EXPECT_EQ(rise_time_at_out(*std::make_unique<Circuit>(*declaration, nullptr)), 20);

    auto* inner = dynamic_cast<Circuit*>(r1->find_component("s1"));
    inner->find_component("g")->set_parameters(ParaMap("(delay=20)"));
    // Done from the inside out: the first refresh puts the edit into r1's own declaration of
    // Stage, the second makes r1 the declaration of Pair. From there it reaches both stages of r2.
    r1->refresh_declaration(inner);
    top.refresh_declaration(r1);
    // Looked up again, because the refresh has replaced the object it pointed to.
    declaration = top.find_declaration("Pair");
    EXPECT_TRUE(dynamic_cast<Circuit*>(declaration->find_component("s2"))->is_stand_in());
    const auto* r2 = dynamic_cast<Circuit*>(top.find_component("r2"));
    EXPECT_EQ(dynamic_cast<SingleDelayComponent*>(r2->find_component_by_path("s2.g"))->delay(), 20);
    EXPECT_EQ(rise_time_at_out(*std::make_unique<Circuit>(*declaration, nullptr)), 50);

    declaration->remove_declaration(declaration->find_declaration("Stage"));
    try {
        Circuit copy(*declaration, nullptr);
        ADD_FAILURE();
    } catch (const Error& error) {
        EXPECT_EQ(error.message, "Cannot make a copy of sub-circuit 's1': its type 'Stage' is no longer declared.");
    }
}

TEST_F(CircuitDeclarationsTest, RefreshingAnUnknownTypeFails)
{
    // Type and name differ, so that the message shows it is the type that is looked up and
    // reported.
    Circuit stranger("Stranger", "x", nullptr);
    try {
        root.reinstantiate_declaration(&stranger);
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.message, "Can't find a declaration of circuit of type 'Stranger'.");
    }
}

TEST_F(CircuitDeclarationsTest, CopyHasTheSameStructureButNoMetadata)
{
    root.set_file_path("C:/w/top.ctc");
    root.add_import_path("C:/w/lib");
    root.add_comment("about the root");
    root.find_declaration("Stage")->add_comment("about stages");
    root.find_component("s1")->set_comment_text("first stage");
    root.find_net_by_path("mid")->set_comment_text("between the stages");
    root.set_metadata("Layout", "x");
    // A net without ports must come through the copy as well; it appears in the wiring as
    // "dangling:" with nothing after it.
    connect(root, "dangling", {});

    Circuit copy(root, nullptr);
    EXPECT_EQ(copy.get_name(), "Root");
    EXPECT_EQ(copy.get_file_path(), "C:/w/top.ctc");
    EXPECT_EQ(copy.get_import_paths(), root.get_import_paths());
    EXPECT_EQ(wiring(copy), wiring(root));
    EXPECT_EQ(copy.find_component("s1")->comment_text(), "first stage");
    EXPECT_EQ(copy.find_net_by_path("mid")->comment_text(), "between the stages");
    ASSERT_EQ(copy.comment_count(), 1u);
    EXPECT_EQ(copy.get_comment(0)->text(), "about the root");
    ASSERT_EQ(copy.get_declarations().size(), 1u);
    // The copy has declarations of its own, comments included, and does not share those of its
    // source. Metadata is the one thing set above that stays behind.
    EXPECT_NE(copy.get_declarations().front(), root.get_declarations().front());
    EXPECT_EQ(copy.get_declarations().front()->get_comment(0)->text(), "about stages");
    EXPECT_TRUE(copy.get_metadata_keys().empty());
    EXPECT_NE(copy.find_component("s1"), root.find_component("s1"));
    EXPECT_EQ(copy.find_component("s1")->get_parent(), &copy);
    EXPECT_EQ(rise_time_at_out(copy), 20);
}

TEST_F(CircuitDeclarationsTest, CopyRefusesAPartItCannotRemake)
{
    // Made directly by the test as a local object of a type named "Odd". A copy has to make each
    // part anew, and for this one it cannot, so the constructor throws and names both the part and
    // the circuit.
    TestGate odd("Odd", "odd", ParaMap(), 1);
    root.add_component(&odd, false);
    try {
        Circuit copy(root, nullptr);
        ADD_FAILURE();
    } catch (const Error& error) {
        EXPECT_EQ(error.message, "Cannot make a copy of component 'odd' in circuit 'Root'.");
    }
    // root outlives this local part, so it must let go of it before the test returns.
    root.remove_component(&odd);
}

TEST(CircuitOwnershipTest, APartMovedIntoASubCircuitDiesCleanlyWithItsMaker)
{
    TestPartTypes types;
    // Held by pointer so that the test itself decides when the root is destroyed, while the part
    // types still exist.
    auto root = std::make_unique<Circuit>("Root", nullptr);
    declare_stage(*root);
    Component* part = add_part(*root, "Buf", "p");
    auto* sub = dynamic_cast<Circuit*>(add_part(*root, "Stage", "sub"));
    sub->adopt_component(part);
    // A net of sub now joins a port of the moved part to one of sub's own, so freeing either side
    // touches the other.
    connect(*sub, "n", {"p.a", "g.y"});
    EXPECT_EQ(part->get_parent(), sub);
    // Holding and owning are separate: sub is the parent, but root made the part and is the one to
    // delete it.
    EXPECT_FALSE(sub->get_owned_components().contains(part));
    // The destruction is the actual check, and no expectation follows: root frees both the part
    // and the circuit holding it, and neither may reach into the other once that is gone.
    root.reset();
}

}

/*
 * Exercises structural edits on a circuit: joining ports into nets, removing, swapping and
 * adopting components, and editing nets, comments, metadata and import paths. Most tests start
 * from the fixture's root circuit, wire some of its buffers with `connect`, make an edit, and then
 * look at the net list, the port-to-net links and the ownership set. Nets are compared by pointer,
 * because a name can move from one net to another. Refused edits are recognised by the message
 * text that error_of brings back, and the import path table at the end builds its own circuits.
 */
#include "Core/Circuit/CircuitTestParts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Turns a thrown Error into its text so that a test can compare messages. Another exception type
// passes through and fails the test, and an action that does not throw yields "no error", which
// matches none of the expected messages.
std::string error_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.message;
    }
    return "no error";
}

// A root circuit with own ports "in" (Input) and "out" (Output) and the
// buffers u1 to u4, nothing connected.
class CircuitEditingTest : public testing::Test {
protected:
    CircuitEditingTest()
    {
        root.create_port(1, PortDirection::Input, "in");
        root.create_port(1, PortDirection::Output, "out");
        for (const char* name : {"u1", "u2", "u3", "u4"})
            add_part(root, "Buf", name);
    }

    // Takes a path such as "u1.y" for a component's port, or a bare name such as "in" for one of
    // root's own ports.
    Port* port(const std::string& path) { return port_of(root, path); }
    bool listed(const Net* net) const
    {
        const auto& nets = root.get_nets();
        return std::find(nets.begin(), nets.end(), net) != nets.end();
    }

    // Members are built in this order and destroyed in reverse, so the part types exist before
    // root and outlive it.
    TestPartTypes types;
    Circuit root{"Root", nullptr};
};

TEST_F(CircuitEditingTest, ConnectPortsMakesAndMergesNets)
{
    Net* n = connect(root, "n", {"u1.y", "u2.a"});
    EXPECT_EQ(n->get_name(), "n");
    EXPECT_EQ(n->width(), 1);
    EXPECT_EQ(port("u1.y")->get_net(NetSide::Outside), n);
    EXPECT_EQ(port("u2.a")->get_net(NetSide::Outside), n);

    // u2.a is already on n, so this call extends and renames n instead of making a second net.
    // u1.y was not named but stays on it, which gives three ports with the newcomer u3.a last.
    Net* m = connect(root, "m", {"u2.a", "u3.a"});
    EXPECT_EQ(m, n) << "the port already on n brings n along";
    EXPECT_EQ(m->get_name(), "m");
    EXPECT_EQ(m->get_ports(), (std::vector<Port*>{port("u1.y"), port("u2.a"), port("u3.a")}));
    EXPECT_EQ(root.get_nets(), std::vector<Net*>{m});

    // u4.a is on no net, so there is nothing to rename and the taken name "m" is refused.
    EXPECT_EQ(error_of([&] { connect(root, "m", {"u4.a"}); }), "Duplicate net names: 'm', in circuit 'Root'.");

    // A circuit's own port has two sides: a net within the circuit attaches to its Inside, while
    // the port of a contained component attaches by its Outside. The same net therefore shows up
    // on different sides of "in" and u4.a.
    Net* inner = connect(root, "inner", {"in", "u4.a"});
    EXPECT_EQ(port("in")->get_net(NetSide::Inside), inner);
    EXPECT_EQ(port("in")->get_net(NetSide::Outside), nullptr);
    EXPECT_EQ(port("u4.a")->get_net(NetSide::Outside), inner);
    // The name comes from the first port in the list, here u4.y, without the component's name. An
    // empty list gives no net and a null result.
    EXPECT_EQ(root.connect_ports_named_after_first({port("u4.y"), port("out")})->get_name(), "y");
    EXPECT_EQ(root.connect_ports_named_after_first({}), nullptr);
}

// Which net survives a merge must depend on the nets' age, not on the order in which the ports are
// passed. Each round builds its own circuit, so both orders start from the same two untouched
// nets.
TEST_F(CircuitEditingTest, MergeKeepsTheOlderNetWhateverThePortOrder)
{
    for (const bool younger_first : {true, false}) {
        SCOPED_TRACE(younger_first ? "younger net's port first" : "older net's port first");
        Circuit circuit("Top", nullptr);
        for (const char* name : {"u1", "u2", "u3", "u4"})
            add_part(circuit, "Buf", name);
        Net* older = connect(circuit, "older", {"u1.y", "u2.a"});
        Net* younger = connect(circuit, "younger", {"u3.y", "u4.a"});

        // Each list takes one port from each net: u2.a sits on older and u4.a on younger.
        const std::vector<std::string> ports =
            younger_first ? std::vector<std::string>{"u4.a", "u2.a"} : std::vector<std::string>{"u2.a", "u4.a"};
        // All four ports end up on older, two of its own and two from younger, and it takes the
        // new name. The younger net stays in the list without ports, so code that walks the nets
        // after a merge can meet an empty one.
        EXPECT_EQ(connect(circuit, "joined", ports), older);
        EXPECT_EQ(older->get_name(), "joined");
        EXPECT_EQ(older->get_ports().size(), 4u);
        EXPECT_EQ(younger->get_name(), "younger") << "the emptied net waits for the next purge";
        EXPECT_TRUE(younger->get_ports().empty());
        EXPECT_EQ(circuit.get_nets(), (std::vector<Net*>{older, younger}));

        // The limit is the smallest port count that may stay: with 1, the empty net goes and the
        // one with four ports is kept.
        circuit.remove_small_nets(1);
        EXPECT_EQ(circuit.get_nets(), std::vector<Net*>{older});
    }
}

TEST_F(CircuitEditingTest, RemovedComponentStaysOwnedAndItsLoneNetsGo)
{
    // u1 is on two nets so that both outcomes show: lone drops from one port to none and is
    // deleted, while shared drops from three to two and stays.
    Component* u1 = root.find_component("u1");
    Net* lone = connect(root, "lone", {"u1.y"});
    Net* shared = connect(root, "shared", {"u1.a", "u2.y", "u3.y"});
    int deleted = 0;
    // The callback is the evidence that lone was destroyed, since its pointer must not be followed
    // after the removal.
    lone->set_deletion_callback([&](Net*) { ++deleted; });

    root.remove_component(u1);
    EXPECT_EQ(root.find_component("u1"), nullptr);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(root.get_nets(), std::vector<Net*>{shared});
    EXPECT_EQ(shared->get_ports().size(), 2u);
    EXPECT_TRUE(root.get_owned_components().contains(u1));
    EXPECT_EQ(u1->get_parent(), &root) << "removing only unlinks";

    // Since root still owns u1 and is still its parent, the same pointer can be linked in again
    // and the count returns to four.
    root.add_component(u1, true);
    EXPECT_EQ(root.find_component("u1"), u1);
    EXPECT_EQ(root.component_count(), 4u);
}

TEST_F(CircuitEditingTest, ReplacementTakesOverConnectionsByPortName)
{
    // The nets are named "n" plus the port name, so the loop below can derive the expected net
    // from the port: "a" leads to "na".
    Component* old_part = add_part(root, "And2", "g");
    connect(root, "na", {"u1.y", "g.a"});
    connect(root, "nb", {"u2.y", "g.b"});
    Net* ny = connect(root, "ny", {"g.y", "u3.a"});
    // Copied before the swap, because port a of the replacement has to end up with this very id.
    const std::string old_a_id = old_part->find_port("a")->id();

    // And3 has a port c that And2 lacks. With no port of that name on the old part, it comes out
    // of the swap unconnected.
    Component* wider = root.create_component("And3", "g3");
    root.replace_component(old_part, wider);
    EXPECT_EQ(root.find_component("g"), nullptr);
    EXPECT_EQ(root.find_component("g3"), wider);
    for (const char* name : {"a", "b", "y"}) {
        EXPECT_EQ(wider->find_port(name)->get_net(NetSide::Outside), root.find_net_by_path(std::string("n") + name))
            << name;
        EXPECT_EQ(old_part->find_port(name)->get_net(NetSide::Outside), nullptr) << name;
    }
    EXPECT_EQ(wider->find_port("a")->id(), old_a_id);
    EXPECT_EQ(wider->find_port("c")->get_net(NetSide::Outside), nullptr);
    EXPECT_TRUE(root.get_owned_components().contains(old_part));

    // The second swap goes to a part with fewer ports. Buf has no b or c, so nb and nc are each
    // left with just the buffer output that drove them, and nets that small are removed. That in
    // turn clears the link of u2.y.
    connect(root, "nc", {"u4.y", "g3.c"});
    Component* narrower = root.create_component("Buf", "g1");
    root.replace_component(wider, narrower);
    EXPECT_EQ(narrower->find_port("y")->get_net(NetSide::Outside), ny);
    EXPECT_EQ(root.find_net_by_path("nb"), nullptr) << "left with one port, pruned";
    EXPECT_EQ(root.find_net_by_path("nc"), nullptr);
    EXPECT_EQ(port("u2.y")->get_net(NetSide::Outside), nullptr);
}

TEST_F(CircuitEditingTest, AnOwnedReplacementIsTakenOverAndTheOldPartDeleted)
{
    Component* old_part = add_part(root, "Buf", "g");
    Net* na = connect(root, "na", {"u1.y", "g.a"});
    Net* ny = connect(root, "ny", {"g.y", "u2.a"});

    // The replacement is a whole circuit without a parent. It may already carry the old part's
    // name "g", and its ports repeat the names a and y, by which the connections are carried over.
    auto replacement = std::make_unique<Circuit>("Sub", "g", nullptr);
    replacement->create_port(1, PortDirection::Input, "a");
    replacement->create_port(1, PortDirection::Output, "y");
    // Taken before the move, which leaves the unique_ptr empty.
    Circuit* expected = replacement.get();

    // Unlike replace_component, this call ends the life of old_part. From here on its pointer may
    // be compared, as in the ownership check, but not followed.
    Component* part = root.replace_owned_component(old_part, std::move(replacement));
    EXPECT_EQ(part, expected);
    EXPECT_EQ(root.find_component("g"), part);
    EXPECT_EQ(part->get_parent(), &root);
    EXPECT_TRUE(root.get_owned_components().contains(part));
    EXPECT_FALSE(root.get_owned_components().contains(old_part));
    EXPECT_EQ(part->find_port("a")->get_net(NetSide::Outside), na);
    EXPECT_EQ(part->find_port("y")->get_net(NetSide::Outside), ny);
}

TEST_F(CircuitEditingTest, AddingChecksNameAndParent)
{
    // Creating a part does not check its name, so a second "u1" can exist beside the first. The
    // clash is reported when it is added, by either of the two add functions.
    Component* twin = root.create_component("Buf", "u1");
    EXPECT_EQ(error_of([&] { root.add_component(twin, false); }),
              "Error: Duplicated component instance name: 'u1'.");
    EXPECT_EQ(error_of([&] { root.add_component_from_line(twin); }),
              "Error: Duplicated component instance name: 'u1'.");

    // A component that has a parent cannot simply be added elsewhere; adopt_component is the call
    // that moves it. The move unlinks u2 from root first, and as its port was the only one on net
    // n, that net disappears too.
    Circuit other("Other", nullptr);
    Component* u2 = root.find_component("u2");
    connect(root, "n", {"u2.y"});
    EXPECT_EQ(error_of([&] { other.add_component(u2, true); }),
              "Component 'u2' already belongs to parent circuit 'Root', cannot be added to circuit 'Other'");

    other.adopt_component(u2);
    EXPECT_EQ(other.find_component("u2"), u2);
    EXPECT_EQ(u2->get_parent(), &other);
    EXPECT_EQ(root.find_component("u2"), nullptr);
    EXPECT_EQ(root.find_net_by_path("n"), nullptr);

    // Hand it back before `other` goes: `root` owns it.
    root.adopt_component(u2);
    EXPECT_EQ(other.component_count(), 0u);
}

TEST_F(CircuitEditingTest, RenamedComponentIsFoundUnderItsNewName)
{
    // set_name accepts a name that is already taken, so for a moment two components are called
    // "u2". Code that needs unique names has to count them itself.
    Component* u1 = root.find_component("u1");
    connect(root, "n", {"u1.y", "u2.a"});
    u1->set_name("u2");
    EXPECT_EQ(root.count_components_named("u2"), 2) << "the GUI checks this while renaming";
    u1->set_name("v1");
    EXPECT_EQ(root.count_components_named("u2"), 1);
    // Lookup by name, lookup by path and the printed port path all follow the new name at once,
    // and the old name finds nothing.
    EXPECT_EQ(root.find_component_by_path("v1"), u1);
    EXPECT_EQ(root.find_component("u1"), nullptr);
    EXPECT_EQ(root.port_path(u1->find_port("y")), "v1.y");
}

TEST_F(CircuitEditingTest, CreatesByTableOrDeclaration)
{
    // An unknown type makes create_component throw, while the two narrower creators return null.
    // "Stage" is unknown at this point because it is declared further down.
    EXPECT_EQ(error_of([&] { root.create_component("Nothing", "x1"); }),
              "Error: Cannot create component 'x1' of type 'Nothing'.");
    EXPECT_EQ(root.create_registry_component("Nothing", "x1"), nullptr);
    EXPECT_EQ(root.instantiate_declaration("Stage", "s1"), nullptr);

    // Parameters travel in the instance name: "b(delay=9)" makes a part whose delay is 9.
    Component* slow = root.create_component("Buf", "b(delay=9)");
    EXPECT_EQ(dynamic_cast<SingleDelayComponent*>(slow)->delay(), 9);
    EXPECT_EQ(slow->get_parent(), nullptr) << "made, not added";

    // Once declared, the type is built as a sub-circuit. Without a name it is called after its
    // type with "_copy" appended, and root owns it even though it was not added.
    declare_stage(root);
    Component* unnamed = root.create_component("Stage", "");
    EXPECT_EQ(unnamed->get_name(), "Stage_copy");
    EXPECT_EQ(unnamed->get_type(), "Stage");
    EXPECT_NE(dynamic_cast<Circuit*>(unnamed), nullptr);
    EXPECT_TRUE(root.get_owned_components().contains(unnamed));
    EXPECT_EQ(root.create_component("Stage", "s1")->get_name(), "s1");
}

// Parts made from the same type and parameter text share one map of
// parameters; one part given others keeps them to itself.
TEST_F(CircuitEditingTest, PartsOfOneParameterTextKeepTheirOwnChanges)
{
    Component* g1 = root.create_component("Inv", "g1(delay=3)");
    Component* g2 = root.create_component("Inv", "g2(delay=3)");
    g1->get_parameters()["delay"] = "5";
    g2->set_parameters(ParaMap("(delay=7)"));
    // Made after both changes and from the same text as g1, so it would show "(delay=5)" if the
    // edit through g1's reference had reached the shared map.
    Component* g3 = root.create_component("Inv", "g3(delay=3)");
    EXPECT_EQ(g1->get_parameters_text(), "(delay=5)");
    EXPECT_EQ(g2->get_parameters_text(), "(delay=7)");
    EXPECT_EQ(g3->get_parameters_text(), "(delay=3)");
    EXPECT_EQ(root.create_component("Inv", "g4")->get_parameters_text(), g3->get_parameters_text())
        << "the defaults hold the delay the text gave";
}

TEST_F(CircuitEditingTest, RemoveSmallNetsWorksThroughTheHierarchy)
{
    declare_stage(root);
    auto* sub = dynamic_cast<Circuit*>(add_part(root, "Stage", "sub"));
    Net* pair = connect(root, "pair", {"u1.y", "sub.a"});
    connect(root, "single", {"u2.y"});
    // Removing g takes its port off the net "in", which leaves one port there, the sub-circuit's
    // own a.
    sub->remove_component(sub->find_component("g"));
    ASSERT_NE(sub->find_net_by_path("in"), nullptr) << "still holds the own port a";

    // With a limit of 2, "single" goes from root and "in" from sub, each having one port, while
    // pair keeps u1.y and sub.a. Port a loses its inner net and keeps the outer one.
    root.remove_small_nets(2);
    EXPECT_EQ(root.get_nets(), std::vector<Net*>{pair});
    EXPECT_TRUE(sub->get_nets().empty());
    EXPECT_EQ(sub->find_port("a")->get_net(NetSide::Inside), nullptr);
    EXPECT_EQ(sub->find_port("a")->get_net(NetSide::Outside), pair);
}

TEST_F(CircuitEditingTest, NetEdits)
{
    Net* n = connect(root, "n", {"u1.y", "u2.a"});
    Net* m = connect(root, "m", {"u3.y", "u4.a"});
    EXPECT_EQ(error_of([&] { root.add_net(m, "n"); }),
              "Error: There is already a net called 'n' in circuit 'Circuit'/'Root'. ");
    root.add_net(n, "");
    EXPECT_EQ(root.get_nets().size(), 2u) << "already listed";

    root.rename_net(m, "n2");
    EXPECT_EQ(root.find_net_by_path("n2"), m);

    // Removal detaches both ports and takes n off the list, but the object can still be read, as
    // the next checks do. u1.y is then free to start another net.
    root.remove_net(n);
    EXPECT_EQ(port("u1.y")->get_net(NetSide::Outside), nullptr);
    EXPECT_TRUE(n->get_ports().empty());
    EXPECT_EQ(root.get_nets(), std::vector<Net*>{m});

    // The new net steps into m's place: it takes over the name "n2" and the listing, but not the
    // ports. m keeps u3.y and u4.a although it is no longer listed.
    Net* fresh = connect(root, "fresh", {"u1.y"});
    root.replace_net(m, fresh);
    EXPECT_EQ(fresh->get_name(), "n2");
    EXPECT_EQ(root.get_nets(), std::vector<Net*>{fresh});
    EXPECT_EQ(m->get_ports().size(), 2u) << "the old net's ports are left alone";

    // Only the start of each message is compared: rfind with position 0 returns 0 exactly when the
    // text begins with the given prefix.
    for (const auto& [what, action] : std::vector<std::pair<std::string, std::function<void()>>>{
             {"Internal error: net is NULL in ", [&] { root.add_net(nullptr, "x"); }},
             {"Internal error: net is NULL in ", [&] { root.rename_net(nullptr, "x"); }},
             {"Internal error: old_net is NULL in ", [&] { root.replace_net(nullptr, fresh); }},
             {"Internal error: new_net is NULL in ", [&] { root.replace_net(fresh, nullptr); }},
         })
        EXPECT_EQ(error_of(action).rfind(what, 0), 0u) << what;
}

TEST_F(CircuitEditingTest, CommentsAndMetadata)
{
    // After the first comment is removed, the changed one moves from index 1 to index 0.
    Comment* first = root.add_comment("first");
    root.add_comment("second");
    root.set_comment_text_at(1, "changed");
    root.remove_comment(first);
    ASSERT_EQ(root.comment_count(), 1u);
    EXPECT_EQ(root.get_comment(0)->text(), "changed");

    // A key holds a list of values. Reading a single value gives the first, appending adds to the
    // end, and setting replaces the whole list, so "1","2" becomes just "3". Keys come back
    // sorted, "a" before "k", and removing an absent key does nothing.
    EXPECT_EQ(root.get_metadata("k"), "");
    root.set_metadata("k", "1");
    EXPECT_EQ(root.get_metadata("k"), "1");
    root.append_metadata("k", "2");
    root.append_metadata("a", "x");
    EXPECT_EQ(root.get_metadata("k"), "1");
    EXPECT_EQ(root.get_metadata_values("k"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(root.get_metadata_keys(), (std::vector<std::string>{"a", "k"}));
    root.set_metadata("k", "3");
    EXPECT_EQ(root.get_metadata_values("k"), std::vector<std::string>{"3"});
    root.remove_metadata("k");
    root.remove_metadata("absent");
    EXPECT_EQ(root.get_metadata_keys(), std::vector<std::string>{"a"});
    EXPECT_TRUE(root.get_metadata_values("k").empty());
}

TEST(CircuitImportPathTest, KeepsPathsInsideTheFileDirectoryRelative)
{
    struct Case {
        const char* file;
        const char* added;
        const char* stored;
    };
    // A path is shortened only when it lies in the file's directory, compared by whole folder
    // names: under "C:/w", "C:/w/lib" becomes "lib" and "C:/w" itself "./", but "/wx/lib" is not
    // inside "/w" and stays. A trailing slash is kept.
    const Case cases[] = {
        {"C:/w/top.ctc", "C:/w/lib", "lib"},
        {"C:/w/top.ctc", "C:/w", "./"},
        {"C:/w/top.ctc", "D:/parts", "D:/parts"},
        {"/w/top.ctc", "/wx/lib", "/wx/lib"},
        {"/w/top.ctc", "/w/lib/", "lib/"},
        {"top.ctc", "lib", "lib"},
        {"top.ctc", "/abs/lib", "/abs/lib"},
        {"", "C:/parts", "C:/parts"},
    };
    for (const Case& c : cases) {
        Circuit circuit("Top", nullptr);
        circuit.set_file_path(c.file);
        circuit.add_import_path(c.added);
        // The set holds "./" besides the added path; when the stored form is "./" too, the two
        // fall together into one entry.
        EXPECT_EQ(circuit.get_import_paths(), (std::set<std::string>{"./", c.stored})) << c.file << " + " << c.added;
        circuit.remove_import_path(c.stored);
        circuit.remove_import_path("absent");
        // Removing the stored path leaves "./" behind, or nothing if that was the path removed.
        // Removing an absent path changes nothing.
        EXPECT_EQ(circuit.get_import_paths().size(), std::string(c.stored) == "./" ? 0u : 1u);
    }
}

}

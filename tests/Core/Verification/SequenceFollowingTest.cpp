#include "Verification/SequenceFollowing.h"

#include "Circuit/Circuit.h"
#include "Circuit/CircuitSpec.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Support/TempFolder.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceFileReader.h"

#include "Support/SequenceEntryNames.h"
#include "Support/SharedCell.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

namespace {

// A cell used twice at the top, and a pair of bits (a type declared inside
// it) used twice, each bit used twice inside it.
const std::string design = cell_declaration +
                           "Circuit Pair {\n"
                           "   Circuit Bit {\n"
                           "      Pin Input a b\n"
                           "      Pin Output y\n"
                           "      Unit Nand n1\n"
                           "      Net mid a b n1.a n1.b\n"
                           "      Net ny n1.out y\n"
                           "   }\n"
                           "   Pin Input a\n"
                           "   Pin Output y\n"
                           "   Unit Bit c1 c2\n"
                           "   Net na a c1.a c1.b\n"
                           "   Net nm c1.y c2.a c2.b\n"
                           "   Net ny c2.y y\n"
                           "}\n"
                           "Pin Input a b\n"
                           "Pin Output y1 y2 y3 y4\n"
                           "Unit Cell u1 u2\n"
                           "Unit Pair p1 p2\n"
                           "Net na a u1.a u2.a p1.a p2.a\n"
                           "Net nb b u1.b u2.b\n"
                           "Net n1 u1.y y1\n"
                           "Net n2 u2.y y2\n"
                           "Net n3 p1.y y3\n"
                           "Net n4 p2.y y4\n";

// Entries naming inner objects of every instance, and lines naming
// nothing (u7).
const char* const sequence_text = "u1.n1(delay=4)\n"
                                  "u2.n1(delay=5)\n"
                                  "u7.n1(delay=2)\n"
                                  "p2.c1.n1(delay=3)\n"
                                  "u2.b = H\n"
                                  "u7.b = L\n"
                                  "time a u1.b ==(dT)=> u1.g1.out %u2.mid u2.n1.out %p2.c2.mid u7.n1.out y1\n"
                                  "0 L L 0 L L L L L L\n";

// What the document does after an edit inside a sub-circuit: every
// circuit on the way up makes its instances of the edited type anew.
void carry_over(Circuit& edited)
{
    Circuit* child = &edited;
    for (auto* ancestor = dynamic_cast<Circuit*>(child->get_parent()); ancestor;
         ancestor = dynamic_cast<Circuit*>(ancestor->get_parent())) {
        ancestor->refresh_declaration(child);
        child = ancestor;
    }
}

// Whether a part, a port or a net lies at the path.
bool has_object(const Circuit& root, const std::string& path)
{
    return root.find_component_by_path(path) || root.find_port_by_path(path) || root.find_net_by_path(path);
}

} // namespace

// An edit made in one instance is carried over to the others of its type,
// whose objects are made anew: an entry naming something in any of them
// follows the rename made in the edited one, or goes with what it deleted.
// Entries that named nothing before keep their names, also where the edit
// makes their names find something.
TEST(SequenceFollowing, EntriesOfEveryInstanceFollowAnEditOfOne)
{
    struct Case {
        const char* name;
        // The instance the edit is made in, "" for the top.
        const char* edited;
        std::function<void(Circuit&)> edit;
        const char* names_after;
        // What the other instances of the edited type show, as paths from
        // the top: "!" before a path that must be gone.
        const char* elsewhere;
    } cases[] = {
        {"part renamed in u1", "u1", [](Circuit& c) { c.find_component("n1")->set_name("inv1"); },
         "a u1.b | u1.g1.out u2.mid u2.inv1.out p2.c2.mid u7.n1.out y1 | u2.b u7.b | u1.inv1 u2.inv1 u7.n1 p2.c1.n1",
         "u2.inv1 !u2.n1"},
        {"part renamed in u2", "u2", [](Circuit& c) { c.find_component("g1")->set_name("and1"); },
         "a u1.b | u1.and1.out u2.mid u2.n1.out p2.c2.mid u7.n1.out y1 | u2.b u7.b | u1.n1 u2.n1 u7.n1 p2.c1.n1",
         "u1.and1 !u1.g1"},
        {"net renamed in u1", "u1", [](Circuit& c) { c.rename_net(c.find_net_by_path("mid"), "m2"); },
         "a u1.b | u1.g1.out u2.m2 u2.n1.out p2.c2.mid u7.n1.out y1 | u2.b u7.b | u1.n1 u2.n1 u7.n1 p2.c1.n1",
         "u2.m2 !u2.mid"},
        {"port renamed in u1", "u1", [](Circuit& c) { c.find_port("b")->set_name("bb"); },
         "a u1.bb | u1.g1.out u2.mid u2.n1.out p2.c2.mid u7.n1.out y1 | u2.bb u7.b | u1.n1 u2.n1 u7.n1 p2.c1.n1",
         "u2.bb !u2.b"},
        // The net between the two parts goes with the second one.
        {"part deleted in u2", "u2", [](Circuit& c) { c.remove_component(c.find_component("n1")); },
         "a u1.b | u1.g1.out p2.c2.mid u7.n1.out y1 | u2.b u7.b | u7.n1 p2.c1.n1", "u1.g1 !u1.n1 !u1.mid"},
        {"part renamed two levels down", "p1.c2", [](Circuit& c) { c.find_component("n1")->set_name("inv1"); },
         "a u1.b | u1.g1.out u2.mid u2.n1.out p2.c2.mid u7.n1.out y1 | u2.b u7.b | u1.n1 u2.n1 u7.n1 p2.c1.inv1",
         "p1.c1.inv1 p2.c1.inv1 p2.c2.inv1 !p2.c1.n1"},
        {"net renamed two levels down", "p1.c1", [](Circuit& c) { c.rename_net(c.find_net_by_path("mid"), "m2"); },
         "a u1.b | u1.g1.out u2.mid u2.n1.out p2.c2.m2 u7.n1.out y1 | u2.b u7.b | u1.n1 u2.n1 u7.n1 p2.c1.n1",
         "p1.c2.m2 p2.c1.m2 p2.c2.m2 !p2.c2.mid"},
        // u1 and u2 were made from one declaration: a rename of one takes
        // the entries of that one alone.
        {"instance renamed at the top", "", [](Circuit& c) { c.find_component("u2")->set_name("u9"); },
         "a u1.b | u1.g1.out u9.mid u9.n1.out p2.c2.mid u7.n1.out y1 | u9.b u7.b | u1.n1 u9.n1 u7.n1 p2.c1.n1",
         "u1 u9 !u2"},
        {"instance renamed to what lines named", "", [](Circuit& c) { c.find_component("u2")->set_name("u7"); },
         "a u1.b | u1.g1.out u7.mid u7.n1.out p2.c2.mid u7.n1.out y1 | u7.b u7.b | u1.n1 u7.n1 u7.n1 p2.c1.n1",
         "u1 u7 !u2"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const CircuitSpec spec(folder.write("design.ctc", design));
        Circuit root(spec.get_name(), nullptr);
        root.build_from_spec(&spec);
        TestSequence sequence;
        TestSequenceFileReader().read_text(sequence_text, "s.tv", sequence);
        auto* edited = c.edited[0] ? dynamic_cast<Circuit*>(root.find_component_by_path(c.edited)) : &root;
        ASSERT_TRUE(edited) << c.name;

        const SequenceFollowing following(sequence, root, *edited);
        c.edit(*edited);
        carry_over(*edited);
        SequenceChange change = following.changes(sequence, root);
        change.apply(sequence);
        EXPECT_EQ(entry_names(sequence), c.names_after) << c.name;
        // What the circuit shows: the edit reached the other instances.
        std::istringstream paths(c.elsewhere);
        for (std::string path; paths >> path;) {
            const bool gone = path.front() == '!';
            if (gone)
                path.erase(0, 1);
            EXPECT_EQ(has_object(root, path), !gone) << c.name << ": " << path;
        }
    }
}

/*
 * Tests LaidOutCircuit directly, without the application's document: locking, net stubs, copying,
 * unsaved state, saving, and carrying edits to other instances. Most tests write small circuit
 * files through a CircuitFixture, open the root and reach into its sub-circuits with sub(); a few
 * build circuits in memory. Two kinds of sub-circuit matter throughout: local ones, declared
 * inside the file that uses them, and file circuits, which have a file of their own. Version
 * numbers are set by hand to put a circuit into a changed or saved state without editing it.
 */
#include "Support/CircuitFixture.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Support/DialogAnswerer.h"
#include "Support/TestMain.h"
#include "Error.h"
#include "document/FileCircuitStates.h"
#include "document/LaidOutCircuit.h"
#include "document/NetStub.h"

#include <QtTest>

namespace {

// Holds both kinds of sub-circuit: Stage is declared in place and used twice, while alu comes from
// its own file. The signal runs from a through s1, s2 and u1 to y.
const QByteArray stage_and_alu = "Circuit Stage {\n"
                                 "Pin Input i\n"
                                 "Pin Output o\n"
                                 "Unit And g\n"
                                 "Net ni i g.a g.b\n"
                                 "Net no g.out o\n"
                                 "}\n"
                                 "Circuit alu \"lib/alu.ctc\"\n"
                                 "Pin Input a\n"
                                 "Pin Output y\n"
                                 "Unit Stage s1 s2\n"
                                 "Unit alu u1\n"
                                 "Net n_a a s1.i\n"
                                 "Net n_mid s1.o s2.i\n"
                                 "Net n_alu s2.o u1.a\n"
                                 "Net n_y u1.y y\n";

// The library declares a local circuit of its own, so u1.in1 lies two levels below the root and
// belongs to the library's file rather than to the root's.
const QByteArray alu = "Pin Input a\n"
                       "Pin Output y\n"
                       "Circuit Inner {\n"
                       "Pin Input i\n"
                       "Unit And g\n"
                       "Net ni i g.a\n"
                       "}\n"
                       "Unit Inner in1\n"
                       "Unit And g\n"
                       "Net na a g.a g.b in1.i\n"
                       "Net ny g.out y\n";

// Ends the test program if the name is missing or the component is not a laid-out circuit, since
// dynamic_cast gives null in both cases. Callers can therefore use the reference without checking
// it.
LaidOutCircuit& sub(LaidOutCircuit& circuit, const char* name)
{
    auto* found = dynamic_cast<LaidOutCircuit*>(circuit.find_component(name));
    if (!found)
        qFatal("no laid-out sub-circuit %s", name);
    return *found;
}

}

// Covers the circuit class by itself; the tests share no members, so each one sets up its own
// files and circuits.
class LaidOutCircuitTest : public QObject {
    Q_OBJECT
private slots:
    // Not only the root but also the declarations and the nested instances have to be
    // LaidOutCircuit objects, as each of them can carry a drawing.
    void every_circuit_of_a_file_is_laid_out()
    {
        CircuitFixture files;
        files.write("lib/alu.ctc", alu);
        files.write("main.ctc", stage_and_alu);
        auto root = files.open("main.ctc");
        // The type of a root opened from a file is the path of that file.
        QCOMPARE(root->get_type(), files.file("main.ctc"));
        QVERIFY(dynamic_cast<LaidOutCircuit*>(root->find_declaration("Stage")));
        QVERIFY(dynamic_cast<LaidOutCircuit*>(root->find_declaration("alu")));
        QCOMPARE(sub(sub(*root, "u1"), "in1").get_parent_circuit(), &sub(*root, "u1"));
    }

    // A lock makes a sub-circuit read-only when it comes from another file, but not when it is
    // local. Locks are set by type name on a circuit that contains the instances.
    void lock_and_read_only()
    {
        CircuitFixture files;
        files.write("lib/alu.ctc", alu);
        files.write("main.ctc", stage_and_alu);
        auto root = files.open("main.ctc");
        LaidOutCircuit& u1 = sub(*root, "u1");
        LaidOutCircuit& s1 = sub(*root, "s1");
        QVERIFY(u1.is_locked() && u1.is_read_only());
        // A local sub-circuit is the user's own, locked or not.
        QVERIFY(s1.is_locked() && !s1.is_read_only());

        u1.set_locked_for_type(false, "Inner");
        QVERIFY(sub(u1, "in1").is_read_only() == false);
        // Unlocking the type alu from the root lifts the read-only state of u1 itself, not just of
        // what lies inside it.
        root->set_locked_for_type(false, "alu");
        QVERIFY(!u1.is_read_only());
        root->set_locked_for_type(false, "Inner");
        QVERIFY(!sub(u1, "in1").is_locked());
        // The lock can be put back in the same way, again through the circuit that holds the
        // instance.
        u1.set_locked_for_type(true, "Inner");
        QVERIFY(sub(u1, "in1").is_locked());
    }

    // Stubs are kept in a map by id. A given id must be new, and a stub added without one is
    // handed an id in lowercase hex digits.
    void net_stub_ids_are_unique()
    {
        LaidOutCircuit circuit("Root", "root", nullptr);
        NetStub* stub = circuit.add_net_stub_with_id("beef");
        QCOMPARE(stub->get_id(), std::string("beef"));
        try {
            circuit.add_net_stub_with_id("beef");
            // QFAIL is reached only if the second call does not throw, so a missing error cannot
            // pass unnoticed.
            QFAIL("a duplicate stub id was registered");
        } catch (const Error& error) {
            QCOMPARE(error.message, std::string("Ooops! Duplicate netstubs with id beef detected"));
        }
        // The refused call must leave the map alone: still one entry, pointing to the first stub.
        QCOMPARE(circuit.get_net_stubs().size(), std::size_t(1));
        QCOMPARE(circuit.get_net_stubs().at("beef"), stub);

        NetStub* drawn = circuit.add_net_stub();
        QVERIFY(!drawn->get_id().empty());
        QVERIFY(drawn->get_id().find_first_not_of("0123456789abcdef") == std::string::npos);
        circuit.remove_net_stub(stub);
        // Two stubs were registered and one was removed, so only the stub with the drawn id is
        // left.
        QCOMPARE(circuit.get_net_stubs().size(), std::size_t(1));
    }

    // Both sources are unlocked and own a stub, but only the first also has a view record and
    // layout data on its stub. Its copy takes over the stub, the zoom and the lock state, while
    // the copy of the other starts without stubs and locked.
    void copies_take_layout_and_lock_only_from_a_shown_source()
    {
        LaidOutCircuit shown("Part", "p", nullptr);
        shown.add_dict("view").set_double("zoom", 2);
        shown.add_net_stub_with_id("a1")->get_or_add_dict("circuit_layout").set_bool("net_stub", true);
        shown.set_locked(false);
        shown.set_versions(4, 2);

        LaidOutCircuit copy(shown, nullptr);
        QVERIFY(!copy.is_locked());
        QCOMPARE(copy.get_net_stubs().size(), std::size_t(1));
        QCOMPARE(copy.get_dict("view").get_double("zoom"), 2.0);
        // Versions are not copied: the source stands at 4, the copy starts at 0.
        QCOMPARE(copy.get_versions().current, 0);

        LaidOutCircuit never_shown("Part", "q", nullptr);
        never_shown.set_locked(false);
        never_shown.add_net_stub_with_id("a2");
        LaidOutCircuit plain_copy(never_shown, nullptr);
        // The source was unlocked, so this shows the state a new circuit starts in, not one taken
        // over.
        QVERIFY(plain_copy.is_locked());
        QVERIFY(plain_copy.get_net_stubs().empty());
    }

    // A circuit has unsaved changes when its two version numbers differ: 3 and 1 or 1 and 0 do, 1
    // and 1 do not. A local sub-circuit has no state of its own and answers for the file circuit
    // around it, so s1 follows the root and in1 follows u1.
    void unsaved_changes_belong_to_the_file_circuit()
    {
        CircuitFixture files;
        files.write("lib/alu.ctc", alu);
        files.write("main.ctc", stage_and_alu);
        auto root = files.open("main.ctc");
        LaidOutCircuit& s1 = sub(*root, "s1");
        LaidOutCircuit& u1 = sub(*root, "u1");
        LaidOutCircuit& in1 = sub(u1, "in1");

        root->set_versions(3, 1);
        QVERIFY(s1.has_unsaved_changes());
        QVERIFY(!u1.has_unsaved_changes());
        QVERIFY(!in1.has_unsaved_changes());
        root->set_versions(1, 1);
        // Now only the library is changed, so in1 reports changes while the root and its local s1
        // do not.
        u1.set_versions(1, 0);
        QVERIFY(in1.has_unsaved_changes() && !s1.has_unsaved_changes() && !root->has_unsaved_changes());
    }

    // The stored text is a row of pieces separated by semicolons, each made of a key, a colon and
    // items that each end in a comma. So "main:a,s1.o,;" means key main with the ports a and s1.o.
    // The expected column writes the same as "main=a|s1.o".
    void signal_analyzer_lists_travel_in_the_file_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two keys") << QByteArray("main:a,s1.o,;tv:y,;") << QStringList{"main=a|s1.o", "tv=y"};
        QTest::newRow("an empty list is lost") << QByteArray("k:;x:a,;") << QStringList{"x=a"};
        QTest::newRow("the empty key survives") << QByteArray(":a,b,;") << QStringList{"=a|b"};
        QTest::newRow("a piece with two colons is dropped") << QByteArray("a:b:c,;k:p,;")
                                                            << QStringList{"k=p"};
        // The last piece here has no closing semicolon and is read all the same.
        QTest::newRow("a piece without a colon is dropped") << QByteArray("junk;k:p,") << QStringList{"k=p"};
        // Every comma ends an item, even an empty one, so ",p,," gives three items: empty, p and
        // empty.
        QTest::newRow("empty items between commas count") << QByteArray("k:,p,,;") << QStringList{"k=|p|"};
        QTest::newRow("nothing") << QByteArray("") << QStringList{};
    }
    void signal_analyzer_lists_travel_in_the_file()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, expected);
        CircuitFixture files;
        files.write("main.ctc", "MetaData SignalAnalyzerPorts \"" + stored + "\"\nPin Input a\n");
        auto root = files.open("main.ctc");

        QStringList lists;
        // The keys are tried in this fixed order, so the expected lists must follow it. The key
        // "a" is among them to catch the piece "a:b:c," being accepted as a list for a.
        for (const char* key : {"", "a", "k", "main", "tv", "x"}) {
            const std::vector<std::string>& ports = root->get_signal_analyzer_ports(key);
            // An unknown key and a stored empty list both give an empty result here, which is why
            // the row with "k:;" expects no entry for k.
            if (ports.empty())
                continue;
            QStringList items;
            for (const std::string& port : ports)
                items << QString::fromStdString(port);
            lists << QString(key) + "=" + items.join('|');
        }
        QCOMPARE(lists, expected);
    }

    // Saving fills in the creation line, the port lists and the layout name as metadata, and
    // brings the versions level so that the circuit counts as saved.
    void saving_writes_the_creation_line_and_the_lists()
    {
        CircuitFixture files;
        files.write("main.ctc", "Pin Input a\n");
        auto root = files.open("main.ctc");
        root->set_signal_analyzer_ports("", {"a"});
        root->set_signal_analyzer_ports("empty", {});
        // Differing versions mark the circuit as changed, so this save has to write a fresh
        // creation line.
        root->set_versions(2, 0);
        QVERIFY(root->save());
        QVERIFY(!root->has_unsaved_changes());

        const std::string created = root->get_metadata("CreateInfo");
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        QVERIFY(created.rfind("Generated by Tavrion v.", 0) == 0);
        QVERIFY(created.back() != '\n');
        // The empty key and the empty list are both written: ":a,;" is the list under "", and
        // "empty:;" is a key without items.
        QCOMPARE(root->get_metadata("SignalAnalyzerPorts"), std::string(":a,;empty:;"));

        // Saved again unchanged, the circuit keeps the line it was read with.
        auto again = files.open("main.ctc");
        // A recognisable old line is planted in a circuit that was just read and has no changes.
        // If saving made a new line, this text would be lost.
        again->set_metadata("CreateInfo", "Generated by Tavrion v.0.0.1 at Mon Jan  1 00:00:00 2001");
        QVERIFY(again->save());
        QCOMPARE(again->get_metadata("CreateInfo"), std::string("Generated by Tavrion v.0.0.1 at Mon Jan  1 00:00:00 2001"));
        // This list was never set on the second object, so it must have come from the file written
        // by the first.
        QCOMPARE(again->get_signal_analyzer_ports(""), std::vector<std::string>{"a"});
        QCOMPARE(again->get_metadata("Layout"), std::string("main.clt"));
        QVERIFY(QFileInfo(files.path("main.clt")).isFile());
    }

    // A local sub-circuit has no file to write to and lives in the text of the one around it, so
    // saving it directly is refused with an error.
    void only_file_circuits_save()
    {
        CircuitFixture files;
        files.write("lib/alu.ctc", alu);
        files.write("main.ctc", stage_and_alu);
        auto root = files.open("main.ctc");
        try {
            sub(*root, "s1").save();
            QFAIL("a local sub-circuit saved itself");
        } catch (const Error& error) {
            // The message is compared in full, so this text has to match the one that is thrown to
            // the letter.
            QCOMPARE(error.message,
                     std::string("Programming Error: This operation can only be performed on file circuoits."));
        }
    }

    void a_failed_circuit_write_passes_its_error_on()
    {
        CircuitFixture files;
        files.write("main.ctc", "Pin Input a\n");
        auto root = files.open("main.ctc");
        root->set_versions(1, 0);
        // The folder missing/ was never created, so the circuit file cannot be written there.
        root->set_file_path(files.file("missing/main.ctc"));
        QVERIFY_EXCEPTION_THROWN(root->save(), Error);
        // After the failed write the circuit must still count as changed, otherwise the user's
        // edits could be dropped without a question.
        QVERIFY(root->has_unsaved_changes());
        QVERIFY(!QFileInfo::exists(files.path("missing/main.clt")));
    }

    void nets_left_with_fewer_than_two_ports_are_reported_one_box_each()
    {
        CircuitFixture files;
        // Net lone starts with a single port inside Stage. The merge below moves the ports of n2
        // into n1, which leaves n2 empty, while n3 keeps its two ports and must not be reported.
        files.write("main.ctc", "Circuit Stage {\nPin Input i\nUnit And g\nNet lone g.a\n}\n"
                                "Pin Input a b\nUnit And g\nUnit Stage s1\n"
                                "Net n1 a g.a\nNet n2 b g.b\nNet n3 g.out s1.i\n");
        auto root = files.open("main.ctc");
        root->merge_nets("n1", {root->find_net_by_path("n1"), root->find_net_by_path("n2")});
        DialogAnswerer answerer;
        // One answer is queued for each expected box, the first for the empty net and the second
        // for the net with one port.
        answerer.press("OK");
        answerer.press("OK");
        root->report_degenerate_nets("Merge");
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen()[0].title, QString("Empty net"));
        // The root is named by its file path, whereas the box about the local sub-circuit below
        // uses its instance name s1.
        QCOMPARE(answerer.seen()[0].text,
                 QString("That operation (Merge) left net 'n2' empty (i.e. with no ports) in circuit '%1'\n"
                         "I've printed that net to stdout. It will be omitted when the circuit is saved.")
                     .arg(files.path("main.ctc")));
        QCOMPARE(answerer.seen()[1].title, QString("Strange net"));
        QCOMPARE(answerer.seen()[1].text,
                 QString("An internal bug caused the operation (Merge) the leave the net 'lone' with only one port "
                         "('a') in circuit 's1'\nI've printed that net to stdout. You may want to manually "
                         "disconnect that port."));
    }

    // A declaration holds its sub-circuit instances as stand-ins: an
    // instance made from it for use draws their insides as the files do, and
    // a file met only inside a declaration is written whole from there.
    void stand_ins_keep_the_drawing_of_what_they_stand_for()
    {
        CircuitFixture files;
        files.write("lib/alu.ctc", alu);
        {
            // The block ends this circuit before the root is opened, so the layout can reach the
            // root only through the files.
            auto drawn = files.open("lib/alu.ctc");
            LaidOutCircuit& in1 = sub(*drawn, "in1");
            // The sub-circuit's own node and the gate inside it get different x values, 10 and 77,
            // so the 77 looked for later can come only from the gate.
            for (Component* part : {static_cast<Component*>(&in1), in1.find_component("g")}) {
                Dict& node = part->get_or_add_dict("layout").get_or_add_dict("node");
                node.set_string("name", part->get_name());
                node.set_double("x", part == &in1 ? 10 : 77);
            }
            QVERIFY(drawn->save());
        }
        // The library is used only inside the declaration D, and D has no instance in the root, so
        // nothing but the declaration leads to the alu file.
        files.write("main.ctc", "Circuit D {\nCircuit alu \"lib/alu.ctc\"\nPin Input a\nUnit alu u\nNet n a u.a\n}\n"
                                "Pin Input a\n");
        auto root = files.open("main.ctc");
        const auto* stand_in = dynamic_cast<const Circuit*>(root->find_declaration("D")->find_component("u"));
        QVERIFY(stand_in && stand_in->is_stand_in() && stand_in->component_count() == 0);

        // The first circuit whose path ends in lib/alu.ctc is taken; the pointer stays null if the
        // walk does not reach the file.
        LaidOutCircuit* alu_file = nullptr;
        for_each_file_circuit(*root, [&alu_file](LaidOutCircuit& file) {
            if (!alu_file && file.get_resolved_file_path().ends_with("lib/alu.ctc"))
                alu_file = &file;
        });
        QVERIFY(alu_file);
        alu_file->set_versions(1, 0);
        QVERIFY(alu_file->save());
        QVERIFY(CircuitFixture::read(files.path("lib/alu.ctc")).contains("Unit Inner in1"));
        QVERIFY(CircuitFixture::read(files.path("lib/alu.clt")).contains("77"));

        const auto* used = dynamic_cast<Circuit*>(root->instantiate_declaration("D", "d"));
        // The path goes through the alu instance and its Inner to the gate, so the drawing has to
        // be restored at each level below the new instance.
        Component* gate = used->find_component_by_path("u.in1.g");
        QVERIFY(gate && gate->has_dict("layout"));
        QCOMPARE(gate->get_dict("layout").get_dict("node").get_double("x"), 77.0);
    }

    // An edit in one instance of a type is carried to its declaration and to the other instances.
    // Where those instances sit in the parent's drawing is not part of the edit and has to survive
    // their replacement.
    void propagation_keeps_the_ancestors_node_layouts()
    {
        CircuitFixture files;
        files.write("lib/alu.ctc", alu);
        files.write("main.ctc", stage_and_alu);
        auto root = files.open("main.ctc");
        Component* old_s2 = root->find_component("s2");
        // The position of s2 and the record of its port i belong to the root's drawing, so they
        // are set on the instance that is about to be replaced.
        old_s2->get_or_add_dict("layout").get_or_add_dict("node").set_double("x", 120);
        Dict& port_record = old_s2->get_ports().front()->get_or_add_dict("node_layout");
        port_record.set_string("name", "i");
        port_record.set_double("y", 33);

        LaidOutCircuit& s1 = sub(*root, "s1");
        s1.add_comment("edited");
        s1.propagate_to_instances();

        // The instance is looked up again by name because propagation puts a new object in its
        // place. The old pointer is used only for the comparison and must not be followed any
        // more.
        auto& s2 = sub(*root, "s2");
        QVERIFY(&s2 != old_s2);
        QCOMPARE(s2.comment_count(), std::size_t(1));
        // The declaration has the comment too, so an instance made later starts from the edited
        // version.
        QCOMPARE(root->find_declaration("Stage")->comment_count(), std::size_t(1));
        QCOMPARE(s2.get_dict("layout").get_dict("node").get_double("x"), 120.0);
        QCOMPARE(s2.find_port("i")->get_dict("node_layout").get_double("y"), 33.0);
    }
};

TAVRION_GUI_TEST_MAIN(LaidOutCircuitTest)
#include "LaidOutCircuitTest.moc"

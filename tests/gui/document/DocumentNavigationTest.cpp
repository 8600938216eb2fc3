/*
 * Checks how the document model moves between circuit levels, and how it turns ports and nets into
 * path text and back. Every case works on the one model returned by DocumentFixture::document(),
 * so each first brings it to a known state, either by dropping the circuit or by opening a file
 * through a fixture. Circuits, ports and nets are compared as pointers, so a match means the very
 * same instance, not one that looks alike.
 */
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "Support/DocumentFixture.h"
#include "Support/ErrorOf.h"
#include "Support/GuiAppTestMain.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"

#include <QtTest>

// QtTest runs each private slot as a test case. A failed QCOMPARE or QVERIFY returns from its slot
// at once and can leave the model on an inner level, so no case may rely on where the previous one
// ended.
class DocumentNavigationTest : public QObject {
    Q_OBJECT

private slots:
    void a_new_document_is_an_untitled_root_in_the_working_folder()
    {
        CoreModel& document = DocumentFixture::document();
        document.drop_circuit();
        QVERIFY(!document.get_root_circuit());
        QVERIFY(!document.get_current_circuit());
        QCOMPARE(document.get_circuit_path_text(), std::string("<UNSAVED>  ::  "));

        document.new_circuit();
        LaidOutCircuit* root = document.get_root_circuit();
        QCOMPARE(root->get_type(), std::string("Root"));
        QCOMPARE(root->get_name(), std::string("root"));
        // The expected path is built at run time because an untitled document takes the process's
        // working folder.
        QCOMPARE(QString::fromStdString(root->get_file_path()), QDir::currentPath() + "/Unnamed.ctc");
        QVERIFY(document.is_untitled());
        QVERIFY(document.is_at_root());
        QCOMPARE(document.get_current_file_circuit(), root);
        QCOMPARE(document.get_circuit_path_text(), std::string("Unnamed.ctc  ::  "));
    }

    void levels_are_entered_and_left_and_named_in_the_path_line()
    {
        DocumentFixture files;
        files.open("main.ctc");
        CoreModel& document = DocumentFixture::document();
        LaidOutCircuit* root = document.get_root_circuit();
        QCOMPARE(document.get_circuit_path_text(), std::string("main.ctc  ::  "));

        // Leaving a level at the root must change nothing, as there is no parent to go to.
        document.leave_level();
        QVERIFY(document.is_at_root());
        QCOMPARE(document.get_current_circuit(), root);

        document.enter_sub_circuit("u1");
        QVERIFY(!document.is_at_root());
        QCOMPARE(document.get_current_circuit(), &files.sub(*root, "u1"));
        // Unlike s1 below, u1 counts as its own file circuit, yet the path line still starts with
        // the root's file name.
        QCOMPARE(document.get_current_file_circuit(), &files.sub(*root, "u1"));
        QCOMPARE(document.get_circuit_path_text(), std::string("main.ctc  ::  u1"));
        document.leave_level();

        document.enter_sub_circuit("s1");
        // A local sub-circuit is written in its parent's file.
        QCOMPARE(document.get_current_file_circuit(), root);
        document.leave_to_root();
        QVERIFY(document.is_at_root());
    }

    void entering_a_gate_or_an_unknown_name_throws_and_keeps_the_level()
    {
        DocumentFixture files;
        files.open("main.ctc");
        CoreModel& document = DocumentFixture::document();
        QCOMPARE(error_of([&] { document.enter_sub_circuit("g"); }), QString("'g' is a component, not a circuit."));
        QCOMPARE(error_of([&] { document.enter_sub_circuit("nope"); }),
                 QString("Can't find a component named 'nope'."));
        // An empty name is reported like any other unknown name, not taken as "stay here". The
        // root check that follows covers all three failed calls.
        QCOMPARE(error_of([&] { document.enter_sub_circuit(""); }), QString("Can't find a component named ''."));
        QVERIFY(document.is_at_root());
    }

    void navigating_follows_names_as_far_as_they_lead()
    {
        DocumentFixture files;
        // Outer holds the definition of Inner and places it as in1, while the root places o1 and
        // the gate g. This gives a path two levels deep, plus a component that cannot be entered.
        files.write("deep.ctc", "Circuit Outer {\nCircuit Inner {\nPin Input i\n}\n"
                                "Pin Input i\nUnit Inner in1\nNet n i in1.i\n}\n"
                                "Unit Outer o1\nUnit And g\n");
        files.open("deep.ctc");
        CoreModel& document = DocumentFixture::document();
        LaidOutCircuit* root = document.get_root_circuit();
        LaidOutCircuit& outer = files.sub(*root, "o1");
        LaidOutCircuit& inner = files.sub(outer, "in1");

        QCOMPARE(document.navigate_to_path({"o1", "in1"}), &inner);
        QCOMPARE(document.get_circuit_path_text(), std::string("deep.ctc  ::  o1 . in1"));
        QCOMPARE(inner.get_instance_path(), (std::vector<std::string>{"o1", "in1"}));
        // The inner level is still shown here, so finding o1 proves that paths start at the root.
        // The walk stops at "gone" and stays in outer, without trying in1 there, although outer
        // has one.
        QCOMPARE(document.navigate_to_path({"o1", "gone", "in1"}), &outer);
        // A gate ends the walk just as a missing name does, so the later o1 is not looked up.
        QCOMPARE(document.navigate_to_path({"g", "o1"}), root);
        QCOMPARE(document.navigate_to_path({}), root);
        QVERIFY(document.is_at_root());
    }

    void element_names_are_relative_to_the_shown_level_or_rooted()
    {
        DocumentFixture files;
        files.open("main.ctc");
        CoreModel& document = DocumentFixture::document();
        LaidOutCircuit* root = document.get_root_circuit();
        LaidOutCircuit& alu = files.sub(*root, "u1");
        Port* root_port = root->find_port("a");
        Port* alu_port = alu.find_port("a");
        Port* alu_gate_port = alu.find_port_by_path("g.a");
        Net* alu_net = alu.find_net_by_path("na");
        Net* root_net = root->find_net_by_path("n_mid");

        QCOMPARE(document.get_port_path(root_port), std::string("a"));
        QCOMPARE(document.get_port_path(alu_gate_port), std::string("u1.g.a"));
        QCOMPARE(document.shown_name("u1.na"), std::string("u1.na"));

        document.enter_sub_circuit("u1");
        QCOMPARE(document.get_port_path(alu_port), std::string("a"));
        QCOMPARE(document.get_port_path(alu_gate_port), std::string("g.a"));
        QCOMPARE(document.get_port_path(root_port), std::string("::a"));
        // The argument is a name counted from the root. Since u1 has a port "a" of its own, the
        // root's one needs the "::" prefix to stay distinct.
        QCOMPARE(document.shown_name("a"), std::string("::a"));
        QCOMPARE(document.shown_name("u1.g.a"), std::string("g.a"));
        QCOMPARE(document.shown_name("n_mid"), std::string("::n_mid"));
        QCOMPARE(document.shown_name("u1.na"), std::string("na"));
        // Another instance whose name begins with the shown one's.
        QCOMPARE(document.shown_name("u10.na"), std::string("::u10.na"));

        // Every name leads back to its element from here, and a rooted one from anywhere.
        QCOMPARE(document.find_port("::a"), root_port);
        QCOMPARE(document.find_port("g.a"), alu_gate_port);
        QCOMPARE(document.find_net("::n_mid"), root_net);
        QCOMPARE(document.find_net("na"), alu_net);
        // Back at the root, the rooted names must still give the same elements as before.
        document.leave_level();
        QCOMPARE(document.find_port("::a"), root_port);
        QCOMPARE(document.find_port("::u1.g.a"), alu_gate_port);
        QCOMPARE(document.find_net("::u1.na"), alu_net);
    }

    void names_that_resolve_nowhere_give_none_or_empty()
    {
        DocumentFixture files;
        files.open("main.ctc");
        CoreModel& document = DocumentFixture::document();
        // Each name is tried as both a port and a net. "::u1" leads to a circuit, which is
        // neither, and "g.a.b" has one part more than a gate's port path.
        for (const char* name : {"", "::", "nope", "::nope", "u1.nope", "::u1", "g.a.b"}) {
            QVERIFY2(!document.find_port(name), name);
            QVERIFY2(!document.find_net(name), name);
        }
        // This circuit has no parent and is not part of the open document, so its port has no path
        // to report.
        LaidOutCircuit stranger("Other", "other", nullptr);
        Port* outside = stranger.create_port(1, PortDirection::Input, "x");
        QCOMPARE(document.get_port_path(outside), std::string());
    }
};

// The moc include has to follow because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same unit.
TAVRION_GUI_APP_TEST_MAIN(DocumentNavigationTest)
#include "DocumentNavigationTest.moc"

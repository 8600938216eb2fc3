/*
 * Drives ports on the canvas the way a user does, with clicks, drags and the context menu, and
 * checks both the drawn items and the circuit behind them. The tests open a circuit text, find a
 * port by name, bring its surroundings into view with show_around() and then send the mouse input.
 * Dialog answers have to be prepared in a DialogAnswerer before the menu is opened, in the order
 * in which the dialogs appear; what was shown is read from seen() afterwards. Keyboard modifiers
 * are overridden globally and put back after every test.
 */
#include "Support/CanvasGeometry.h"
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/ElementPicks.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "Error.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiPort.h"
#include "canvas/KeyboardModifiers.h"

#include <QtTest>

namespace {

// Two circuit-level ports far apart, so that neither aligns to the other.
const QByteArray two_ports = "Pin Input a\n"
                             "Pin Output y\n";

// Three ports, so that the net still has two after one of them is disconnected.
const QByteArray three_on_a_net = "Pin Input a\n"
                                  "Pin Output y\n"
                                  "Pin Output z\n"
                                  "Net n a y z\n";

// Declared ahead because open_two_ports() uses it before its definition.
GuiPort& port(const char* name);

void open_two_ports(ShownCircuit& shown)
{
    // Opening comes first, since the port items exist only once the canvas is built. The fixed
    // places, a at (400, 300) and y at (100, 100), are what the expected numbers in the drag tests
    // are worked out from.
    shown.open(two_ports);
    port("a").set_pos(400, 300);
    port("y").set_pos(100, 100);
}

GuiPort& port(const char* name)
{
    GuiPort* item = ShownCircuit::canvas().find_port(name);
    // qFatal() ends the program, so a mistyped name stops with a message and callers never get a
    // null reference.
    if (!item)
        qFatal("no port %s", name);
    return *item;
}

// The port's body lies left of its reference point.
QPointF grip(const GuiPort& item)
{
    // Gives the scene point at which to press. It differs from get_pos(), so tests move the
    // pointer by an offset from the grip and expect the port's position to change by that same
    // offset.
    return item.mapToScene(item.boundingRect().center());
}

} // namespace

class GuiPortEditingTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after every test and every data row, also when a check failed. Without it,
    // a held Shift or Ctrl would leak into the next test.
    void cleanup() { set_keyboard_modifiers_for_test(std::nullopt); }

    void a_press_within_the_click_range_toggles_and_a_short_drag_does_nothing_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<bool>("toggled");
        QTest::addColumn<bool>("moved");
        QTest::newRow("in place: a click") << 0.0 << true << false;
        QTest::newRow("3 px: still a click") << 3.0 << true << false;
        // Between a click and a move lies a dead range: at 4 and 5 px the press no longer toggles
        // the selection, but the port does not move either.
        QTest::newRow("4 px: a drag too short to move") << 4.0 << false << false;
        QTest::newRow("5 px: a drag too short to move") << 5.0 << false << false;
        QTest::newRow("20 px: a move") << 20.0 << false << true;
    }
    void a_press_within_the_click_range_toggles_and_a_short_drag_does_nothing()
    {
        QFETCH(double, distance);
        QFETCH(bool, toggled);
        QFETCH(bool, moved);
        ShownCircuit shown;
        open_two_ports(shown);
        GuiPort& a = port("a");
        const QPointF at = a.get_pos();
        const QPointF from = grip(a);
        canvas_input::show_around(from);
        // Remembered before the drag, so that the test does not depend on whether opening and
        // placing the ports left anything to undo.
        const bool could_undo = ShownCircuit::document().can_undo();

        // The drag is purely vertical. With 20 px the port goes from (400, 300) to (400, 320), far
        // from y, so alignment does not change the result.
        canvas_input::drag(from, from + QPointF(0, distance));

        QCOMPARE(a.is_selected(), toggled);
        QCOMPARE(a.get_pos() != at, moved);
        // Only a real move may add an undo step; a click or a drag that is too short leaves the
        // state as it was.
        QCOMPARE(ShownCircuit::document().can_undo(), could_undo || moved);
        if (moved)
            QCOMPARE(a.get_pos(), at + QPointF(0, distance));
    }

    void a_click_clears_other_selections_unless_shift_or_ctrl_is_held_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("other_kept");
        QTest::newRow("none") << int(Qt::NoModifier) << false;
        QTest::newRow("Shift") << int(Qt::ShiftModifier) << true;
        QTest::newRow("Ctrl") << int(Qt::ControlModifier) << true;
    }
    void a_click_clears_other_selections_unless_shift_or_ctrl_is_held()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, other_kept);
        ShownCircuit shown;
        open_two_ports(shown);
        // The other port is selected first, so the click on a has something to clear or to keep.
        port("y").set_selected(true);
        const QPointF at = grip(port("a"));
        canvas_input::show_around(at);
        set_keyboard_modifiers_for_test(Qt::KeyboardModifiers(modifiers));

        // Pressing and releasing at the same point is a click.
        canvas_input::drag(at, at);

        QVERIFY(port("a").is_selected());
        QCOMPARE(port("y").is_selected(), other_kept);
    }

    void shift_puts_both_coordinates_of_a_dragged_port_on_the_grid_data()
    {
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("expected");
        // The grid step is 23 and the nearest line wins: 34 / 23 is about 1.48 and goes to 23,
        // while 35 / 23 is about 1.52 and goes to 46.
        QTest::newRow("34") << 34.0 << 23.0;
        QTest::newRow("35") << 35.0 << 46.0;
        QTest::newRow("11") << 11.0 << 0.0;
        QTest::newRow("12") << 12.0 << 23.0;
        // Rounding is symmetric around zero: -12 goes to -23 just as 12 goes to 23, and -11 goes
        // to 0.
        QTest::newRow("-12") << -12.0 << -23.0;
        QTest::newRow("-11") << -11.0 << 0.0;
    }
    void shift_puts_both_coordinates_of_a_dragged_port_on_the_grid()
    {
        QFETCH(double, target);
        QFETCH(double, expected);
        ShownCircuit shown;
        open_two_ports(shown);
        GuiPort& a = port("a");
        const QPointF from = grip(a);
        // The target is meant for the port's reference point, while the pointer holds its body.
        // For target 34 the pointer moves by (34 - 400, 34 - 300) = (-366, -266), which keeps the
        // distance between the two.
        const QPointF to = from + QPointF(target, target) - a.get_pos();
        canvas_input::show_around(from);
        set_keyboard_modifiers_for_test(Qt::ShiftModifier);

        canvas_input::drag(from, to);

        QCOMPARE(a.get_pos(), QPointF(expected, expected));
    }

    void a_dragged_port_aligns_to_a_neighbour_unless_ctrl_is_held_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<double>("expected_y");
        QTest::newRow("aligned") << int(Qt::NoModifier) << 100.0;
        QTest::newRow("Ctrl: free") << int(Qt::ControlModifier) << 103.0;
    }
    void a_dragged_port_aligns_to_a_neighbour_unless_ctrl_is_held()
    {
        QFETCH(int, modifiers);
        QFETCH(double, expected_y);
        ShownCircuit shown;
        open_two_ports(shown);
        GuiPort& a = port("a");
        const QPointF from = grip(a);
        canvas_input::show_around(from);
        set_keyboard_modifiers_for_test(Qt::KeyboardModifiers(modifiers));

        // Beside y, 3 px below it.
        canvas_input::drag(from, from + QPointF(-150, -197));

        QCOMPARE(a.get_pos(), QPointF(250, expected_y));
    }

    void a_move_is_one_undoable_step()
    {
        ShownCircuit shown;
        open_two_ports(shown);
        const QPointF from = grip(port("a"));
        canvas_input::show_around(from);

        canvas_input::drag(from, from + QPointF(0, 40));
        QCOMPARE(port("a").get_pos(), QPointF(400, 340));

        ShownCircuit::document().undo();
        // The port is looked up again by name, so the check does not rely on the same item
        // surviving the undo.
        QCOMPARE(port("a").get_pos(), QPointF(400, 300));
    }

    void a_dragged_port_takes_its_wire_along_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QPointF>("by");
        QTest::newRow("circuit port") << "a" << QPointF(-30, 70);
        // A pin stays on the edge of its part, so it is dragged only vertically; the circuit port
        // moves in both directions.
        QTest::newRow("pin slid along its part's edge") << "g.o" << QPointF(0, 10);
    }
    void a_dragged_port_takes_its_wire_along()
    {
        QFETCH(QString, dragged);
        QFETCH(QPointF, by);
        ShownCircuit shown;
        // The second input j has no wire. It makes the box of g one row taller, which gives g.o
        // room to slide down its edge.
        shown.open("Circuit T {\nPin Input i j\nPin Output o\n}\n"
                   "Pin Input a\nPin Output y\nUnit T g\nNet na a g.i\nNet ny g.o y\n");
        // The temporary byte array lives until the end of this statement, long enough for the
        // lookup by name.
        GuiPort& item = port(dragged.toUtf8().constData());
        const QPointF before = item.get_pos();
        const QPointF from = grip(item);
        canvas_input::show_around(from);

        canvas_input::drag(from, from + by);

        QCOMPARE(item.get_pos(), before + by);
        // Checks the wires themselves: moving the port alone would leave a wire end hanging at its
        // old place.
        QCOMPARE(canvas_geometry::loose_wire_ends(ShownCircuit::canvas()), QStringList());
    }

    void the_menu_offers_what_an_editable_circuit_port_allows()
    {
        ShownCircuit shown;
        shown.open(three_on_a_net);
        const QPointF on = grip(port("a"));
        canvas_input::show_around(on);
        DialogAnswerer answers;
        // Prepared before the menu opens, because the answer has to be given while context_menu()
        // is still running.
        answers.dismiss();

        canvas_input::context_menu(on);

        QCOMPARE(answers.seen().size(), 1);
        // "|" stands for a separator between groups of entries.
        const QStringList all{"Add to Signal Analyzer", "|", "Add to Test Sequence", "|", "Connect",
                              "Connect with Stub", "Disconnect", "|", "Rename", "Delete", "|", "Add comment"};
        QCOMPARE(answers.seen()[0].entries, all);
        // "Connect with Stub" is listed but disabled, since a is already on the net n.
        QCOMPARE(answers.seen()[0].enabled_entries,
                 (QStringList{"Add to Signal Analyzer", "Add to Test Sequence", "Connect", "Disconnect", "Rename",
                              "Delete", "Add comment"}));
        QVERIFY(!port("a").is_menu_open());
    }

    // The net comes from the element dialog, offered only to a port without
    // one; a net inside a sub-circuit cannot take a port of this circuit.
    void connect_with_stub_asks_for_the_net_data()
    {
        // An empty refusal means that no message is expected. Picking nothing is not refused: it
        // simply leaves the port without a net.
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a net of the circuit") << QStringList{"n"} << "";
        QTest::newRow("none") << QStringList() << "";
        QTest::newRow("a net in a sub-circuit")
            << QStringList{"s.m"} << "The net 's.m' lies inside a sub-circuit: only a net of the shown circuit can be "
                                     "connected here.";
    }

    void connect_with_stub_asks_for_the_net()
    {
        QFETCH(QStringList, picked);
        QFETCH(QString, refusal);
        ShownCircuit shown;
        // The net m lies inside the instance s, which makes its path s.m. The port c is added last
        // and has no net, so the stub entry is enabled for it.
        shown.open("Circuit S {\nPin Input i\nUnit Inv v\nNet m i v.in\n}\nUnit S s\n" + three_on_a_net +
                   "Pin Input c\n");
        port("c").set_pos(600, 500);
        const QPointF on = grip(port("c"));
        canvas_input::show_around(on);
        {
            // The answers follow the order of the dialogs: the menu is seen()[0], the net
            // selection seen()[1] and a refusal seen()[2]. The OK press is added only for a row
            // that expects the refusal.
            DialogAnswerer answers;
            answers.choose("Connect with Stub");
            answers.act(pick_elements({{"Nets", picked}}));
            if (!refusal.isEmpty())
                answers.press("OK");
            canvas_input::context_menu(on);
            QVERIFY(answers.seen()[0].enabled_entries.contains("Connect with Stub"));
            QCOMPARE(answers.seen()[1].title, QString("Select Net(s) "));
            if (!refusal.isEmpty())
                QCOMPARE(answers.seen()[2].title + ": " + answers.seen()[2].text, "Connect With Stub: " + refusal);
        }
        // A port of the shown circuit has its net on the inside. For a refused or empty choice
        // this must be null, not a partly made connection.
        Net* joined = port("c").port()->get_net(NetSide::Inside);
        QCOMPARE(joined, picked == QStringList{"n"} ? ShownCircuit::circuit().find_net_by_path("n") : nullptr);
        // A successful connection adds exactly one stub; otherwise none may be left behind.
        QCOMPARE(ShownCircuit::circuit().get_net_stubs().size(), std::size_t(joined ? 1 : 0));
    }

    void a_read_only_port_offers_only_what_changes_nothing()
    {
        ShownCircuit shown;
        shown.write("lib.ctc", three_on_a_net);
        shown.open("Circuit L \"lib.ctc\"\nUnit L u1\n");
        // Steps into u1, so port("a") now finds the port of L. That circuit comes from another
        // file and cannot be edited here, so the entries that would change it are not enabled.
        GuiApp::instance()->enter_sub_circuit("u1");
        const QPointF on = grip(port("a"));
        canvas_input::show_around(on);
        DialogAnswerer answers;
        answers.dismiss();

        canvas_input::context_menu(on);

        // value(0) gives an empty record if no menu was seen, so the comparison fails instead of
        // reading past the end.
        QCOMPARE(answers.seen().value(0).enabled_entries,
                 (QStringList{"Add to Signal Analyzer", "Add to Test Sequence"}));
    }

    void select_in_all_instances_marks_the_same_port_on_every_node_of_the_type()
    {
        ShownCircuit shown;
        shown.open("Unit And g1 g2 g3\nUnit Or o\nUnit Join j1(out=2,a=0,b=1) j2(out=2,c=0,d=1)\n");
        GuiCircuit& canvas = ShownCircuit::canvas();

        canvas.find_port("g1.b")->select_in_all_instances(true);

        for (const char* name : {"g2.b", "g3.b"})
            QVERIFY2(canvas.find_port(name)->is_selected(), name);
        // The port the call is made on is not selected itself, only its counterparts on the other
        // nodes of the same type. The ports g2.a and o.b show that both the name and the type have
        // to match.
        QVERIFY(!canvas.find_port("g1.b")->is_selected());
        QVERIFY(!canvas.find_port("g2.a")->is_selected());
        QVERIFY(!canvas.find_port("o.b")->is_selected());
        canvas.find_port("g1.b")->select_in_all_instances(false);
        QVERIFY(!canvas.find_port("g2.b")->is_selected());
        // Join ports follow each instance's parameters: a missing one is no fault.
        canvas.find_port("j1.a")->select_in_all_instances(true);
        QVERIFY(!canvas.find_port("j2.c")->is_selected());
    }

    void select_in_all_instances_reports_a_node_that_lacks_the_port()
    {
        ShownCircuit shown;
        shown.open("Unit Demux1to4 d1 d2(bus_io=1)\n");

        // QFAIL returns from the test, so a call that throws nothing is reported as a failure.
        // Unlike with Join, a missing port on this type is an error: d2, created with bus_io=1,
        // has no s0, and the message must name the node and its type.
        try {
            ShownCircuit::canvas().find_port("d1.s0")->select_in_all_instances(true);
            QFAIL("no error");
        } catch (const Error& error) {
            QCOMPARE(QString::fromStdString(error.message),
                     QString("Type error: cannot find the port 's0' of node 'd2' (of type 'Demux1to4')"));
        }
    }

    void disconnect_with_other_ports_selected_asks_first_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("ports_left");
        QTest::addColumn<bool>("undoable");
        // a and y go, and a net of one port is dropped.
        QTest::newRow("Yes") << "Yes" << 0 << true;
        // Only a leaves the net, although y is selected too; y and z remain.
        QTest::newRow("No, just this one") << "No, just this one" << 2 << true;
        QTest::newRow("Cancel") << "Cancel" << 3 << false;
    }
    void disconnect_with_other_ports_selected_asks_first()
    {
        QFETCH(QString, answer);
        QFETCH(int, ports_left);
        QFETCH(bool, undoable);
        ShownCircuit shown;
        shown.open(three_on_a_net);
        port("a").set_selected(true);
        port("y").set_selected(true);
        const QPointF on = grip(port("a"));
        canvas_input::show_around(on);
        const bool could_undo = ShownCircuit::document().can_undo();
        DialogAnswerer answers;
        // Two answers are queued: the menu entry first, then the button in the question it leads
        // to.
        answers.choose("Disconnect");
        answers.press(answer);

        canvas_input::context_menu(on);

        QCOMPARE(answers.seen().size(), 2);
        QCOMPARE(answers.seen()[1].title, QString("Disconnect all the ports?"));
        // The style orders the buttons.
        QStringList buttons = answers.seen()[1].buttons;
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Cancel", "No, just this one", "Yes"}));
        // The net is looked up after the action and may be gone, which counts as 0 ports. The
        // canvas must agree with the circuit on whether it still exists.
        Net* net = ShownCircuit::circuit().find_net_by_path("n");
        QCOMPARE(net ? int(net->get_ports().size()) : 0, ports_left);
        QCOMPARE(ShownCircuit::canvas().find_net("n") != nullptr, ports_left > 0);
        QCOMPARE(ShownCircuit::document().can_undo(), could_undo || undoable);
    }

    void disconnect_with_only_this_port_selected_asks_nothing()
    {
        ShownCircuit shown;
        shown.open(three_on_a_net);
        port("a").set_selected(true);
        const QPointF on = grip(port("a"));
        canvas_input::show_around(on);
        DialogAnswerer answers;
        // Only the menu choice is queued, with no button press for a question. The net drops from
        // 3 ports to 2 at once, and a single undo brings the third back.
        answers.choose("Disconnect");

        canvas_input::context_menu(on);

        QCOMPARE(int(ShownCircuit::circuit().find_net_by_path("n")->get_ports().size()), 2);
        ShownCircuit::document().undo();
        QCOMPARE(int(ShownCircuit::circuit().find_net_by_path("n")->get_ports().size()), 3);
    }
};

// As the test class is defined in a source file, its moc code is included below it.
TAVRION_GUI_APP_TEST_MAIN(GuiPortEditingTest)
#include "GuiPortEditingTest.moc"

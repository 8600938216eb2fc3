/*
 * Runs the canvas commands that act on a selection (delete, rename, the sweep of unconnected nets
 * and their menu entries) and checks that the drawn items and the circuit behind them change
 * together. A test opens a circuit from text, selects items by path, triggers one command and then
 * looks the items up again by name on both sides. The version number serves as the edit counter:
 * it is read just before the command, so "one edit" means exactly one step more and a refused
 * command means no step. Undo, and in one test redo, then shows that the edit is a whole.
 */
#include "Support/CanvasLookup.h"
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Components/Component.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNetStub.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "canvas/RenameTextItem.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QStatusBar>
#include <QtTest>

namespace {

using canvas_lookup::node;
using canvas_lookup::port;
using canvas_lookup::version;
using canvas_lookup::stubs;
using canvas_lookup::open_editor;

// Every kind of item: own ports, plain parts, nets between them.
const QByteArray parts = "Pin Input a\n"
                         "Pin Output y\n"
                         "Unit Inv i j\n"
                         "Net n a i.in j.in\n"
                         "Net m i.out y\n";

// Two instances of one sub-circuit type, their "a" on one net with the
// shown circuit's own "x".
const QByteArray two_instances = "Circuit T {\n"
                                 "Pin Input a b\n"
                                 "Pin Output y\n"
                                 "Unit And g\n"
                                 "Net na a g.a\n"
                                 "Net nb b g.b\n"
                                 "Net ny g.out y\n"
                                 "}\n"
                                 "Pin Input x\n"
                                 "Unit T t1 t2\n"
                                 "Net nx x t1.a t2.a\n";

// Asks for the canvas anew at each call instead of keeping a reference, so that the same
// expression serves before, inside and after a visit to a sub-circuit.
GuiCircuit& canvas()
{
    return ShownCircuit::canvas();
}

LaidOutCircuit& circuit()
{
    return ShownCircuit::circuit();
}

// An edit's name is stored in the snapshot of the state before it, as that state's next action.
// The name of the edit that led to the current version is therefore read from the snapshot one
// version back. The result is empty if that file cannot be opened or holds no such entry, which
// makes a comparison with a real name fail.
QString last_edit_name()
{
    QFile snapshot(circuit().get_snapshot_path(false, version() - 1));
    if (!snapshot.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(snapshot.readAll());
    const int at = text.indexOf(QStringLiteral("MetaData NextAction \""));
    // The text from the entry on is split at the quotes: field 0 is the keyword part, field 1 the
    // name. An entry MetaData NextAction "Delete port" thus gives Delete port.
    return at < 0 ? QString() : text.mid(at).section(QLatin1Char('"'), 1, 1);
}

MainWindow& window()
{
    return *GuiApp::instance()->get_main_window();
}

// Finds the action by its Qt object name, not by its menu text. An unknown name ends the whole
// program through qFatal, so callers can use the reference without a check.
QAction& action(const char* name)
{
    auto* found = window().findChild<QAction*>(name);
    if (!found)
        qFatal("no action %s", name);
    return *found;
}

// Needs an open editor, since the pointer is used unchecked. The key goes through the editor's
// scene straight to the item, so it does not depend on which window has the keyboard focus.
void abort_rename()
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    open_editor()->scene()->sendEvent(open_editor(), &escape);
}

// The port's body lies left of its reference point.
QPointF grip(const GuiPort& item)
{
    return item.mapToScene(item.boundingRect().center());
}

// What the sub-circuit type holds: the ports of each instance and of the
// declaration, as "t1:a b y".
QStringList type_ports()
{
    // The names keep the order in which each component lists its ports, so expected lists must
    // follow that order too. A missing instance is left out of the result, whereas the declaration
    // T has to exist because it is dereferenced.
    QStringList held;
    const auto list = [&held](const QString& holder, const Component& component) {
        QStringList names;
        for (const Port* p : component.get_ports())
            names << QString::fromStdString(p->name());
        held << holder + ":" + names.join(' ');
    };
    for (const char* name : {"t1", "t2"})
        if (Component* instance = circuit().find_component(name))
            list(name, *instance);
    list("T", *circuit().find_declaration("T"));
    return held;
}

// Sorted by name, so the result does not depend on the order of the drawn items; expected lists
// have to be alphabetical.
QStringList port_items_of(const char* name)
{
    QStringList names;
    for (GuiPort* item : node(name).port_items())
        names << QString::fromStdString(item->display_name());
    names.sort();
    return names;
}

// Pin a wired to pin y by right, down, right.
const QByteArray one_wire = "Pin Input a\nPin Output y\nNet n a y\n";
// The wire's points are nested from a outwards: it starts at (55, 0), bends at (180, 0) and at
// (180, 100), and ends at y. A cut at (120, 0) therefore falls on the first horizontal piece,
// between x = 55 and x = 180.
const QByteArray one_wire_layout = R"({
    "ports": [{"name": "a", "x": 40, "y": 0, "component_side": 0},
              {"name": "y", "x": 320, "y": 100, "component_side": 1}],
    "nets": [{"name": "n", "segment_layout":
        {"port_name": "a", "x": 55, "y": 0, "comment": {}, "children": [
         {"port_name": "", "x": 180, "y": 0, "comment": {}, "children": [
          {"port_name": "y", "x": 180, "y": 100, "comment": {}, "children": []}]}]}}]})";

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the test of the same name. Each test opens its circuit through a ShownCircuit of its own.
class SelectionEditTest : public QObject {
    Q_OBJECT
private slots:
    void a_selection_of_every_kind_goes_in_one_undoable_edit()
    {
        ShownCircuit shown;
        shown.open(parts);
        GuiComment* note = canvas().add_comment(QPointF(400, 400));
        // Read after the comment was added, so that adding it cannot count towards the one edit
        // expected from the deletion.
        const int before = version();
        port("a").set_selected(true);
        canvas().find_net("m")->set_selected(true);
        node("j").set_selected(true);
        note->set_selected(true);

        canvas().delete_selection();

        QCOMPARE(version(), before + 1);
        QCOMPARE(last_edit_name(), QString("Delete selection"));
        QVERIFY(!canvas().find_port("a") && !circuit().find_port("a"));
        QVERIFY(!canvas().find_net("m") && !circuit().find_net_by_path("m"));
        QVERIFY(!canvas().find_node("j") && !circuit().find_component("j"));
        QVERIFY(canvas().free_comments().empty());
        QVERIFY(circuit().get_comments().empty());
        // Net n lost its port a and the part j: one port left, no net.
        QVERIFY(!canvas().find_net("n") && !circuit().find_net_by_path("n"));
        // Ports at the far ends of removed nets stay: i.in was on n and y was on m, but neither
        // was selected.
        QVERIFY(canvas().find_port("i.in") && canvas().find_port("y"));

        ShownCircuit::document().undo();
        QVERIFY(canvas().find_port("a") && canvas().find_node("j"));
        // Undo has to restore the connections as well as the items: n joins a, i.in and j.in
        // again, and m joins i.out and y.
        QCOMPARE(canvas().find_net("n")->port_count(), 3);
        QCOMPARE(canvas().find_net("m")->port_count(), 2);
        QCOMPARE(canvas().free_comments().size(), std::size_t(1));
    }

    // A port of a plain part belongs to the part's type and cannot be deleted alone, so selecting
    // it counts for as little as selecting nothing.
    void nothing_countable_records_no_edit_data()
    {
        QTest::addColumn<QByteArray>("selected");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("a port of a plain part") << QByteArray("k.in");
    }
    void nothing_countable_records_no_edit()
    {
        QFETCH(QByteArray, selected);
        ShownCircuit shown;
        shown.open(two_instances + "Unit Inv k\n");
        if (!selected.isEmpty())
            port(selected.constData()).set_selected(true);
        const int before = version();

        canvas().delete_selection();

        QCOMPARE(version(), before);
        // The nodes t1, t2 and k and the net nx are still there, so nothing was removed without
        // being recorded either.
        QCOMPARE(canvas().nodes().size(), std::size_t(3));
        QCOMPARE(canvas().nets().size(), std::size_t(1));
    }

    // A port of an instance stands for the port of its type. Deleting t1.a takes a out of the
    // declaration T, and with it out of t2, which was never selected.
    void a_sub_circuit_port_leaves_its_whole_type_for_good()
    {
        ShownCircuit shown;
        shown.open(two_instances);
        port("t1.a").set_selected(true);
        const QStringList kept{"t1:b y", "t2:b y", "T:b y"};

        canvas().delete_selection();

        QCOMPARE(type_ports(), kept);
        QCOMPARE(port_items_of("t1"), (QStringList{"b", "y"}));
        QCOMPARE(port_items_of("t2"), (QStringList{"b", "y"}));
        // Only x is left on nx.
        QVERIFY(!canvas().find_net("nx") && !circuit().find_net_by_path("nx"));

        ShownCircuit::document().undo();
        QCOMPARE(port_items_of("t2"), (QStringList{"a", "b", "y"}));
        QCOMPARE(canvas().find_net("nx")->port_count(), 3);
        // The redo takes the port away again before the save, so that the reopened file is one
        // written without it.
        ShownCircuit::document().redo();
        QCOMPARE(type_ports(), kept);

        canvas().store_layout();
        QVERIFY(circuit().save());
        // The stored wires inside the type name no port that is gone: no
        // layout problem is reported on the way in.
        shown.reopen();
        QCOMPARE(type_ports(), kept);
        QCOMPARE(port_items_of("t1"), (QStringList{"b", "y"}));
    }

    void an_own_port_deleted_inside_a_sub_circuit_reaches_the_parent()
    {
        ShownCircuit shown;
        shown.open(two_instances);
        // From here until the sub-circuit is left, lookups run in the shown sub-circuit: "a" is
        // the type's own port, which the parent knows as t1.a and t2.a.
        GuiApp::instance()->enter_sub_circuit("t1");
        port("a").set_selected(true);

        canvas().delete_selection();
        QVERIFY(!circuit().find_port("a"));
        GuiApp::instance()->leave_sub_circuit();

        QCOMPARE(type_ports(), (QStringList{"t1:b y", "t2:b y", "T:b y"}));
        // The instance that was not entered loses its port too, and nx, left with x alone,
        // disappears from the parent.
        QVERIFY(!canvas().find_port("t2.a"));
        QVERIFY(!canvas().find_net("nx") && !circuit().find_net_by_path("nx"));
    }

    void the_port_menu_deletes_a_port_as_one_edit_data()
    {
        QTest::addColumn<QByteArray>("circuit");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("own port") << parts << QByteArray("a");
        QTest::newRow("sub-circuit port") << two_instances << QByteArray("t2.a");
    }
    void the_port_menu_deletes_a_port_as_one_edit()
    {
        QFETCH(QByteArray, circuit);
        QFETCH(QByteArray, path);
        ShownCircuit shown;
        shown.open(circuit);
        // The point is taken from the port's body and scrolled into view before the menu is
        // requested there, so that the right click meets the port.
        const QPointF on = grip(port(path.constData()));
        canvas_input::show_around(on);
        const int before = version();
        // The answer is prepared before the menu opens, because the menu is answered while it is
        // being shown.
        DialogAnswerer answers;
        answers.choose("Delete");

        canvas_input::context_menu(on);
        // Lets events that are still queued run before the result is checked.
        QTest::qWait(0);

        QVERIFY(!canvas().find_port(path.constData()));
        QCOMPARE(version(), before + 1);
        QCOMPARE(last_edit_name(), QString("Delete port"));
        ShownCircuit::document().undo();
        QVERIFY(canvas().find_port(path.constData()));
    }

    void a_read_only_sub_circuit_offers_no_port_edits()
    {
        ShownCircuit shown;
        // The type's file must exist before the circuit that refers to it is opened.
        shown.write("t.ctc", "Pin Input a\nPin Output y\nUnit Inv i\nNet na a i.in\nNet ny i.out y\n");
        shown.open("Circuit T \"t.ctc\"\nUnit T t1\n");
        // Confirms the precondition; with a writable type the unchanged version below would mean
        // something else.
        QVERIFY(node("t1").as_laid_out_circuit()->is_read_only());
        port("t1.a").set_selected(true);
        const int before = version();

        canvas().delete_selection();
        QCOMPARE(version(), before);
        QVERIFY(canvas().find_port("t1.a"));

        // The refusal is visible to the user: no editor opens, and the status bar gives the
        // reason.
        canvas().rename_selected();
        QCOMPARE(open_editor(), nullptr);
        QCOMPARE(window().statusBar()->currentMessage(), QString("Circuit is read-only"));
    }

    void deleting_an_attached_box_clears_its_owner_text_in_the_same_edit()
    {
        ShownCircuit shown;
        shown.open(parts);
        node("i").add_comment("<Comment>\n");
        QVERIFY(node("i").has_comment());
        // Selects the comment box and not its node, so i itself must survive the deletion.
        node("i").get_comment()->set_selected(true);
        const int before = version();

        canvas().delete_selection();

        QCOMPARE(version(), before + 1);
        QVERIFY(!node("i").has_comment());
        // The text is held by the component as well as shown in the box. Both go in one version
        // step, and the undo below brings both back.
        QCOMPARE(node("i").get_component()->comment_text(), std::string());
        QVERIFY(canvas().comments().empty());
        ShownCircuit::document().undo();
        QCOMPARE(node("i").get_component()->comment_text(), std::string("<Comment>\n"));
        QVERIFY(node("i").has_comment());
    }

    // Where a row selects several items, the expected one is listed last, so the result follows
    // from the kind of item and not from the order of selection. A sub-circuit's port is edited
    // under its own name: t1.b opens with "b".
    void rename_goes_to_the_first_of_port_node_sub_circuit_port_and_net_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("own port first") << QStringList{"net:nx", "node:t1", "port:x"} << "x";
        QTest::newRow("then a node") << QStringList{"net:nx", "node:t2"} << "t2";
        QTest::newRow("then a port of a sub-circuit") << QStringList{"net:nx", "port:t1.b"} << "b";
        QTest::newRow("then a net") << QStringList{"net:nx"} << "nx";
        QTest::newRow("nothing") << QStringList{} << "";
    }
    void rename_goes_to_the_first_of_port_node_sub_circuit_port_and_net()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, renamed);
        ShownCircuit shown;
        shown.open(two_instances);
        for (const QString& entry : selected) {
            // An entry is split at its first colon, so "port:t1.b" gives the kind "port" and the
            // path "t1.b".
            const QString kind = entry.section(':', 0, 0);
            const std::string name = entry.section(':', 1).toStdString();
            if (kind == "net")
                canvas().find_net(name)->set_selected(true);
            else if (kind == "node")
                node(name.c_str()).set_selected(true);
            else
                port(name.c_str()).set_selected(true);
        }

        action("actionRename").trigger();

        // With no editor open the text counts as empty, which is what the row without a selection
        // expects.
        QCOMPARE(open_editor() ? open_editor()->toPlainText() : QString(), renamed);
        if (open_editor())
            abort_rename();
    }

    void a_stub_ending_a_lone_wire_takes_the_far_port_off_in_the_same_edit()
    {
        ShownCircuit shown;
        shown.open(one_wire, one_wire_layout);
        // Two wires, a to a stub and y to a stub, both on n.
        port("a").get_segment()->split_to_stubs(QPointF(120, 0));
        QCOMPARE(stubs().size(), std::size_t(2));
        GuiNetStub* near_a = nullptr;
        // A segment's root identifies the wire it belongs to. The stub that shares its root with
        // port a is therefore the one at the end of a's wire; the other hangs on y's.
        for (GuiNetStub* stub : stubs())
            if (stub->get_segment()->root() == port("a").get_segment()->root())
                near_a = stub;
        QVERIFY(near_a && near_a->single_wire_far_end());
        near_a->set_selected(true);
        const int before = version();

        canvas().delete_selection();

        QCOMPARE(version(), before + 1);
        QCOMPARE(last_edit_name(), QString("Delete selection"));
        // The stub on y's wire remains, while a ends up with neither a net on its inner side nor a
        // wire.
        QCOMPARE(circuit().get_net_stubs().size(), std::size_t(1));
        QCOMPARE(stubs().size(), std::size_t(1));
        QCOMPARE(port("a").port()->get_net(NetSide::Inside), nullptr);
        QCOMPARE(port("a").get_segment(), nullptr);

        ShownCircuit::document().undo();
        QCOMPARE(stubs().size(), std::size_t(2));
        QVERIFY(port("a").port()->get_net(NetSide::Inside));
    }

    void nets_left_with_fewer_than_two_ports_are_swept_away()
    {
        ShownCircuit shown;
        DialogAnswerer answers;
        // Set before the circuit is opened, since the question comes up during opening.
        answers.press("No");
        // With a layout file: the one question is about the lone net, and
        // "No" keeps it.
        shown.open("Pin Input a b\nPin Output y\nNet lone a\nNet n b y\n", "{}");
        QCOMPARE(answers.seen().front().title, QString("Net inconsistencies"));
        QVERIFY(canvas().find_net("lone"));

        canvas().remove_unconnected_nets();

        QVERIFY(!canvas().find_net("lone") && !circuit().find_net_by_path("lone"));
        // Two ports, b and y, are just enough for n to be kept; lone had only a.
        QCOMPARE(canvas().find_net("n")->port_count(), 2);
        QVERIFY(circuit().find_net_by_path("n"));
    }

    void the_edit_menu_selects_deletes_and_enters_as_the_canvas_does()
    {
        ShownCircuit shown;
        shown.open("Circuit T {\nPin Input a\n}\nUnit T t\n");
        // Entering needs a selected sub-circuit, so the action is off until Select All has picked
        // t.
        QVERIFY(!action("actionEnter_Sub_Circuit").isEnabled());

        action("actionSelect_All").trigger();
        QVERIFY(node("t").is_selected());
        QVERIFY(action("actionEnter_Sub_Circuit").isEnabled());

        const int before = version();
        action("actionDelete").trigger();
        QVERIFY(canvas().nodes().empty());
        QVERIFY(circuit().get_components().empty());
        QCOMPARE(version(), before + 1);
        ShownCircuit::document().undo();
        QVERIFY(canvas().find_node("t"));
    }
};

TAVRION_GUI_APP_TEST_MAIN(SelectionEditTest)
#include "SelectionEditTest.moc"

/*
 * Copy, cut and paste are driven here through the main window's own actions, on small circuits
 * given as text. A test opens a circuit with ShownCircuit, selects items on the canvas, triggers
 * the action, and then checks both the circuit and its drawing, since a paste has to change the
 * two together. The lookup helpers ask for the circuit shown at that moment, so they follow a test
 * that enters a sub-circuit or opens a second circuit. Selection must come before the copy,
 * because the selected items are what the copy takes. The version number shows how many edits an
 * action made.
 */
#include "Support/DialogAnswerer.h"
#include "Support/DocumentFixture.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Components/Component.h"
#include "Dict.h"
#include "document/CoreModel.h"
#include "canvas/CopyBuffer.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "document/UndoScope.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"

#include <QAction>
#include <QStatusBar>
#include <QtTest>

namespace {

GuiCircuit& canvas()
{
    return ShownCircuit::canvas();
}

LaidOutCircuit& circuit()
{
    return ShownCircuit::circuit();
}

// A missing name ends the whole test program through qFatal, so callers may use the reference
// without a check. Tests about absent parts compare node_names() instead.
GuiNode& node(const std::string& name)
{
    GuiNode* found = canvas().find_node(name);
    if (!found)
        qFatal("no node %s", name.c_str());
    return *found;
}

// Takes a plain name such as "in" for a port of the circuit itself, or "and3.a" for port a of the
// part and3. A missing port ends the program, as in node().
GuiPort& port(const std::string& path)
{
    GuiPort* found = canvas().find_port(path);
    if (!found)
        qFatal("no port %s", path.c_str());
    return *found;
}

// The name has to be the object name of an action of the main window, as the search result is used
// unchecked.
void trigger(const char* action)
{
    GuiApp::instance()->get_main_window()->findChild<QAction*>(action)->trigger();
}

void copy() { trigger("actionCopy"); }
void paste() { trigger("actionPaste"); }

// Tests subtract two readings instead of expecting a fixed number, so an action that makes a
// single edit shows as a difference of 1.
int versions()
{
    return circuit().get_versions().current;
}

// Sorted, so that comparisons do not depend on the order in which the canvas keeps its nodes.
QStringList node_names()
{
    QStringList names;
    for (GuiNode* item : canvas().nodes())
        names << QString::fromStdString(item->instance_name());
    names.sort();
    return names;
}

// Null when the port is joined to nothing. This suits the ports of parts, which a net of the shown
// circuit reaches from outside; the circuit's own ports, such as "in", are met from inside and are
// read with NetSide::Inside.
Net* outside_net(const std::string& path)
{
    return port(path).port()->get_net(NetSide::Outside);
}

// The net drawn as the trees of a stored layout, each from its first port
// through one bend to the others.
void draw_in_trees(const std::string& net_name, const QList<QStringList>& trees)
{
    Dict& layout = circuit().find_net_by_path(net_name)->get_or_add_dict("layout");
    // The record for a single tree is dropped, so that the list of trees written below is the
    // layout left to load.
    if (layout.has_dict("segment_layout"))
        layout.remove_dict("segment_layout");
    Dict& records = layout.add_dict("segment_layouts");
    // Trees are stored under their index as text, "0", "1" and so on. The first port named in a
    // tree becomes its root, so a tree needs at least one port.
    for (int index = 0; index < trees.size(); ++index) {
        Dict& root = records.add_dict(std::to_string(index));
        const std::string root_port = trees[index].front().toStdString();
        const QPointF start = port(root_port).scenePos();
        root.set_string("port_name", root_port);
        root.set_double("x", start.x());
        root.set_double("y", start.y());
        // The bend belongs to no port, which its empty port name says. It lies 30 to the left of
        // the root at the same height, and the branches hang from it.
        Dict& bend = root.add_list_item("children");
        bend.set_string("port_name", "");
        bend.set_double("x", start.x() - 30);
        bend.set_double("y", start.y());
        // Branches start at the second name, as the first is the root. For {"x.a", "g.a"} the root
        // stands at x.a, and the one branch runs from the bend straight up or down to the height
        // of g.a.
        for (const QString& name : trees[index].mid(1)) {
            Dict& branch = bend.add_list_item("children");
            branch.set_string("port_name", name.toStdString());
            branch.set_double("x", start.x() - 30);
            branch.set_double("y", port(name.toStdString()).scenePos().y());
        }
    }
    // Writing the dictionary does not by itself redraw the net, so the drawing is loaded again
    // once the records are complete.
    canvas().find_net(net_name)->load_layout();
}

// Declares a sub-circuit type with one input, one output and an inverter between them. Tests put
// it in front of their own text to be able to place a part of type Stage.
const QByteArray stage = "Circuit Stage {\nPin Input i\nPin Output o\nUnit Inv v\nNet ni i v.in\nNet no v.out o\n}\n";

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row and reads it with QFETCH.
class CanvasPasteTest : public QObject {
    Q_OBJECT

private slots:
    void each_paste_of_one_copy_lands_25_further_and_a_new_copy_starts_again()
    {
        ShownCircuit shown;
        shown.open("Unit And and3\n");
        const QPointF origin = node("and3").pos();
        node("and3").set_selected(true);
        copy();
        paste();
        paste();
        QCOMPARE(node_names(), (QStringList{"and3", "and4", "and5"}));
        // The offset counts from the copied original and grows by 25 in both directions with each
        // paste: 25 for the first, 50 for the second.
        QCOMPARE(node("and4").pos(), origin + QPointF(25, 25));
        QCOMPARE(node("and5").pos(), origin + QPointF(50, 50));
        // Only the latest paste is selected, and is what the next copy takes.
        QVERIFY(!node("and4").is_selected());
        QVERIFY(node("and5").is_selected());
        copy();
        paste();
        // and5 stands 50 from the origin and the new copy starts again at 25, which makes 75. Had
        // the count run on from the two earlier pastes, the part would land at 50 + 75 = 125.
        QCOMPARE(node("and6").pos(), origin + QPointF(75, 75));
        trigger("actionUndo");
        QCOMPARE(node_names(), (QStringList{"and3", "and4", "and5"}));
    }

    void a_pasted_net_joins_the_pasted_ports_under_fresh_names()
    {
        ShownCircuit shown;
        shown.open("Pin Input in\nUnit And and3\nNet n in and3.a\n");
        // The part, the port and the net are all selected, because a net is copied only when it is
        // selected itself, not merely because its ends are.
        node("and3").set_selected(true);
        port("in").set_selected(true);
        for (GuiNet* net : canvas().nets())
            net->set_selected(true);
        copy();
        const int before = versions();
        // Every listener (the net list rebuilds all of its rows) follows a
        // paste once, however many parts, ports and nets it brings.
        QSignalSpy announced(&canvas(), &GuiCircuit::circuit_changed);
        paste();
        QCOMPARE(announced.count(), 1);
        paste();
        // Two pastes make two versions, so the part, port and net of one paste are undone
        // together.
        QCOMPARE(versions() - before, 2);

        QCOMPARE(node_names(), (QStringList{"and3", "and4", "and5"}));
        QVERIFY(circuit().has_port_named("in1") && circuit().has_port_named("in2"));
        // The second paste is examined, since it has to pass over the names the first one took:
        // and4 and in1 are gone, which leaves and5 and in2.
        Net* second = outside_net("and5.a");
        QVERIFY(second);
        // The same net object must be met from both ends, from inside at the circuit's port and
        // from outside at the part's port.
        QCOMPARE(port("in2").port()->get_net(NetSide::Inside), second);
        QCOMPARE(second->get_ports().size(), std::size_t(2));
        // The two pastes must not share a net, and the original net must still be the one at
        // and3.a.
        QVERIFY(outside_net("and4.a") != second);
        QCOMPARE(outside_net("and3.a"), circuit().find_net_by_path("n"));
        // One drawing per net, the pasted one selected with its ports.
        QCOMPARE(canvas().nets().size(), std::size_t(3));
        GuiNet* drawn = port("in2").gui_net();
        QVERIFY(drawn && drawn->is_selected());
        QCOMPARE(drawn->get_net(), second);
        QCOMPARE(port("and5.a").gui_net(), drawn);
        QVERIFY(port("in2").is_selected());
        // The pasted parts' ports are their own, not the originals'.
        QVERIFY(port("and5.a").port()->id() != port("and3.a").port()->id());
    }

    void a_pasted_net_keeps_only_the_pasted_ends_and_needs_two_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("copied");
        QTest::addColumn<QStringList>("pasted_ends");
        // Port "in" is not copied, so two of the net's three ends remain, enough for a new net
        // between g1.a and h1.a.
        QTest::newRow("two of three ends") << QByteArray("Pin Input in\nUnit And g h\nNet n in g.a h.a\n")
                                           << QStringList{"g", "h"} << QStringList{"g1.a", "h1.a"};
        // Without "in" the net has g.a as its single end. A net joining one port would be
        // pointless, so g1 is expected to arrive unconnected.
        QTest::newRow("one end") << QByteArray("Pin Input in\nUnit And g\nNet n in g.a\n") << QStringList{"g"}
                                 << QStringList{};
    }

    void a_pasted_net_keeps_only_the_pasted_ends_and_needs_two()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, copied);
        QFETCH(QStringList, pasted_ends);
        ShownCircuit shown;
        shown.open(text);
        for (const QString& name : copied)
            node(name.toStdString()).set_selected(true);
        // The net is selected although one of its ends is not, so the copy has to cope with a net
        // that reaches beyond the copied parts.
        for (GuiNet* net : canvas().nets())
            net->set_selected(true);
        Net* original = circuit().find_net_by_path("n");
        const std::size_t original_ends = original->get_ports().size();
        copy();
        paste();

        // The paste must leave the original net as it was, neither taking ports from it nor adding
        // pasted ones to it.
        QCOMPARE(original->get_ports().size(), original_ends);
        QCOMPARE(canvas().nets().size(), std::size_t(pasted_ends.isEmpty() ? 1 : 2));
        // The circuit and the canvas have to agree on the number of nets, which catches a net made
        // on one side alone.
        QCOMPARE(circuit().get_nets().size(), canvas().nets().size());
        if (pasted_ends.isEmpty()) {
            // The first copy of g is named g1, so the port looked up here is g1.a.
            QVERIFY(!outside_net(copied.front().toStdString() + "1.a"));
            return;
        }
        Net* pasted = outside_net(pasted_ends.front().toStdString());
        QVERIFY(pasted && pasted != original);
        QCOMPARE(pasted->get_ports().size(), std::size_t(pasted_ends.size()));
        for (const QString& end : pasted_ends)
            QCOMPARE(outside_net(end.toStdString()), pasted);
        // The stored wire to the port left behind is gone from the drawing.
        QCOMPARE(port(pasted_ends.back().toStdString()).gui_net()->ports().size(), std::size_t(2));
    }

    // The pieces of a net may be joined only through ports that were not
    // copied; the pasted net still joins every pasted port, with wires.
    void a_net_drawn_in_several_trees_is_pasted_between_its_pasted_ports_in_any_of_them_data()
    {
        QTest::addColumn<QList<QStringList>>("trees");
        QTest::addColumn<QStringList>("copied");
        QTest::addColumn<bool>("pasted");
        const QList<QStringList> apart{{"x.a", "g.a"}, {"y.a", "h.a"}};
        // Both pasted ports lie in the second tree. The first tree, between x.a and y.a, has
        // nothing to bring along and must not get in the way.
        QTest::newRow("a tree without a pasted port")
            << QList<QStringList>{{"x.a", "y.a"}, {"g.a", "h.a"}} << QStringList{"g", "h"} << true;
        // Here g.a and h.a lie in different trees, so no stored wire leads from one to the other,
        // yet the pasted net still has to join them.
        QTest::newRow("one pasted port in each tree") << apart << QStringList{"g", "h"} << true;
        // Of the four ports just g.a is copied, too few for a net however the drawing is split.
        QTest::newRow("one pasted port in all") << apart << QStringList{"g"} << false;
    }

    void a_net_drawn_in_several_trees_is_pasted_between_its_pasted_ports_in_any_of_them()
    {
        QFETCH(QList<QStringList>, trees);
        QFETCH(QStringList, copied);
        QFETCH(bool, pasted);
        ShownCircuit shown;
        shown.open("Unit And x y g h\nNet n x.a y.a g.a h.a\n");
        draw_in_trees("n", trees);
        // Makes sure that the layout was really loaded as separate trees; otherwise the test would
        // pass without having tried the case.
        QCOMPARE(canvas().find_net("n")->roots().size(), std::size_t(trees.size()));
        for (const QString& name : copied)
            node(name.toStdString()).set_selected(true);
        canvas().find_net("n")->set_selected(true);
        copy();
        paste();

        Net* original = circuit().find_net_by_path("n");
        QCOMPARE(original->get_ports().size(), std::size_t(4));
        QCOMPARE(circuit().get_nets().size(), std::size_t(pasted ? 2 : 1));
        QCOMPARE(canvas().nets().size(), circuit().get_nets().size());
        Net* made = outside_net("g1.a");
        if (!pasted) {
            QVERIFY(!made);
            return;
        }
        QVERIFY(made && made != original);
        QCOMPARE(made->get_ports().size(), std::size_t(2));
        QCOMPARE(outside_net("h1.a"), made);
        GuiNet* drawn = port("g1.a").gui_net();
        QVERIFY(drawn && drawn->is_selected());
        QCOMPARE(drawn->get_net(), made);
        QCOMPARE(port("h1.a").gui_net(), drawn);
        // Both pasted ports hang on one drawing, so the pieces were not left as two separate
        // drawings of the same net.
        QCOMPARE(drawn->ports().size(), std::size_t(2));
    }

    void cut_takes_the_selection_away_in_one_edit_and_paste_brings_it_back()
    {
        ShownCircuit shown;
        shown.open("Unit And g h\n");
        const QPointF origin = node("g").pos();
        node("g").set_selected(true);
        const int before = versions();
        trigger("actionCut");
        QCOMPARE(versions() - before, 1);
        QCOMPARE(node_names(), QStringList{"h"});
        paste();
        // The cut freed the name g, so the pasted part gets it back and no number is added.
        QCOMPARE(node_names(), (QStringList{"g", "h"}));
        // The paste after a cut is still moved by 25, measured from where the part stood before it
        // was cut.
        QCOMPARE(node("g").pos(), origin + QPointF(25, 25));
        // The first undo takes back the paste and the second the cut, which shows that they are
        // two separate edits.
        trigger("actionUndo");
        QCOMPARE(node_names(), QStringList{"h"});
        trigger("actionUndo");
        QCOMPARE(node_names(), (QStringList{"g", "h"}));
    }

    void a_read_only_circuit_is_copied_from_but_refuses_a_paste()
    {
        // The fixture's u1 is imported, so read-only until unlocked.
        DocumentFixture files;
        files.open("main.ctc");
        GuiApp::instance()->enter_sub_circuit("u1");
        QVERIFY(canvas().is_read_only());
        node("g").set_selected(true);
        copy();
        // Copying changes nothing in the circuit, so it works even while editing is locked.
        QCOMPARE(ShownCircuit::canvas().copy_buffer().get_nodes().size(), std::size_t(1));

        const int before = versions();
        paste();
        QCOMPARE(GuiApp::instance()->get_main_window()->statusBar()->currentMessage(),
                 QString("Circuit is read only."));
        // A refused paste must leave no trace: the same nodes, the same version, and the selection
        // still on the original.
        QCOMPARE(node_names(), QStringList{"g"});
        QCOMPARE(versions(), before);
        QVERIFY(node("g").is_selected());

        // What was copied pastes where editing is allowed.
        GuiApp::instance()->leave_sub_circuit();
        paste();
        // The outer circuit already has a g of its own, so the copied part arrives there as g1.
        QCOMPARE(node_names(), (QStringList{"g", "g1", "s1", "u1"}));
        QCOMPARE(node("g1").type_name(), std::string("And"));
    }

    void a_pasted_stub_keeps_its_own_new_id()
    {
        ShownCircuit shown;
        shown.open("Unit And g\n");
        GuiPort* stub = nullptr;
        {
            // The scope has to close before the copy, so that adding the stub is a finished edit
            // of its own, apart from the paste.
            UndoScope scope(ShownCircuit::document(), "Add port");
            stub = GuiApp::instance()->get_main_window()->get_scene()->add_port_or_stub("NetStub", QPointF(-200, 50), 0);
        }
        // A stub is drawn as a GuiPort but has no port of the circuit behind it, so code that
        // handles it must expect null from port().
        QVERIFY(stub && !stub->port());
        stub->set_selected(true);
        copy();
        paste();
        QCOMPARE(circuit().get_net_stubs().size(), std::size_t(2));
        GuiPort* pasted = nullptr;
        for (GuiPort* item : canvas().ports())
            if (item != stub)
                pasted = item;
        QVERIFY(pasted && !pasted->port());
        QVERIFY(pasted->is_selected());
        QVERIFY(!stub->is_selected());
        QVERIFY(pasted->get_name() != stub->get_name());
        QCOMPARE(pasted->pos(), stub->pos() + QPointF(25, 25));
    }

    // With the net left unselected, the pasted part and port come without a connection, although
    // both ends of the net were copied.
    void a_copy_without_nets_pastes_none()
    {
        ShownCircuit shown;
        shown.open("Pin Input in\nUnit And g\nNet n in g.a\n");
        node("g").set_selected(true);
        port("in").set_selected(true);
        copy();
        paste();
        QVERIFY(!outside_net("g1.a"));
        QVERIFY(!port("in1").port()->get_net(NetSide::Inside));
        QCOMPARE(circuit().get_nets().size(), std::size_t(1));
    }

    void fresh_names_take_the_first_free_number_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fresh");
        QTest::newRow("free") << "free" << "free";
        // The search tries the name's own number and counts up: and3 and and4 are taken, and5 is
        // free.
        QTest::newRow("taken, next taken too") << "and3" << "and5";
        QTest::newRow("no number") << "clk" << "clk1";
        // The number is read as 7 and written back without the zero. That makes q7, a different
        // name from q07 and a free one.
        QTest::newRow("leading zero") << "q07" << "q7";
        // The step past the largest signed 32-bit number must go up to 2147483648 and not wrap
        // round to a negative one.
        QTest::newRow("at the top of the counter") << "x2147483647" << "x2147483648";
        // This number is too large to count with, so the name is treated like one without a number
        // and gets a 1 at its end.
        QTest::newRow("beyond any counter") << "q99999999999" << "q999999999991";
    }

    void fresh_names_take_the_first_free_number()
    {
        QFETCH(QString, name);
        QFETCH(QString, fresh);
        ShownCircuit shown;
        shown.open("Pin Input clk\nUnit And and3 and4 clk q07 q99999999999 x2147483647\n");
        QCOMPARE(QString::fromStdString(canvas().unique_component_name(name.toStdString())), fresh);
        QCOMPARE(canvas().unique_port_name("clk"), std::string("clk1"));
        // Ports and parts are numbered apart: and3 is taken by a part but still free for a port,
        // and the circuit opened above has both a port and a part called clk.
        QCOMPARE(canvas().unique_port_name("and3"), std::string("and3"));
    }

    void a_pasted_comment_keeps_its_look_25_further()
    {
        ShownCircuit shown;
        shown.open("Unit And g\n");
        GuiComment* note = nullptr;
        {
            UndoScope scope(ShownCircuit::document(), "Add comment");
            note = canvas().add_comment(QPointF(-300, 80));
            note->get_dict()->set_text("read me\n");
            note->set_border_flag(false);
            note->set_paint_bg_flag(false);
        }
        note->set_selected(true);
        // The look is compared through the stored layout, so the check covers all numbers and
        // flags written there, not just the two flags set above.
        Dict before;
        note->store_layout(&before);
        copy();
        paste();
        QCOMPARE(canvas().free_comments().size(), std::size_t(2));
        GuiComment* pasted = nullptr;
        for (GuiComment* comment : canvas().free_comments())
            if (comment != note)
                pasted = comment;
        QVERIFY(pasted->is_selected());
        QCOMPARE(pasted->get_dict()->text(), std::string("read me\n"));
        QCOMPARE(pasted->pos(), note->pos() + QPointF(25, 25));
        Dict after;
        pasted->store_layout(&after);
        // The copy is moved back by 25 in both directions, after which its stored numbers must
        // equal those of the original.
        after.set_double("x", after.get_double("x") - 25);
        after.set_double("y", after.get_double("y") - 25);
        QCOMPARE(after.doubles(), before.doubles());
        QCOMPARE(after.bools(), before.bools());
    }

    void a_part_the_target_cannot_make_stops_the_paste_and_keeps_what_came_before()
    {
        ShownCircuit shown;
        shown.open(stage + "Unit And a_gate\nUnit Stage s1\n");
        node("a_gate").set_selected(true);
        node("s1").set_selected(true);
        copy();
        // The copy's declaration gone, and none in the circuit pasted into.
        const std::vector<CopiedNode>& copied = ShownCircuit::canvas().copy_buffer().get_nodes();
        // The buffer carries a circuit along with the copied node, and the declaration is taken
        // from there. The code counts on s1 being the last node in the buffer, which also means
        // that a_gate is pasted before the failure.
        LaidOutCircuit& source = *copied.back().circuit;
        source.remove_declaration(source.find_declaration("Stage"));
        ShownCircuit target;
        target.open("Pin Input a\n");
        const int before = versions();
        {
            // The answer must be prepared before the paste, as the error box opens while the paste
            // is still running.
            DialogAnswerer answers;
            answers.press("OK");
            paste();
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title, QString("Paste error"));
            QCOMPARE(answers.seen()[0].text, QString("I do not know how to create a component of type 'Stage'."));
        }
        QCOMPARE(node_names(), QStringList{"a_gate"});
        // The part that did arrive counts as one finished edit, so it can be undone, and the
        // failure must not leave the edit open.
        QCOMPARE(versions() - before, 1);
        QVERIFY(!ShownCircuit::document().is_edit_in_progress());
    }

    void a_copy_pastes_into_another_circuit_with_its_declaration_and_reads_back()
    {
        {
            ShownCircuit source;
            source.open(stage + "Pin Input in\nUnit Stage s1\nNet n in s1.i\n");
            node("s1").set_selected(true);
            port("in").set_selected(true);
            for (GuiNet* net : canvas().nets())
                net->set_selected(true);
            copy();
        }
        // The source circuit has already gone out of scope here, so the paste has to live on what
        // the buffer itself holds.
        ShownCircuit target;
        target.open("Pin Input in\nUnit And s1\n");
        paste();
        // The target has a part s1 of another type, so the pasted one is renamed to s2 while its
        // type Stage stays the same.
        QCOMPARE(node_names(), (QStringList{"s1", "s2"}));
        QCOMPARE(node("s2").type_name(), std::string("Stage"));
        QVERIFY(circuit().find_declaration("Stage"));
        QCOMPARE(port("in1").port()->get_net(NetSide::Inside), outside_net("s2.i"));

        // Saving and opening again shows that the pasted declaration, part and net were written to
        // the document and not just drawn.
        QVERIFY(ShownCircuit::document().save());
        target.reopen();
        QCOMPARE(node_names(), (QStringList{"s1", "s2"}));
        QCOMPARE(node("s2").type_name(), std::string("Stage"));
        // Checked for null first, because the comparison below would also hold if both ports had
        // lost their net.
        QVERIFY(outside_net("s2.i"));
        QCOMPARE(port("in1").port()->get_net(NetSide::Inside), outside_net("s2.i"));
    }
};

TAVRION_GUI_APP_TEST_MAIN(CanvasPasteTest)
#include "CanvasPasteTest.moc"

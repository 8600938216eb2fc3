/*
 * Follows net stubs through their life on the canvas: dropping, storing, joining a net, leaving
 * it, and being made by cutting a wire in two. A stub is a port item on the canvas and is also
 * registered in the circuit under an id, but it adds no port to the core net, so the tests count
 * drawn ports and core ports separately. Edits are driven by middle-button drags, menus or direct
 * calls, with DialogAnswerer prepared beforehand to deal with the dialogs. The last tests open
 * damaged layouts and check the message as well as what is left on the canvas.
 */
#include "Support/CanvasLookup.h"
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/ElementPicks.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Dict.h"
#include "common/AppSettings.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNetStub.h"
#include "document/NetStub.h"

#include <QFontMetrics>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QtTest>

#include <memory>

namespace {

using canvas_lookup::port;
using canvas_lookup::stubs;
using canvas_input::middle_drag;

GuiCircuit& canvas()
{
    return ShownCircuit::canvas();
}

LaidOutCircuit& circuit()
{
    return ShownCircuit::circuit();
}

CircuitScene& scene()
{
    return *GuiApp::instance()->get_main_window()->get_scene();
}

// The tests compare this number before and after an action; a difference of 1 means one undo step.
int versions()
{
    return circuit().get_versions().current;
}

// Any other count ends the run, so a test that has dropped one stub also learns at once if a
// second one appeared.
GuiNetStub& only_stub()
{
    const std::vector<GuiNetStub*> found = stubs();
    if (found.size() != 1)
        qFatal("%zu stubs instead of one", found.size());
    return *found.front();
}

// For a stub, get_name() gives its id, whereas display_name() gives the name of the net it is on
// and is empty without one.
GuiNetStub& stub_with_id(const std::string& id)
{
    for (GuiNetStub* stub : stubs())
        if (stub->get_name() == id)
            return *stub;
    qFatal("no stub %s", id.c_str());
}

QPointF centre(const QGraphicsItem& item)
{
    return item.sceneBoundingRect().center();
}

// The entries of the stub's menu as shown, the chosen one clicked.
DialogAnswerer::Seen stub_menu(GuiNetStub& stub, const QString& choice = QString())
{
    // Without a choice the menu is closed again, so a caller can read the entries without changing
    // the circuit.
    DialogAnswerer answers;
    if (choice.isEmpty())
        answers.dismiss();
    else
        answers.choose(choice);
    // The stub has to be in view before the menu is opened at its place.
    canvas_input::show_around(stub.scenePos());
    canvas_input::context_menu(stub.scenePos());
    if (answers.seen().isEmpty())
        qFatal("no menu");
    return answers.seen().front();
}

// Performs a palette drop without a palette window. A model with a single item supplies the mime
// data in the form that Qt's item models use for drags, and the drop event goes straight to the
// scene.
void drop_palette_item(const QString& text, QPointF point)
{
    QStandardItemModel palette;
    palette.appendRow(new QStandardItem(text));
    // The event does not take over the data, so it is owned here. sendEvent() returns after
    // delivery, which means that data and event both outlive their use.
    std::unique_ptr<QMimeData> data(palette.mimeData({palette.index(0, 0)}));
    QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDrop);
    event.setMimeData(data.get());
    event.setScenePos(point);
    event.setProposedAction(Qt::CopyAction);
    QCoreApplication::sendEvent(&scene(), &event);
}

// A wire of five pieces (horizontal, vertical, horizontal, vertical,
// horizontal) from pin a to pin y; its middle piece runs at y = 50 from
// x = 100 to 200.
const QByteArray chain_circuit = "Pin Input a\nPin Output y\nNet n a y\n";
// x and y of a record are where that piece starts, and the start of its child is where it ends:
// the root runs from (10, 0) to (100, 0), the next piece down to (100, 50). Just the first and the
// last record name a port.
const QByteArray chain_layout = R"({
    "ports": [{"name": "a", "x": 0, "y": 0, "component_side": 0},
              {"name": "y", "x": 320, "y": 100, "component_side": 1}],
    "nets": [{"name": "n", "segment_layout":
        {"port_name": "a", "x": 10, "y": 0, "comment": {}, "children": [
         {"port_name": "", "x": 100, "y": 0, "comment": {}, "children": [
          {"port_name": "", "x": 100, "y": 50, "comment": {}, "children": [
           {"port_name": "", "x": 200, "y": 50, "comment": {}, "children": [
            {"port_name": "y", "x": 200, "y": 100, "comment": {}, "children": []}]}]}]}]}}]})";

// From the root at pin a, the first child is the vertical piece and its child the horizontal one
// at y = 50. This holds for chain_layout as loaded, before any edit.
GuiNetSegment& middle_piece()
{
    return *port("a").get_segment()->child(0)->child(0);
}

int tree_size(const GuiNetSegment* segment)
{
    int size = 1;
    for (const GuiNetSegment* child : segment->children())
        size += tree_size(child);
    return size;
}

} // namespace

class GuiNetStubTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once ahead of the tests, so the flash setting is stored before any of them
    // opens a circuit.
    void initTestCase() { AppSettings().set_text(CircuitScene::flash_setting_key, QStringLiteral("0")); }

    void a_dropped_stub_is_registered_and_stands_free()
    {
        ShownCircuit shown;
        shown.open("Unit And g\n");
        const int before = versions();
        drop_palette_item("NetStub", QPointF(240, 160));

        QCOMPARE(versions() - before, 1);
        GuiNetStub& stub = only_stub();
        QCOMPARE(stub.scenePos(), QPointF(240, 160));
        QCOMPARE(circuit().get_net_stubs().size(), std::size_t(1));
        // The circuit must hold the very stub that the drawn item refers to, not a second one.
        QCOMPARE(circuit().get_net_stubs().begin()->second, stub.net_stub());
        QVERIFY(!stub.port());
        QVERIFY(!stub.net(NetSide::Inside));
        QCOMPARE(stub.display_name(), std::string());
        // Without a net: an empty name, nothing else; a one-bit unknown value.
        QCOMPARE(stub.toolTip(), QString("Net name: <i></i>"));
        QCOMPARE(stub.value_at(0).width(), 1);
        const DialogAnswerer::Seen menu = stub_menu(stub);
        QCOMPARE(menu.entries, (QStringList{"Add port trace", "Connect", "Disconnect"}));
        // Disconnect is listed but disabled, as there is no net to leave.
        QCOMPARE(menu.enabled_entries, (QStringList{"Add port trace", "Connect"}));
    }

    void the_layout_record_holds_place_kind_and_id()
    {
        ShownCircuit shown;
        shown.open("Unit And g\n");
        // A fraction and a negative value, so that rounding or clamping of the place would show.
        drop_palette_item("NetStub", QPointF(30.5, -12));
        GuiNetStub& stub = only_stub();
        stub.store_layout();
        const Dict& record = stub.net_stub()->get_dict("circuit_layout");
        // The sizes are checked along with the values, so that an additional entry in the record
        // fails the test too.
        QCOMPARE(record.doubles().size(), std::size_t(2));
        QCOMPARE(record.doubles().at("x"), 30.5);
        QCOMPARE(record.doubles().at("y"), -12.0);
        QCOMPARE(record.bools().size(), std::size_t(1));
        QVERIFY(record.bools().at("net_stub"));
        QCOMPARE(record.strings().size(), std::size_t(1));
        const std::string id = record.strings().at("name");
        // The record carries the stub's id as its name. The id has to be non-empty and made of
        // lower-case hexadecimal digits.
        QCOMPARE(id, stub.net_stub()->get_id());
        QVERIFY(!id.empty());
        QCOMPARE(id.find_first_not_of("0123456789abcdef"), std::string::npos);
        QVERIFY(record.dicts().empty() && record.lists().empty());
    }

    void stubs_without_a_place_stand_in_a_column_left_of_the_grid()
    {
        ShownCircuit shown;
        shown.open("Unit And g\n");
        // Added out of order, to show that the column is sorted by id and not by the order of
        // adding.
        for (const char* id : {"c", "a", "b"})
            circuit().add_net_stub_with_id(id);
        // The stubs were added to the circuit directly, so the canvas is cleared and its items are
        // created again to get them drawn.
        canvas().store_layout_and_clear();
        canvas()._create_items();
        // The column starts at y = 50 and goes down in steps of 20.
        QCOMPARE(stub_with_id("a").scenePos(), QPointF(0, 50));
        QCOMPARE(stub_with_id("b").scenePos(), QPointF(0, 70));
        QCOMPARE(stub_with_id("c").scenePos(), QPointF(0, 90));
    }

    void connect_with_stub_wires_a_new_stub_out_from_the_port()
    {
        ShownCircuit shown;
        // Each net starts with two ports of its own width, q and r with 8 bits, a and b with one.
        // bus and y are still free and are connected in the loop.
        shown.open("Port Input 8 bus\nPort Output 8 q\nPort Output 8 r\nNet n8 q r\n"
                   "Pin Input a b\nPin Output y\nNet n1 a b\n");
        // One port to connect: the net to join, the signed distance in x from the port's wire
        // point to the stub, and the number of characters in the stub's tag.
        struct Case {
            const char* port;
            const char* net;
            double offset;
            int digits;
        };
        // An input sends its stub right, an output left; the tag is one
        // character long for each started four bits.
        const Case cases[] = {{"bus", "n8", 50, 2}, {"y", "n1", -50, 1}};
        // The width of one tag character, measured as a "W" in the scene's font at a pixel size 3
        // below the stub size.
        const double char_width = [] {
            QFont font = scene().font();
            font.setPixelSize(GuiNetStub::stub_size - 3);
            return double(QFontMetrics(font).horizontalAdvance(QLatin1Char('W')));
        }();
        for (const Case& c : cases) {
            GuiPort& item = port(c.port);
            Net* net = circuit().find_net_by_path(c.net);
            // Place and counts are taken before the connection, which changes them.
            const QPointF wire_point = item.wire_point();
            const std::size_t drawn_ports = canvas().find_net(c.net)->ports().size();
            const int before = versions();
            item.connect_with_stub(net);

            QCOMPARE(versions() - before, 1);
            const std::vector<GuiNetStub*> all = stubs();
            GuiNetStub* stub = nullptr;
            // In the second round the stub of the first still stands, so the new one is found by
            // the name of its net.
            for (GuiNetStub* candidate : all)
                stub = candidate->display_name() == c.net ? candidate : stub;
            QVERIFY2(stub, c.port);
            QCOMPARE(stub->scenePos().x(), wire_point.x() + c.offset);
            QCOMPARE(stub->net(NetSide::Inside), net);
            QCOMPARE(stub->gui_net(), canvas().find_net(c.net));
            // Two more drawn ports, the connected port and the stub. The core net goes just from
            // two to three, because the stub is no core port.
            QCOMPARE(stub->gui_net()->ports().size(), drawn_ports + 2);
            QCOMPARE(net->get_ports().size(), std::size_t(3));
            QCOMPARE(item.port()->get_net(NetSide::Inside), net);
            // front_offset() is half the stub's size, a gap of 2 and half the tag. With two digits
            // the remaining half tag is exactly one character width.
            const double half_tag = stub->front_offset() - (GuiNetStub::stub_size / 2 + 2.0);
            QCOMPARE(half_tag, c.digits * char_width / 2);
            QVERIFY(stub->toolTip().startsWith(QString("Net name: <i>%1</i><br>Size: <i>%2</i><br>Value: <i>")
                                                   .arg(c.net)
                                                   .arg(c.digits == 2 ? 8 : 1)));
        }
    }

    void connect_with_stub_to_a_net_of_another_width_adds_nothing()
    {
        ShownCircuit shown;
        shown.open("Port Input 8 bus\nPort Output 8 q\nNet n8 bus q\nPin Input c\n");
        const int before = versions();
        {
            // Lives only in this block, so no answer stands ready when connect_with_stub(nullptr)
            // is called below.
            DialogAnswerer answers;
            answers.press("OK");
            port("c").connect_with_stub(circuit().find_net_by_path("n8"));
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title, QString("Connect With Stub"));
            QVERIFY(answers.seen()[0].text.contains("has size 1, but is added to net 'n8' with size 8"));
        }
        QVERIFY(stubs().empty());
        QVERIFY(circuit().get_net_stubs().empty());
        QVERIFY(!port("c").port()->get_net(NetSide::Inside));
        // An empty version is accepted but not demanded; what matters is that no stub,
        // registration or connection is left behind.
        QVERIFY(versions() - before <= 1);
        // No chosen net: nothing but the empty edit.
        port("c").connect_with_stub(nullptr);
        QVERIFY(stubs().empty());
    }

    void a_stub_joins_a_drawn_wire_and_comes_back_after_reopening()
    {
        ShownCircuit shown;
        shown.open("Unit And g h\nNet n g.out h.a\n");
        drop_palette_item("NetStub", QPointF(400, 200));
        GuiNetStub& stub = only_stub();
        const std::string id = stub.get_name();
        const int before = versions();
        // h.a is already on the drawn net n, so there is a net for the free stub to join.
        middle_drag(centre(stub), centre(port("h.a")));

        QCOMPARE(versions() - before, 1);
        GuiNet* net = canvas().find_net("n");
        QCOMPARE(stub.gui_net(), net);
        QCOMPARE(stub.display_name(), std::string("n"));
        // The two gate ports and the stub.
        QCOMPARE(net->ports().size(), std::size_t(3));
        // The core net has only the two ports: a stub has no core port.
        QCOMPARE(net->get_net()->get_ports().size(), std::size_t(2));
        // A free port dragged onto the drawn stub joins the stub's net.
        middle_drag(centre(port("g.b")), centre(stub));
        // Ports of a unit are asked for their net on the outside; the pins and ports of the shown
        // circuit itself, and the stubs, are asked on the inside.
        QCOMPARE(port("g.b").port()->get_net(NetSide::Outside), net->get_net());
        QCOMPARE(port("g.b").gui_net(), net);
        const QPointF place = stub.scenePos();
        QVERIFY(ShownCircuit::document().save());

        // Id and place were copied before this call, and the stub and net are looked up again
        // after it.
        shown.reopen();
        GuiNetStub& again = only_stub();
        QCOMPARE(again.get_name(), id);
        QCOMPARE(again.scenePos(), place);
        QCOMPARE(again.gui_net(), canvas().find_net("n"));
    }

    void a_second_stub_or_a_free_port_is_not_joined_to_a_free_stub_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("status");
        QTest::newRow("another stub") << "stub" << "Can't connect net stubs.";
        // The net to join is asked for, and none is picked.
        QTest::newRow("a free port") << "g.a" << "";
    }

    void a_second_stub_or_a_free_port_is_not_joined_to_a_free_stub()
    {
        QFETCH(QString, target);
        QFETCH(QString, status);
        ShownCircuit shown;
        shown.open("Unit And g\n");
        drop_palette_item("NetStub", QPointF(300, 200));
        drop_palette_item("NetStub", QPointF(300, 300));
        // Both stubs are free, so it does not matter in which order stubs() returns them.
        GuiNetStub* first = stubs()[0];
        GuiNetStub* second = stubs()[1];
        // A stub is itself a port item, so one drag serves both rows.
        GuiPort* to = target == "stub" ? static_cast<GuiPort*>(second) : &port("g.a");
        // Cleared so that a message from earlier cannot be taken for the result; the second row
        // expects no message at all.
        GuiApp::instance()->get_main_window()->statusBar()->clearMessage();
        {
            DialogAnswerer answers;
            // The answer is an empty selection. For the stub row none is prepared, since that case
            // is settled by the status message.
            if (target != "stub")
                answers.act(pick_elements({}));
            middle_drag(centre(*first), centre(*to));
        }

        QCOMPARE(GuiApp::instance()->get_main_window()->statusBar()->currentMessage(), status);
        QVERIFY(circuit().get_nets().empty());
        QVERIFY(canvas().nets().empty());
        QVERIFY(!first->gui_net() && !second->gui_net());
    }

    // Neither drawn: the user picks the net both join; one the port cannot
    // join is told and changes nothing.
    void a_free_stub_dragged_onto_an_undrawn_port_joins_the_net_picked_data()
    {
        // refusal is the title of the expected error dialog; an empty one means that the join
        // succeeds.
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a net of the port's width") << "n" << "";
        QTest::newRow("a net of another width") << "bus" << "Port attach error";
        QTest::newRow("a net in a sub-circuit") << "s.m" << "Connect port";
    }

    void a_free_stub_dragged_onto_an_undrawn_port_joins_the_net_picked()
    {
        QFETCH(QString, picked);
        QFETCH(QString, refusal);
        ShownCircuit shown;
        // g.b is the free port of one bit that all rows use. n has its width, bus is 8 bits wide,
        // and m lies inside the sub-circuit s.
        shown.open("Circuit S {\nPin Input i\nUnit Inv v\nNet m i v.in\n}\nUnit S s\n"
                   "Unit And g h\nNet n g.out h.a\nPort Input 8 p q\nNet bus p q\n");
        drop_palette_item("NetStub", QPointF(500, 300));
        GuiNetStub& stub = only_stub();
        const int before = versions();
        {
            DialogAnswerer answers;
            answers.act(pick_elements({{"Nets", {picked}}}));
            // A refusal brings a second dialog after the selection, and that one needs its own
            // answer.
            if (!refusal.isEmpty())
                answers.press("OK");
            middle_drag(centre(port("g.b")), centre(stub));
            // On success the selection dialog is also the last one seen; on a refusal the last one
            // is the error message.
            QCOMPARE(answers.seen().last().title, refusal.isEmpty() ? QString("Select Net(s) ") : refusal);
        }
        // A refusal changed nothing and leaves no undo step.
        QCOMPARE(versions() - before, refusal.isEmpty() ? 1 : 0);
        if (!refusal.isEmpty()) {
            // Neither side may be left joined alone: both items and the core port are still
            // without a net.
            QVERIFY(!stub.gui_net() && !port("g.b").gui_net());
            QVERIFY(!port("g.b").port()->get_net(NetSide::Outside));
            return;
        }
        GuiNet* net = canvas().find_net("n");
        QCOMPARE(port("g.b").port()->get_net(NetSide::Outside), net->get_net());
        QCOMPARE(stub.gui_net(), net);
        QCOMPARE(port("g.b").gui_net(), net);
        // g.out and h.a from the start, then g.b and the stub.
        QCOMPARE(net->ports().size(), std::size_t(4));
    }

    void disconnect_is_offered_at_a_branch_but_not_at_the_end_of_one_wire()
    {
        ShownCircuit shown;
        shown.open(chain_circuit, chain_layout);
        middle_piece().split_to_stubs(QPointF(150, 50));
        // Each half is one unbranched wire with the stub at its end.
        for (GuiNetStub* stub : stubs()) {
            QVERIFY(!stub->can_disconnect());
            QCOMPARE(stub_menu(*stub).enabled_entries, QStringList{"Add port trace"});
        }

        // A stub on a branch of a larger net can leave it.
        drop_palette_item("NetStub", QPointF(60, 150));
        GuiNetStub* branch = nullptr;
        // The two stubs from the split are on net n, so the one without a net is the stub just
        // dropped.
        for (GuiNetStub* stub : stubs())
            branch = stub->gui_net() ? branch : stub;
        QVERIFY(branch);
        // The target is a piece of the wire and not a port, so the stub joins as a branch of the
        // net.
        GuiNetSegment* vertical = port("a").get_segment()->child(0);
        middle_drag(centre(*branch), centre(*vertical));
        QCOMPARE(branch->gui_net(), port("a").gui_net());
        GuiNet* net = branch->gui_net();
        const std::size_t ports = net->ports().size();
        const int before = versions();
        stub_menu(*branch, "Disconnect");

        QCOMPARE(versions() - before, 1);
        QVERIFY(!branch->gui_net());
        QVERIFY(!branch->net(NetSide::Inside));
        QCOMPARE(branch->toolTip(), QString("Net name: <i></i>"));
        // Just the stub has gone from the net; pin a keeps the same net item.
        QCOMPARE(net->ports().size(), ports - 1);
        QVERIFY(port("a").gui_net() == net);
        // Disconnecting does not remove the stub: the two from the split and the free one are all
        // still registered.
        QCOMPARE(circuit().get_net_stubs().size(), std::size_t(3));
    }

    void split_to_stubs_draws_one_net_as_two_trees_ending_in_stubs()
    {
        ShownCircuit shown;
        shown.open(chain_circuit, chain_layout);
        GuiNet* net = canvas().find_net("n");
        QCOMPARE(tree_size(net->first_segment()), 5);
        const int before = versions();
        canvas_input::show_around(QPointF(150, 50));
        canvas_input::choose_in_context_menu(QPointF(150, 50), "Split to Stubs");

        QCOMPARE(versions() - before, 1);
        // The cut concerns the drawing alone: there is still one net in the circuit, now drawn
        // with two roots.
        QCOMPARE(circuit().get_nets().size(), std::size_t(1));
        QCOMPARE(net->roots().size(), std::size_t(2));
        QCOMPARE(stubs().size(), std::size_t(2));
        // The side toward pin a keeps the upper stub; the new tree starts at
        // the lower one and runs on to pin y.
        GuiNetStub* upper = port("a").get_segment()->child(0)->child(0)->port() == stubs()[0] ? stubs()[0] : stubs()[1];
        GuiNetStub* lower = upper == stubs()[0] ? stubs()[1] : stubs()[0];
        QCOMPARE(port("a").get_segment()->child(0)->child(0)->port(), upper);
        // The stubs stand 10 above and 10 below the cut at y = 50, which gives 40 and 60.
        QCOMPARE(upper->scenePos(), QPointF(150, 40));
        QCOMPARE(lower->scenePos(), QPointF(150, 60));
        QVERIFY(lower->get_segment()->is_root());
        // The rest of the middle piece, the vertical piece and the piece to y.
        QCOMPARE(tree_size(lower->get_segment()), 3);
        QCOMPARE(port("y").get_segment()->root(), lower->get_segment());
        for (GuiNetStub* stub : {upper, lower}) {
            QCOMPARE(stub->display_name(), std::string("n"));
            QCOMPARE(stub->gui_net(), net);
        }

        ShownCircuit::document().undo();
        // The net is looked up again here, since the pointer from before the undo may no longer be
        // the drawn item.
        QCOMPARE(canvas().find_net("n")->roots().size(), std::size_t(1));
        QVERIFY(stubs().empty());
        QVERIFY(circuit().get_net_stubs().empty());
        ShownCircuit::document().redo();
        QCOMPARE(canvas().find_net("n")->roots().size(), std::size_t(2));
        QCOMPARE(stubs().size(), std::size_t(2));

        QVERIFY(ShownCircuit::document().save());
        // The circuit file still has the one net, with its two ports.
        const QByteArray saved = ShownCircuit::read(shown.path("c.ctc"));
        // Splitting must leave no trace in the circuit file: one net line, naming the two pins and
        // no stub.
        QCOMPARE(saved.count("Net "), 1);
        QVERIFY(saved.contains("\nNet n a y\n"));
        const Dict& layout = canvas().find_net("n")->get_net()->get_dict("layout");
        // With two trees the net's layout uses "segment_layouts", which has "1" among its keys, in
        // place of the single "segment_layout".
        QVERIFY(!layout.has_dict("segment_layout"));
        QVERIFY(layout.get_dict("segment_layouts").has_dict("1"));

        shown.reopen();
        QCOMPARE(canvas().find_net("n")->roots().size(), std::size_t(2));
        for (GuiNetStub* stub : stubs())
            QCOMPARE(stub->gui_net(), canvas().find_net("n"));
    }

    void split_to_stubs_on_an_end_piece_jogs_it_first_data()
    {
        QTest::addColumn<QPointF>("cut");
        // The root runs from x = 55 to 180 at y = 0 and the last piece from x = 180 at y = 100, so
        // each cut lies well inside its piece.
        QTest::newRow("the piece at a, the root") << QPointF(100, 0);
        QTest::newRow("the piece at y, a leaf") << QPointF(250, 100);
    }

    void split_to_stubs_on_an_end_piece_jogs_it_first()
    {
        QFETCH(QPointF, cut);
        // The usual wire of three pieces: right from a, down halfway, right to y.
        ShownCircuit shown;
        shown.open(chain_circuit, R"({
            "ports": [{"name": "a", "x": 40, "y": 0, "component_side": 0},
                      {"name": "y", "x": 320, "y": 100, "component_side": 1}],
            "nets": [{"name": "n", "segment_layout":
                {"port_name": "a", "x": 55, "y": 0, "comment": {}, "children": [
                 {"port_name": "", "x": 180, "y": 0, "comment": {}, "children": [
                  {"port_name": "y", "x": 180, "y": 100, "comment": {}, "children": []}]}]}}]})");
        GuiNet* net = canvas().find_net("n");
        QCOMPARE(tree_size(net->first_segment()), 3);
        GuiNetSegment* piece = nullptr;
        // Picks the end piece on which the cut lies. contains() expects the item's own
        // coordinates, hence the mapping; if neither piece is hit, the pointer stays null and the
        // check below fails.
        for (GuiPort* end : {&port("a"), &port("y")})
            piece = end->get_segment()->contains(end->get_segment()->mapFromScene(cut)) ? end->get_segment() : piece;
        QVERIFY(piece);
        piece->split_to_stubs(cut);

        QCOMPARE(net->roots().size(), std::size_t(2));
        QCOMPARE(circuit().get_nets().size(), std::size_t(1));
        QCOMPARE(stubs().size(), std::size_t(2));
        for (GuiPort* end : {&port("a"), &port("y")}) {
            GuiNetSegment* root = end->get_segment()->root();
            // The jog turns three pieces into five, and cutting one of them in two makes six,
            // three for each tree.
            QCOMPARE(tree_size(root), 3);
            int stubs_in_tree = 0;
            // The comparison adds 1 for a stub whose tree has this root, so each tree must hold
            // exactly one of the two.
            for (GuiNetStub* stub : stubs())
                stubs_in_tree += stub->get_segment()->root() == root;
            QCOMPARE(stubs_in_tree, 1);
        }
        QSet<double> heights;
        for (GuiNetStub* stub : stubs()) {
            QCOMPARE(stub->scenePos().x(), cut.x());
            heights << stub->scenePos().y() - cut.y();
        }
        // A set, because the order of the stubs is not fixed. The stubs keep the x of the cut and
        // stand 10 above and below it.
        QCOMPARE(heights, (QSet<double>{-10, 10}));
    }

    void a_stub_record_without_a_place_is_told_and_its_wire_kept()
    {
        // The stub ends the net's only wire; its own record lacks "y".
        const QByteArray layout = R"({
            "ports": [{"name": "a", "x": 0, "y": 0, "component_side": 0},
                      {"name": "5eed", "net_stub": true, "x": 120}],
            "nets": [{"name": "n", "segment_layout":
                {"port_name": "a", "x": 10, "y": 0, "comment": {}, "children": [
                 {"port_name": "", "x": 60, "y": 0, "comment": {}, "children": [
                  {"port_name": "5eed", "x": 60, "y": 0, "comment": {}, "children": []}]}]}}]})";
        ShownCircuit shown;
        DialogAnswerer answers;
        // Prepared before open(), because the error is reported while the circuit is being opened.
        answers.press("OK");
        shown.open("Pin Input a\nPin Output z\nNet n a z\n", layout);

        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen()[0].title, QString("Layout restoration error"));
        QVERIFY(answers.seen()[0].text.contains("Net stub '5eed': No such double: 'y'"));
        GuiNetStub& stub = stub_with_id("5eed");
        // The stub is still drawn and on its net in spite of its incomplete record, and all three
        // pieces of the stored wire are there.
        QCOMPARE(stub.gui_net(), canvas().find_net("n"));
        QCOMPARE(tree_size(stub.gui_net()->first_segment()), 3);
        // The canvas goes on working.
        drop_palette_item("NetStub", QPointF(200, 200));
        QCOMPARE(stubs().size(), std::size_t(2));
    }

    void a_layout_naming_one_stub_twice_is_refused_and_the_canvas_stays()
    {
        // Both records have the same id but a different y, which tells later which of them was
        // used.
        const QByteArray layout = R"({"ports": [{"name": "5eed", "net_stub": true, "x": 120, "y": 0},
                                                {"name": "5eed", "net_stub": true, "x": 120, "y": 40}]})";
        ShownCircuit shown;
        DialogAnswerer answers;
        answers.press("OK");
        shown.open("Pin Input a\nPin Output z\nNet n a z\n", layout);
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen()[0].title, QString("Layout file load error"));
        QCOMPARE(answers.seen()[0].text, QString("Ooops! Duplicate netstubs with id 5eed detected"));
        // The first record stands, at y = 0; the second has neither moved the stub nor added
        // another.
        QCOMPARE(stub_with_id("5eed").scenePos(), QPointF(120, 0));
        QCOMPARE(stubs().size(), std::size_t(1));
        // The net is on the canvas although the layout was refused.
        QVERIFY(canvas().find_net("n"));
    }

    void a_stub_met_twice_in_a_net_is_told_by_its_id()
    {
        // Two leaves of the same wire name the one registered stub, which gives the net the same
        // port twice.
        const QByteArray layout = R"({
            "ports": [{"name": "a", "x": 0, "y": 0, "component_side": 0},
                      {"name": "5eed", "net_stub": true, "x": 120, "y": 0}],
            "nets": [{"name": "n", "segment_layout":
                {"port_name": "a", "x": 10, "y": 0, "comment": {}, "children": [
                 {"port_name": "", "x": 60, "y": 0, "comment": {}, "children": [
                  {"port_name": "5eed", "x": 60, "y": 0, "comment": {}, "children": []},
                  {"port_name": "5eed", "x": 60, "y": 30, "comment": {}, "children": []}]}]}}]})";
        ShownCircuit shown;
        shown.open("Pin Input a\nPin Output z\nNet n a z\n", layout);
        // Created only after open(), so that the one dialog seen is the one from the explicit
        // check_duplicate_ports() call.
        DialogAnswerer answers;
        answers.press("OK");
        canvas().find_net("n")->check_duplicate_ports();
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen()[0].title, QString("Internal error"));
        // The message has to give the id, since the stub's display name is that of the net and
        // would not tell stubs apart.
        QCOMPARE(answers.seen()[0].text, QString("The net stub '5eed' appears more than once\nin the net 'n'"));
    }
};

TAVRION_GUI_APP_TEST_MAIN(GuiNetStubTest)
#include "GuiNetStubTest.moc"

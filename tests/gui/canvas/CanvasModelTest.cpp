/*
 * Tests how the canvas lays out a circuit's nodes and ports, and how that layout survives being
 * stored, saved, read from older or damaged files and built again. A test opens a circuit text, in
 * some cases with a layout beside it, through ShownCircuit and then looks at the items of the one
 * canvas that the helpers reach. Nodes and ports are looked up again by name after a rebuild,
 * since clearing the canvas removes the items. Round trips are judged by comparing a snapshot of
 * the places taken before with one taken after.
 */
#include "Support/DialogAnswerer.h"
#include "Support/ErrorOf.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Port.h"
#include "Components/Component.h"
#include "Support/TextUtils.h"
#include "document/LaidOutCircuit.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"

#include <QGraphicsSceneMouseEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <cmath>
#include <map>

namespace {

GuiCircuit& canvas()
{
    return ShownCircuit::canvas();
}

// Ends the test program when the name is unknown, so callers can use the reference without a
// check.
GuiNode& node(const std::string& name)
{
    GuiNode* found = canvas().find_node(name);
    if (!found)
        qFatal("no node %s", name.c_str());
    return *found;
}

// The port's place in its node's own coordinates, so that an expected value holds wherever the
// node stands. It is meant for ports on a node, such as "s1.a", as it goes through the port's
// node.
QPointF local(const std::string& path)
{
    GuiPort* item = canvas().find_port(path);
    if (!item)
        qFatal("no port %s", path.c_str());
    return item->get_node()->mapFromScene(item->scenePos());
}

// Every item's place and every box, by name, to compare two canvases.
std::map<std::string, QRectF> places()
{
    // The rectangles are only carriers for comparable numbers: a node's flip is put in as an x and
    // a port's side as a width. The " flipped" suffix keeps that entry apart from the node's own,
    // and a node's port has a dotted path that no circuit port shares.
    std::map<std::string, QRectF> seen;
    for (GuiNode* item : canvas().nodes()) {
        seen[item->instance_name()] = QRectF(item->scenePos(), item->box().size());
        seen[item->instance_name() + " flipped"] = QRectF(item->is_flipped(), 0, 0, 0);
        for (GuiPort* port : item->port_items())
            seen[port->path_name()] = QRectF(port->scenePos(), QSizeF(port->get_component_side(), 0));
    }
    for (GuiPort* port : canvas().ports())
        seen[port->path_name()] = QRectF(port->scenePos(), QSizeF(port->get_component_side(), 0));
    return seen;
}

// The layout file's node and port records of the shown circuit.
QJsonObject placed_records()
{
    // Only the "node" object of each record and the circuit's ports are kept, so other parts of
    // the layout, such as the view, cannot make two results differ.
    const QJsonObject layout = ShownCircuit::circuit().layout_to_json();
    QJsonArray nodes;
    for (const QJsonValue record : layout.value("nodes").toArray())
        nodes.append(record.toObject().value("node"));
    return QJsonObject{{"nodes", nodes}, {"ports", layout.value("ports")}};
}

// Two instances of a sub-circuit with three ports each, beside one input and one output of the
// root. Nothing is wired, so the tests deal with placement alone.
const QByteArray two_stages = "Circuit S {\nPin Input a\nPin Input b\nPin Output y\n}\n"
                              "Pin Input ci\nPin Output co\nUnit S s1\nUnit S s2\n";

}

// Qt Test runs each private slot as a test and takes the rows for one from the slot of the same
// name ending in _data. Each test makes its own ShownCircuit before it touches the canvas.
class CanvasModelTest : public QObject {
    Q_OBJECT
private slots:
    void nodes_stand_in_rows_of_the_square_root_of_their_count_data()
    {
        // The counts cover the rounding down of the square root: 1 and 3 give one column, 4 and 5
        // give two, 10 gives three. The name lengths serve to vary the width of the boxes.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("name_length");
        QTest::newRow("one") << 1 << 2;
        QTest::newRow("three: one per row") << 3 << 2;
        QTest::newRow("four") << 4 << 2;
        QTest::newRow("ten") << 10 << 2;
        QTest::newRow("wide boxes overlap") << 5 << 60;
        QTest::newRow("mid-wide boxes") << 5 << 18;
    }
    // Works out the expected place of each node from the boxes before it, rather than from fixed
    // numbers, so the test does not depend on how wide a name is drawn.
    void nodes_stand_in_rows_of_the_square_root_of_their_count()
    {
        QFETCH(int, count);
        QFETCH(int, name_length);
        QByteArray text = "Pin Output q\nPin Input d\n";
        // The last digit tells the names apart, which works for up to ten nodes: a length of 2
        // gives g0 to g9.
        for (int i = 0; i < count; ++i)
            text += "Unit And " + QByteArray(name_length - 1, 'g') + QByteArray::number(i % 10) + "\n";
        ShownCircuit shown;
        shown.open(text);

        const int columns = static_cast<int>(std::sqrt(double(count)));
        const auto& components = ShownCircuit::circuit().get_components();
        double row_y = 0;
        double tallest = 0;
        double rightmost = 0;
        for (int i = 0; i < count; ++i) {
            const GuiNode& at = node(components[i]->get_name());
            // A row starts at x 0, below the tallest box of the row before it with a gap of 20.
            // With four nodes in two columns, the node at index 2 is the first to do so.
            if (i % columns == 0) {
                if (i > 0)
                    row_y += tallest + 20;
                tallest = 0;
                QCOMPARE(at.scenePos().x(), 0.0);
            } else {
                const GuiNode& before = node(components[i - 1]->get_name());
                const int width = before.box().width();
                // The step depends on the left neighbour's width: a box 100 wide puts the next
                // node 150 further on, while one 260 wide still gives 200, so the two overlap by
                // 60.
                QCOMPARE(at.scenePos().x() - before.scenePos().x(), double(width < 200 ? width + 50 : 200));
            }
            QCOMPARE(at.scenePos().y(), row_y);
            tallest = std::max<double>(tallest, at.box().height());
            rightmost = std::max(rightmost, at.scenePos().x());
        }
        // The grid's right is the largest x at which a node stands, not the right edge of its box.
        QCOMPARE(double(canvas().grid_right()), rightmost);
        // Every node alive, in the order they were made.
        std::vector<std::string> made;
        // This list belongs to the class and not to the canvas, so a node left over from elsewhere
        // would show up here too.
        for (const GuiNode* item : GuiNode::all_nodes())
            made.push_back(item->instance_name());
        std::vector<std::string> expected;
        for (const Component* component : components)
            expected.push_back(component->get_name());
        QCOMPARE(made, expected);
        // Makes sure the long names really produce boxes beyond 200; otherwise the overlap row
        // would pass without testing the fixed step.
        if (name_length > 50)
            QVERIFY(node(components[0]->get_name()).box().width() > 200);
    }

    void circuit_ports_stand_beside_the_grid_by_direction()
    {
        ShownCircuit shown;
        shown.open("Pin Input a\nPin Output y\nPin Inout io\nPin Output y2\nUnit And g1 g2 g3 g4\n");
        // Four gates stand in two columns, so the second column's x is the grid's right. The
        // ports' expected places below are built on this number.
        QCOMPARE(canvas().grid_right(), 150);
        struct Case {
            const char* name;
            QPointF place;
            int side;
        };
        // Inputs and inouts stand 100 to the right of the grid (150 + 100), outputs at -50. Both
        // columns share one count of y, 20 for each port in the order declared, so y2 as the
        // fourth is at 60. Only the input has side 0.
        for (const Case& c : {Case{"a", {250, 0}, 0}, Case{"y", {-50, 20}, 1}, Case{"io", {250, 40}, 1},
                              Case{"y2", {-50, 60}, 1}}) {
            GuiPort* item = canvas().find_port(c.name);
            QVERIFY2(item, c.name);
            QCOMPARE(item->scenePos(), c.place);
            QCOMPARE(item->get_component_side(), c.side);
            QCOMPARE(item->get_size(), 15);
        }
        // Each node above the ones added before it, its ports just above it.
        for (int i = 1; i < 4; ++i)
            QCOMPARE(node(format_string("g%d", i + 1)).zValue() - node(format_string("g%d", i)).zValue(), 2.0);
        // Nodes are two apart so that a node's ports fit in between: those of g3 lie above g3 and
        // still below g4.
        QCOMPARE(canvas().find_port("g3.out")->zValue(), node("g3").zValue() + 1);
        // The counter already stands past the last node and the layer of its ports.
        QCOMPARE(canvas().z_counter(), int(node("g4").zValue()) + 2);
    }

    // Changes one thing of each kind (a node's place, its size and flip, a port on a node, a
    // circuit port) and takes the canvas through the circuit's records in memory, without a file.
    void a_stored_canvas_is_built_again_as_it_was()
    {
        ShownCircuit shown;
        shown.open(two_stages);
        node("s1").set_pos(QPointF(-200, 80));
        node("s2").resize_to(160, 130);
        node("s2").flip_horizontal();
        // Placed after the resize and the flip, because the point is given in the node's
        // coordinates and turned into a scene position with the node as it is by then.
        canvas().find_port("s2.b")->set_pos(node("s2").mapToScene(QPointF(150, 70)));
        canvas().find_port("ci")->set_pos(QPointF(33, -12));
        const auto before = places();

        // Has to come before clear(): the records it writes are what build() reads the places
        // from.
        canvas().store_layout();
        // Only a circuit port's record has a comment box, empty while none is shown.
        const Dict& ci = ShownCircuit::circuit().find_port("ci")->get_dict("circuit_layout");
        QVERIFY(ci.has_dict("comment") && ci.get_dict("comment").empty());
        QVERIFY(!canvas().find_port("s1.a")->port()->get_dict("node_layout").has_dict("comment"));
        canvas().clear();
        // Shows that the items are really gone, so the comparison below looks at newly built ones
        // and not at the old.
        QVERIFY(canvas().nodes().empty());
        QVERIFY(GuiPort::all_ports().empty());
        canvas().build();

        QCOMPARE(places(), before);
    }

    // The same round trip through the files on disk, compared both as places on the canvas and as
    // layout records.
    void a_saved_circuit_reopens_with_the_same_records()
    {
        ShownCircuit shown;
        shown.open(two_stages);
        node("s2").set_pos(QPointF(400, 15));
        // Moves an output to the left edge, so a reopened canvas that fell back to the default
        // column would be noticed.
        canvas().find_port("s1.y")->set_pos(node("s1").mapToScene(QPointF(0, 60)));
        canvas().find_port("co")->set_pos(QPointF(-80, 140));
        const auto before = places();
        // The canvas's places must be in the circuit's records before save() and before the
        // snapshot of them is taken.
        canvas().store_layout();
        QVERIFY(ShownCircuit::circuit().save());
        const QJsonObject saved = placed_records();

        shown.reopen();

        QCOMPARE(places(), before);
        // Stored again from the rebuilt items, so the comparison covers what the canvas made of
        // the file and not just what was read from it.
        canvas().store_layout();
        QCOMPARE(placed_records(), saved);
    }

    void a_port_new_to_a_sub_circuit_joins_the_end_of_its_column_on_every_instance()
    {
        // The layout was stored before S had its input b.
        const QByteArray layout = R"({"nodes": [
            {"node": {"name": "s1", "x": 0, "y": 0, "w": 100, "h": 120, "flip": false, "ports": [
                {"name": "a", "x": 0, "y": 70, "component_side": 0},
                {"name": "y", "x": 99, "y": 40, "component_side": 1}]}},
            {"node": {"name": "s2", "x": 300, "y": 0, "w": 100, "h": 120, "flip": false, "ports": [
                {"name": "a", "x": 300, "y": 70, "component_side": 0},
                {"name": "y", "x": 399, "y": 40, "component_side": 1}]}}]})";
        ShownCircuit shown;
        shown.open(two_stages, layout);
        // Port records hold scene coordinates, so a of s2 at x 300 on a node at x 300 comes out at
        // local x 0, as on s1. Port b has no record and goes one port height below a, the last of
        // the left column, while the placed ports stay where they were.
        for (const std::string instance : {"s1", "s2"}) {
            const double h = canvas().find_port(instance + ".a")->boundingRect().height();
            QCOMPARE(local(instance + ".a"), QPointF(0, 70));
            QCOMPARE(local(instance + ".b"), QPointF(0, 70 + h));
            QCOMPARE(local(instance + ".y"), QPointF(99, 40));
        }
    }

    void a_layout_that_marked_unplaced_ports_by_the_origin_still_reads_right()
    {
        // Unplaced records at (0, 0) without the marker; placed ones on y = 0.
        const QByteArray layout = R"({"nodes": [
            {"node": {"name": "s1", "x": 200, "y": 0, "w": 100, "h": 120, "ports": [
                {"name": "a", "x": 0, "y": 0, "component_side": 0},
                {"name": "b", "x": 200, "y": 50, "component_side": 0},
                {"name": "y", "x": 299, "y": 45, "component_side": 1}]}}],
            "ports": [{"name": "ci", "x": 0, "y": 0, "component_side": 0},
                      {"name": "co", "x": -120, "y": 0, "component_side": 1}]})";
        ShownCircuit shown;
        shown.open(two_stages, layout);
        // Port a at (0, 0) lies off its node at x 200 and counts as unplaced, so it goes below b
        // even though S declares it first. Port b, at scene (200, 50), is placed and comes out at
        // local (0, 50).
        const double h = canvas().find_port("s1.b")->boundingRect().height();
        QCOMPARE(local("s1.b"), QPointF(0, 50));
        QCOMPARE(local("s1.a"), QPointF(0, 50 + h));
        // A y of 0 alone does not mark a port as unplaced; both coordinates have to be 0, as they
        // are for ci, which gets the default place beside the grid.
        QCOMPARE(canvas().find_port("co")->scenePos(), QPointF(-120, 0));
        // Measured from the canvas's own grid because s2 has no record here and is placed by
        // default, which affects where the grid ends.
        QCOMPARE(canvas().find_port("ci")->scenePos(), QPointF(canvas().grid_right() + 100, 0));
        QCOMPARE(canvas().find_port("ci")->get_component_side(), 0);
    }

    void damaged_numbers_read_as_defaults_within_reach_and_are_written_back_as_used()
    {
        // Values typed into the file by hand: text where numbers belong,
        // numbers far beyond any drawing.
        const QByteArray layout = R"({"nodes": [
            {"node": {"name": "s1", "x": "abc", "y": 1e12, "w": "wide", "h": 120, "flip": "no", "ports": [
                {"name": "a", "x": "left", "y": 40, "component_side": "0"}]}},
            {"node": {"name": "s2", "x": -1e300, "y": 30, "w": 100, "h": 1e9}}],
            "ports": [{"name": "ci", "x": "abc", "y": 7, "component_side": 0},
                      {"name": "co", "x": 1e15, "y": -40, "component_side": 1}],
            "view": [{"x": "top", "y": 0, "scale": 1, "win.w": 700, "win.h": 500}]})";
        ShownCircuit shown;
        DialogAnswerer answerer;
        // The answer is prepared before open(), since the box comes up while the layout is being
        // read.
        answerer.press("OK");
        shown.open(two_stages, layout);
        // One box stands for all the damaged values, and it names the layout file.
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().front().title, QString("Layout file load error"));
        QVERIFY2(answerer.seen().front().text.contains(shown.path("c.clt")), qPrintable(answerer.seen().front().text));

        // Every part and circuit port on the scene's least extent, no box
        // larger than half of it.
        const QRectF reach(-4000, -2000, 8000, 4000);
        // The rectangle spans x from -4000 to 4000 and y from -2000 to 2000. A point on its edge
        // counts as contained, so a value pulled back to the limit passes.
        for (GuiNode* part : canvas().nodes()) {
            QVERIFY2(reach.contains(part->scenePos()), part->instance_name().c_str());
            // Half of the extent's height is 2000, which the 1e9 height given for s2 must be
            // brought down to.
            QVERIFY(part->box().height() <= 2000 && part->box().width() <= 2000);
        }
        for (GuiPort* port : canvas().ports())
            QVERIFY2(reach.contains(port->scenePos()), port->path_name().c_str());

        // Written back as the values in use: numbers where numbers belong.
        canvas().store_layout();
        QVERIFY(ShownCircuit::circuit().save());
        const QJsonObject saved = QJsonDocument::fromJson(shown.read(shown.path("c.clt"))).object();
        const QJsonObject s1 = saved.value("nodes").toArray().first().toObject().value("node").toObject();
        // Confirms that the first record is that of s1, on which the checks below rely.
        QCOMPARE(s1.value("name").toString(), QString("s1"));
        // In the file, x and w were text and y was 1e12; after the save all four must be numbers,
        // and likewise the flip given as "no" must be a boolean.
        for (const char* key : {"x", "y", "w", "h"})
            QVERIFY2(s1.value(key).isDouble(), key);
        QVERIFY(s1.value("flip").isBool());
        QVERIFY(s1.value("ports").toArray().first().toObject().value("x").isDouble());
        QVERIFY(saved.value("ports").toArray().first().toObject().value("x").isDouble());
        QVERIFY(saved.value("view").toArray().first().toObject().value("x").isDouble());
    }

    // Unlike a value of the wrong type, which is read as a default, a missing key is reported with
    // its name. The nodes and their ports must still be on the canvas afterwards.
    void a_port_record_without_a_coordinate_is_reported_and_the_canvas_stays()
    {
        const QByteArray layout = R"({"ports": [{"name": "ci", "x": 5, "component_side": 0}]})";
        ShownCircuit shown;
        DialogAnswerer answerer;
        answerer.press("OK");
        shown.open(two_stages, layout);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().front().title, QString("Layout restoration error"));
        QVERIFY(answerer.seen().front().text.contains("No such double: 'y'"));
        QCOMPARE(canvas().nodes().size(), std::size_t(2));
        QVERIFY(canvas().find_port("s2.y"));
    }

    void ports_are_found_by_path_and_by_core_port()
    {
        ShownCircuit shown;
        shown.open(two_stages);
        GuiPort* b = canvas().find_port("s1.b");
        QVERIFY(b);
        QCOMPARE(b->get_node(), &node("s1"));
        // Only the first two parts of a path are looked at; what follows the port's name is
        // ignored.
        QCOMPARE(canvas().find_port("s1.b.ignored"), b);
        QCOMPARE(canvas().find_port(""), nullptr);
        // A name without a dot is looked up among the circuit's ports, so an instance's name alone
        // finds nothing.
        QCOMPARE(canvas().find_port("s1"), nullptr);
        QCOMPARE(canvas().find_port("s9.b"), nullptr);
        // The lookup from the core port back to its item must give the same item as the path, for
        // a node's port here and for a circuit port below.
        QCOMPARE(canvas().find_port_item(b->port()), b);
        GuiPort* ci = canvas().find_port("ci");
        QCOMPARE(canvas().find_port_item(ShownCircuit::circuit().find_port("ci")), ci);
        // A null port is an error, whereas an unknown path above just gives a null result.
        QCOMPARE(error_of([] { canvas().find_port_item(nullptr); }), QString("Trying to find a NULL port!"));
    }

    void a_rubber_band_selects_by_reference_point_and_the_selection_follows_a_drag()
    {
        ShownCircuit shown;
        shown.open(two_stages);
        GuiNode& s1 = node("s1");
        GuiPort& s2_a = *canvas().find_port("s2.a");
        // A square of 10 around the reference point takes in that point but not the whole box, so
        // being selected shows that the point is what counts. The second call passes true, and s1
        // stays selected beside the port.
        canvas().select_in_rect(QRectF(s1.get_pos() - QPointF(5, 5), QSizeF(10, 10)), false);
        canvas().select_in_rect(QRectF(s2_a.get_pos() - QPointF(5, 5), QSizeF(10, 10)), true);
        QVERIFY(s1.is_selected());
        // Selecting a node does not select its ports, nor a port its node, which is why the count
        // of selected ports is 1.
        QVERIFY(!canvas().find_port("s1.a")->is_selected());
        QVERIFY(s2_a.is_selected());
        QVERIFY(!node("s2").is_selected());
        QCOMPARE(canvas().selected_port_count(), 1);

        const QPointF s1_at = s1.get_pos();
        const QPointF s1_y_at = canvas().find_port("s1.y")->get_pos();
        const QPointF s2_a_at = s2_a.get_pos();
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setScenePos(QPointF(500, 500));
        press.setButton(Qt::LeftButton);
        // The press sets the point from which the drag is measured, so it must come first: from
        // (500, 500) to (530, 510) is a move by (30, 10).
        canvas().forward_mouse_press(&press, nullptr);
        canvas().drag_selection_to(QPointF(530, 510), nullptr);

        QCOMPARE(s1.get_pos(), s1_at + QPointF(30, 10));
        // The port was not selected itself; it moves because its node does.
        QCOMPARE(canvas().find_port("s1.y")->get_pos(), s1_y_at + QPointF(30, 10));
        // A port alone slides along its node's edge.
        QCOMPARE(s2_a.get_pos(), s2_a_at + QPointF(0, 10));

        canvas().clear_selection();
        QVERIFY(!canvas().has_selection());
    }

    void a_components_comment_box_follows_its_node_and_is_stored_with_it()
    {
        ShownCircuit shown;
        shown.open("Unit And g\nUnit And h\n");
        GuiNode& g = node("g");
        g.get_component()->set_comment_text("carry");
        // The comment's item has to exist before get_comment() is used on the next line.
        g.ensure_comment_item();
        g.get_comment()->set_offset(QPointF(0, -20));
        // The node moves after the offset is set, so the check shows that the box is carried
        // along: the node's reference point moves and the box stays 20 above it.
        g.set_pos(QPointF(40, 70));
        // Above the node's reference point: a gate's lies inside its symbol.
        QCOMPARE(g.get_comment()->scenePos(), g.get_pos() + QPointF(0, -20));

        g.store_layout();
        const Dict& record = g.get_component()->get_dict("layout").get_dict("node");
        QVERIFY(record.has_dict("comment"));
        // The record holds the offset from the node and not a scene position, so y is still -20
        // after the node was moved.
        QCOMPARE(record.get_dict("comment").doubles().at("y"), -20.0);
    }

    void a_node_says_it_goes_before_it_goes()
    {
        ShownCircuit shown;
        shown.open(two_stages);
        GuiNode* s1 = &node("s1");
        // No list has a size of -1, so the value would still be there if the signal never came.
        int ports_when_told = -1;
        // The handler counts the ports at the moment of the signal, which must be sent while the
        // node still has them.
        connect(s1, &GuiNode::removed_from_gui, this, [&](GuiNode* gone) {
            QCOMPARE(gone, s1);
            ports_when_told = static_cast<int>(gone->port_items().size());
        });
        canvas().clear();
        // The ports a, b and y of S were all still there when the signal was sent.
        QCOMPARE(ports_when_told, 3);
        QVERIFY(GuiNode::all_nodes().empty());
        QVERIFY(GuiPort::all_ports().empty());
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so moc's code for it
// is included after the class.
TAVRION_GUI_APP_TEST_MAIN(CanvasModelTest)
#include "CanvasModelTest.moc"

/*
 * Checks how a node on the canvas places its box, its ports, its comment and its stacking order.
 * The tests open a short circuit text through ShownCircuit, fetch the built item by name with
 * node(), change it and compare the resulting geometry. Port positions are mostly compared in the
 * node's own coordinates, through local(), so that they do not depend on where the node stands.
 * Limits that depend on the font or the port size are read from the items instead of being written
 * as numbers. The canvas belongs to the shown circuit, so items may be looked up only after
 * open().
 */
#include "Support/CanvasLookup.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Port.h"
#include "Components/Component.h"
#include "Dict.h"
#include "Support/TextUtils.h"
#include "document/LaidOutCircuit.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"

#include <QtTest>

#include <algorithm>
#include <limits>

namespace {

using canvas_lookup::node;

// A sub-circuit type T with the inputs i0.. and the outputs o0.., and its instance t.
QByteArray box_with(int inputs, int outputs)
{
    // box_with(2, 1) gives a type T with the pins i0, i1 and o0, followed by "Unit T t". T is
    // declared before the unit that uses it, and the tests find the instance as node("t").
    QByteArray text = "Circuit T {\n";
    for (int i = 0; i < inputs; ++i)
        text += "Pin Input i" + QByteArray::number(i) + "\n";
    for (int i = 0; i < outputs; ++i)
        text += "Pin Output o" + QByteArray::number(i) + "\n";
    return text + "}\nUnit T t\n";
}

// Goes through the scene position because tests move both the node and the port; mapping back
// cancels the node's own place, so a port on the left edge has x 0 wherever the node stands.
QPointF local(const GuiNode& node, const GuiPort& item)
{
    return node.mapFromScene(item.scenePos());
}

}

// QtTest runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills the table of rows for the slot of the same name, which then runs once per row and reads
// its values with QFETCH.
class GuiNodeTest : public QObject {
    Q_OBJECT
private slots:
    void inputs_stand_down_the_left_edge_and_outputs_down_the_right_data()
    {
        QTest::addColumn<int>("inputs");
        QTest::addColumn<int>("outputs");
        QTest::newRow("no ports") << 0 << 0;
        QTest::newRow("three inputs, one output") << 3 << 1;
        QTest::newRow("one input, three outputs") << 1 << 3;
        QTest::newRow("two and two") << 2 << 2;
        QTest::newRow("a tall column") << 12 << 1;
    }
    void inputs_stand_down_the_left_edge_and_outputs_down_the_right()
    {
        QFETCH(int, inputs);
        QFETCH(int, outputs);
        ShownCircuit shown;
        shown.open(box_with(inputs, outputs));
        GuiNode& t = node("t");
        // Without ports the box keeps its plain size of 100 by 100. The test has to stop here,
        // since the next step dereferences the first port item.
        if (inputs + outputs == 0) {
            QCOMPARE(t.box(), QRect(0, 0, 100, 100));
            return;
        }
        const double h = (*t.port_items().begin())->boundingRect().height();
        // The width never falls below 100, but a type whose min_width() is larger gets a wider
        // box.
        QCOMPARE(t.box().width(), std::max(100, t.min_width()));
        // The longer column decides the height. With 12 inputs and 1 output that is 30 above the
        // first port plus 12 rows of h, cut to a whole number, plus 10 below the last row.
        QCOMPARE(t.box().height(), int(30 + std::max(inputs, outputs) * h) + 10);
        for (int i = 0; i < inputs; ++i) {
            GuiPort* item = t.find_port(format_string("i%d", i));
            QCOMPARE(local(t, *item), QPointF(0, 30 + i * h));
            QCOMPARE(item->get_component_side(), 0);
        }
        for (int i = 0; i < outputs; ++i) {
            GuiPort* item = t.find_port(format_string("o%d", i));
            // QRect::right() is left + width - 1, so on a box 100 wide the outputs stand at x 99,
            // not 100.
            QCOMPARE(local(t, *item), QPointF(t.box().right(), 30 + i * h));
            QCOMPARE(item->get_component_side(), 1);
        }
    }

    void port_columns_start_lower_on_a_circuit_from_another_file()
    {
        ShownCircuit shown;
        // The library file has to exist before the circuit that refers to it is opened.
        shown.write("lib/alu.ctc", "Pin Input a\nPin Output y\n");
        shown.open("Circuit alu \"lib/alu.ctc\"\nCircuit Stage {\nPin Input a\n}\nUnit alu u1\nUnit Stage s1\n");
        // The type from another file starts its columns at 50, while Stage, declared in the same
        // text, starts at 30. The port's real position is checked too, so that the offset and the
        // layout cannot drift apart.
        QCOMPARE(node("u1").first_port_offset(), 50);
        QCOMPARE(local(node("u1"), *node("u1").find_port("a")).y(), 50.0);
        QCOMPARE(node("s1").first_port_offset(), 30);
        QCOMPARE(local(node("s1"), *node("s1").find_port("a")).y(), 30.0);
    }

    void a_port_slides_along_the_edge_of_the_half_it_is_dropped_in_data()
    {
        // Points in the node's coordinates: x as -1 left of the middle, 0 on
        // it, 1 right of it; y far above or below the box as -1000 and 1000.
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("side");
        // The expected height is text because some limits depend on the box and port sizes, which
        // are known only once the circuit is open. The names are resolved in the test; anything
        // else is read as a number.
        QTest::addColumn<QString>("expected_y");
        QTest::newRow("input to the right half") << "i0" << 1 << 40 << 1 << "40";
        QTest::newRow("output to the left half") << "o0" << -1 << 40 << 0 << "40";
        QTest::newRow("left item on the middle keeps its side") << "i0" << 0 << 41 << 0 << "41";
        QTest::newRow("right item on the middle keeps its side") << "o0" << 0 << 41 << 1 << "41";
        QTest::newRow("above the box") << "i0" << -1 << -1000 << 0 << "first";
        // The lowest allowed place differs by side: a port on the left may stand 10 lower than one
        // on the right.
        QTest::newRow("below the box on the left") << "i0" << -1 << 1000 << 0 << "bottom - size + 2";
        QTest::newRow("below the box on the right") << "o0" << 1 << 1000 << 1 << "bottom - size - 8";
    }
    void a_port_slides_along_the_edge_of_the_half_it_is_dropped_in()
    {
        QFETCH(QString, port);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, side);
        QFETCH(QString, expected_y);
        ShownCircuit shown;
        shown.open(box_with(2, 1));
        GuiNode& t = node("t");
        // Away from the origin, scene and node coordinates differ, so mixing them up would show in
        // the results.
        t.set_pos(QPointF(200, 100));
        GuiPort& item = *t.find_port(port.toStdString());
        const int middle = t.box().width() / 2;

        // x is scaled to 10 units either side of the middle: on a box 100 wide the port is dropped
        // at 40, 50 or 60. Only the half matters, as the port then jumps to that half's edge.
        item.set_pos(t.mapToScene(QPointF(middle + x * 10, y)));

        QCOMPARE(item.get_component_side(), side);
        QCOMPARE(local(t, item).x(), side == 0 ? 0.0 : double(t.box().right()));
        const int bottom = t.box().bottom();
        const int size = item.get_size();
        const double wanted = expected_y == "first"                 ? t.first_port_offset()
                            : expected_y == "bottom - size + 2"     ? bottom - size + 2
                            : expected_y == "bottom - size - 8"     ? bottom - size - 8
                                                                    : expected_y.toDouble();
        QCOMPARE(local(t, item).y(), wanted);
    }

    void a_stored_record_brings_back_place_box_flip_and_ports()
    {
        ShownCircuit shown;
        shown.open(box_with(2, 1));
        GuiNode& t = node("t");
        t.set_pos(QPointF(310, -40));
        t.resize_to(180, 140);
        t.flip_horizontal();
        // At x 170 of a box 180 wide the input lands in the right half, so the record must hold a
        // side that differs from an input's usual one.
        t.find_port("i1")->set_pos(t.mapToScene(QPointF(170, 90)));
        t.store_layout();
        const QPointF moved_port = t.find_port("i1")->scenePos();

        // Every stored value is changed again before loading; otherwise the checks would pass even
        // if load_layout() did nothing.
        t.set_pos(QPointF(0, 0));
        t.resize_to(100, 100);
        t.flip_horizontal();
        t.find_port("i1")->set_pos(t.mapToScene(QPointF(0, 30)));
        t.load_layout();

        QCOMPARE(t.scenePos(), QPointF(310, -40));
        QCOMPARE(t.box().size(), QSize(180, 140));
        QVERIFY(t.is_flipped());
        QCOMPARE(t.find_port("i1")->scenePos(), moved_port);
        QCOMPARE(t.find_port("i1")->get_component_side(), 1);
    }

    void a_damaged_record_gives_a_finite_box_of_at_least_20_by_20_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QSize>("box");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("narrow and tall") << 5.0 << 5.0 << 300.0 << QPointF(5, 7) << QSize(20, 300);
        // NaN passes no ordinary comparison, so it needs its own handling: as a position it
        // becomes 0, as a size the minimum of 20. A negative height also ends at 20.
        QTest::newRow("not numbers") << nan << nan << -4.0 << QPointF(0, 7) << QSize(20, 20);
        // Positions are held at -1e6 and sizes at 1000000. The width 1e300 would not fit an int,
        // so it must be limited before it is converted.
        QTest::newRow("absurd") << -inf << 1e300 << 2e9 << QPointF(-1e6, 7) << QSize(1000000, 1000000);
    }
    void a_damaged_record_gives_a_finite_box_of_at_least_20_by_20()
    {
        QFETCH(double, x);
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(QPointF, position);
        QFETCH(QSize, box);
        ShownCircuit shown;
        shown.open(box_with(1, 1));
        GuiNode& t = node("t");
        Dict& record = t.get_component()->get_or_add_dict("layout").get_or_add_dict("node");
        record.set_double("x", x);
        record.set_double("y", 7);
        record.set_double("w", w);
        record.set_double("h", h);
        // Flipped beforehand, so that the final check proves the load resets the flip rather than
        // leaving it untouched.
        t.flip_horizontal();

        t.load_layout();

        QCOMPARE(t.scenePos(), position);
        QCOMPARE(t.box().size(), box);
        // A record without "flip" leaves the node unflipped.
        QVERIFY(!t.is_flipped());
    }

    void port_columns_end_below_their_lowest_port_and_ports_can_be_given_new_ids()
    {
        ShownCircuit shown;
        shown.open(box_with(2, 1));
        GuiNode& t = node("t");
        // The box is made 200 high so that i1 can stand at 150 without being held back by the
        // bottom edge.
        t.resize_to(100, 200);
        GuiPort& i1 = *t.find_port("i1");
        i1.set_pos(t.mapToScene(QPointF(0, 150)));
        t.recompute_port_extents();
        // Each end is the top of the lowest port on that side plus its height. Moving i1 down
        // changes only the left end; the right one still follows from o0 at 30.
        QCOMPARE(t.left_end(), 150 + int(i1.boundingRect().height()));
        QCOMPARE(t.right_end(), 30 + int(t.find_port("o0")->boundingRect().height()));

        const std::string before = i1.port()->id();
        t.renew_port_ids();
        QVERIFY(i1.port()->id() != before);

        // Two of the three ports remain, i0 and o0. The reference i1 is not used after this call.
        t.remove_port_item(&i1);
        QCOMPARE(t.port_items().size(), std::size_t(2));
        QCOMPARE(t.find_port("i1"), nullptr);
    }

    void moving_and_raising_a_node_carries_its_ports()
    {
        ShownCircuit shown;
        shown.open(box_with(1, 1));
        GuiNode& t = node("t");
        const QPointF before = t.find_port("o0")->scenePos();
        t.set_pos(t.scenePos() + QPointF(25, -5));
        QCOMPARE(t.find_port("o0")->scenePos(), before + QPointF(25, -5));
        // Ports stack one step above their node: 8 for the node gives 9 for the port.
        t.set_z(8);
        QCOMPARE(t.find_port("o0")->zValue(), 9.0);
    }

    void a_bus_part_lists_numbered_ports_in_number_order()
    {
        QByteArray join = "Unit Join lines(out=16";
        // Builds "Unit Join lines(out=16,y0=0,y1=1,...,y15=15)".
        for (int bit = 0; bit < 16; ++bit)
            join += ",y" + QByteArray::number(bit) + "=" + QByteArray::number(bit);
        ShownCircuit shown;
        shown.open(join + ")\n");
        std::vector<std::pair<double, std::string>> column;
        for (GuiPort* item : node("lines").port_items())
            if (item->get_component_side() == 0)
                column.emplace_back(item->scenePos().y(), item->display_name());
        // Pairs sort by height first, so the names come out from top to bottom. Ordering the ports
        // by plain text would put y10 before y2 and fail the comparison.
        std::sort(column.begin(), column.end());
        QStringList names;
        for (const auto& [y, name] : column)
            names << QString::fromStdString(name);
        QCOMPARE(names, (QStringList{"y0", "y1", "y2", "y3", "y4", "y5", "y6", "y7", "y8", "y9", "y10", "y11", "y12",
                                     "y13", "y14", "y15"}));
    }

    void no_box_hides_a_port_or_draws_a_wire_over_its_own_port()
    {
        // t.i is wired to the circuit port a, which stands on the box of u.
        ShownCircuit shown;
        shown.open(box_with(1, 1) + "Unit T u\nPin Input a\nNet na a t.i0\n");
        ShownCircuit::canvas().find_port("a")->set_pos(node("u").mapToScene(QRectF(node("u").box()).center()));
        // Looked up anew each time: the canvas is built again at the end.
        const auto check = [](const char* when) {
            // A failing QVERIFY2 returns from this lambda only, so the later checks still run and
            // report under their own label.
            const GuiPort& pin = *node("t").find_port("i0");
            QVERIFY2(pin.zValue() > node("t").zValue() && pin.zValue() > pin.get_segment()->zValue(), when);
            for (GuiNode* part : ShownCircuit::canvas().nodes())
                QVERIFY2(ShownCircuit::canvas().find_port("a")->zValue() > part->zValue(), when);
        };
        GuiNode& t = node("t");
        GuiPort& pin = *t.find_port("i0");
        check("as drawn");

        // The part is pressed, and so raised, while the pointer is on its wire.
        pin.get_segment()->set_hovered(true);
        ShownCircuit::canvas().advance_z_counter();
        // Advancing the counter and then taking its value puts the node above whatever was raised
        // before. The pin has to come along, above its wire even while that is hovered.
        t.set_z(ShownCircuit::canvas().z_counter());
        QVERIFY(pin.zValue() > pin.get_segment()->zValue());
        pin.get_segment()->set_hovered(false);
        check("raised while its wire was hovered");

        ShownCircuit::canvas().advance_z_counter();
        // Raising u lifts the box on which port a stands, yet a must remain on top of it.
        node("u").set_z(ShownCircuit::canvas().z_counter());
        check("the part under the port raised");
        // From here on t and pin must not be used, as they refer to items of the cleared canvas.
        ShownCircuit::canvas().clear();
        ShownCircuit::canvas().build();
        check("built again");
    }

    void a_comment_from_the_circuit_file_stands_beside_its_part_from_the_start()
    {
        // The first part of the grid stands at the origin, where its box was made.
        ShownCircuit shown;
        shown.open("# The oscillator.\nUnit Oscillator clock\nUnit And g\n");
        for (const char* name : {"clock", "g"}) {
            GuiNode& part = node(name);
            if (!part.has_comment())
                continue;
            QCOMPARE(part.get_comment()->scenePos(), part.get_pos() + QPointF(-40, -70));
        }
        // The loop skips parts without a comment, so this makes sure that at least the clock was
        // really checked.
        QVERIFY(node("clock").has_comment());
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
TAVRION_GUI_APP_TEST_MAIN(GuiNodeTest)
#include "GuiNodeTest.moc"

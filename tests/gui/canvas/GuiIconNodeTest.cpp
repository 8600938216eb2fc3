/*
 * Opens small circuits from text through ShownCircuit and checks how built-in parts are drawn as
 * symbols, with ports standing on the pins of the shape. The expected extents and pin points come
 * from symbol_shape_lookup(kind), so the tests hold no second copy of the geometry. Port places
 * are compared in the node's own coordinates, which makes them independent of where the node
 * stands. The later tests flip a symbol, try to pull a port away, turn symbol mode off and on,
 * double-click in a read-only circuit, and store and reopen a layout.
 */
#include "Support/CanvasLookup.h"
#include "Support/CanvasInput.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Components/Component.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiIconNode.h"
#include "canvas/GuiPort.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsTextItem>
#include <QStatusBar>
#include <QtTest>

#include <map>

namespace {

using canvas_lookup::node;

// A node that is drawn as something else ends the run here, so callers use the reference without a
// check. Where a box is the expected result, node() with a dynamic_cast is used instead.
GuiIconNode& icon(const char* name)
{
    auto* found = dynamic_cast<GuiIconNode*>(&node(name));
    if (!found)
        qFatal("%s is no symbol", name);
    return *found;
}

// Each port item's place relative to its node.
std::map<std::string, QPointF> port_places(const GuiNode& n)
{
    // Keyed by display name, so that two maps taken at different times can be compared as a whole,
    // whatever the order of port_items().
    std::map<std::string, QPointF> places;
    for (const GuiPort* item : n.port_items())
        places[item->display_name()] = n.mapFromScene(item->scenePos());
    return places;
}

// The place where a pin's port is expected: the first point of the pin's line. x alone passes
// through mirror_x(), because the flip is horizontal and leaves y as it is.
QPointF pin_point(const GuiIconNode& n, const std::string& pin)
{
    for (const SymbolPin& p : symbol_shape_lookup(n.kind()).built_pins)
        if (p.name == pin)
            return QPointF(n.mirror_x(p.points.front().x()), p.points.front().y());
    qFatal("no pin %s", pin.c_str());
    return {};
}

// Net n joins i1.out to i2.in, while i1.in and i2.out stay unconnected.
const QByteArray inverter_chain = "Unit Inv i1\nUnit Inv i2\nNet n i1.out i2.in\n";

}

class GuiIconNodeTest : public QObject {
    Q_OBJECT
private slots:
    // The kind is the number handed to symbol_shape_lookup(); -1 marks a part that must come out
    // as a box, in which case show_name is not looked at.
    void each_part_gets_its_symbol_or_a_box_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("show_name");
        QTest::newRow("And") << QByteArray("And") << 1 << true;
        QTest::newRow("Nand") << QByteArray("Nand") << 2 << true;
        QTest::newRow("Or") << QByteArray("Or") << 3 << true;
        QTest::newRow("Nor") << QByteArray("Nor") << 4 << true;
        QTest::newRow("Inv") << QByteArray("Inv") << 0 << true;
        QTest::newRow("Xor") << QByteArray("Xor") << 5 << true;
        QTest::newRow("Xnor") << QByteArray("Xnor") << 6 << true;
        QTest::newRow("High") << QByteArray("High") << 7 << false;
        QTest::newRow("Low") << QByteArray("Low") << 8 << false;
        QTest::newRow("PullUp") << QByteArray("PullUp") << 16 << false;
        QTest::newRow("PullDown") << QByteArray("PullDown") << 17 << false;
        QTest::newRow("Oscillator") << QByteArray("Oscillator") << 9 << false;
        QTest::newRow("Step") << QByteArray("Step") << 10 << false;
        QTest::newRow("Delay") << QByteArray("Delay") << 11 << false;
        QTest::newRow("ThreeStateBuf") << QByteArray("ThreeStateBuf") << 12 << true;
        QTest::newRow("BusBuffer") << QByteArray("BusBuffer") << 13 << true;
        QTest::newRow("D_flip_flop") << QByteArray("D_flip_flop") << 14 << false;
        QTest::newRow("Demux1to4") << QByteArray("Demux1to4") << 15 << false;
        // The same type as in the row before, so the parameter alone decides here between symbol
        // and box.
        QTest::newRow("Demux1to4 with buses") << QByteArray("Demux1to4 p(bus_io=1)") << -1 << false;
        QTest::newRow("a chip") << QByteArray("74LS191") << -1 << false;
        QTest::newRow("a sub-circuit named like a gate") << QByteArray("And2 p") << -1 << false;
    }
    void each_part_gets_its_symbol_or_a_box()
    {
        QFETCH(QByteArray, unit);
        QFETCH(int, kind);
        QFETCH(bool, show_name);
        ShownCircuit shown;
        // Only the And2 row needs its type declared in the circuit. A row that contains a space
        // already carries its instance name: "And" becomes "Unit And p", while "And2 p" is used as
        // it is.
        const QByteArray declaration = unit.startsWith("And2") ? "Circuit And2 {\nPin Input a\n}\n" : "";
        shown.open(declaration + "Unit " + (unit.contains(' ') ? unit : unit + " p") + "\n");
        auto* symbol = dynamic_cast<GuiIconNode*>(&node("p"));
        if (kind < 0) {
            QVERIFY(!symbol);
            return;
        }
        QVERIFY(symbol);
        QCOMPARE(symbol->kind(), kind);
        QCOMPARE(symbol->shows_name(), show_name);
        QCOMPARE(symbol->boundingRect(), symbol_shape_lookup(kind).extent_rect());
        // get_pos() reports the node's inner point (24, 16) mapped to the scene, not the item's
        // origin, and it is the same point for each kind in the table.
        QCOMPARE(symbol->get_pos(), symbol->mapToScene(QPointF(24, 16)));
        // Every port stands as a dot on the first point of its pin.
        for (const SymbolPin& pin : symbol_shape_lookup(kind).built_pins) {
            GuiPort* item = symbol->find_port(pin.name);
            QVERIFY2(item, pin.name.c_str());
            QVERIFY(item->is_dot());
            QCOMPARE(symbol->mapFromScene(item->scenePos()), pin.points.front());
        }
    }

    void flipping_mirrors_every_pin_and_twice_restores()
    {
        ShownCircuit shown;
        shown.open("Unit D_flip_flop f\n");
        GuiIconNode& f = icon("f");
        const auto before = port_places(f);
        f.flip_horizontal();
        QVERIFY(f.is_flipped());
        // Mirroring about the centre line turns x into 2 * centre - x: with a centre of 30, a pin
        // at 10 would go to 50. The first comparison checks this against the earlier places, the
        // second against the shape itself.
        const double centre = symbol_shape_lookup(f.kind()).centre_x();
        for (const auto& [name, place] : port_places(f)) {
            QCOMPARE(place, QPointF(2 * centre - before.at(name).x(), before.at(name).y()));
            QCOMPARE(place, pin_point(f, name));
        }
        f.flip_horizontal();
        QVERIFY(!f.is_flipped());
        QCOMPARE(port_places(f), before);
    }

    void a_pin_dragged_away_stays_on_its_pin()
    {
        ShownCircuit shown;
        shown.open(inverter_chain);
        GuiIconNode& i1 = icon("i1");
        GuiPort* out = i1.find_port("out");
        const QPointF before = out->scenePos();
        canvas_input::show_around(before);
        canvas_input::drag(before, before + QPointF(40, 30));
        QCOMPARE(out->scenePos(), before);
        // The same move asked for without the mouse, which shows that place_port() itself keeps
        // the port on its pin.
        i1.place_port(out, before + QPointF(40, 30));
        QCOMPARE(out->scenePos(), before);
    }

    void leaving_symbol_mode_lays_the_ports_out_as_a_box_and_back()
    {
        ShownCircuit shown;
        shown.open("Unit Demux1to4 d\n");
        GuiIconNode& d = icon("d");
        const auto on_pins = port_places(d);
        d.set_symbol_mode(false);
        QVERIFY(!d.is_symbol_mode());
        QCOMPARE(d.name_label_pos(), QPointF(0, 0));
        // insert() reports false for a pair already present, so two ports laid on one spot fail
        // the test.
        std::set<std::pair<double, double>> spots;
        for (const GuiPort* item : d.port_items()) {
            QVERIFY(!item->is_dot());
            const QPointF place = d.mapFromScene(item->scenePos());
            QVERIFY(spots.insert({place.x(), place.y()}).second);
            // Ports of direction 1 stand on the right edge of the box, the others on the left edge
            // at x = 0.
            QCOMPARE(place.x(), item->direction() == 1 ? double(d.box().right()) : 0.0);
        }
        // Scene y grows downward, so the smaller y means that x stands above s0.
        QVERIFY(d.find_port("x")->scenePos().y() < d.find_port("s0")->scenePos().y());
        d.set_symbol_mode(true);
        QCOMPARE(port_places(d), on_pins);
    }

    void a_double_click_in_a_read_only_circuit_only_says_so()
    {
        ShownCircuit shown;
        // L takes its content from a file of its own. Entering u1 shows that content, and the
        // canvas is then read-only.
        shown.write("lib.ctc", "Unit Inv i1\n");
        shown.open("Circuit L \"lib.ctc\"\nUnit L u1\n");
        GuiApp::instance()->enter_sub_circuit("u1");
        QVERIFY(ShownCircuit::canvas().is_read_only());
        GuiIconNode& i1 = icon("i1");
        const QPointF body = i1.mapToScene(QPointF(30, 16));
        canvas_input::show_around(body);
        canvas_input::double_click(body);
        QCOMPARE(GuiApp::instance()->get_main_window()->statusBar()->currentMessage(), QString("Circuit is read-only"));
        // The message has to be the whole effect, so no text item may have appeared in the scene.
        for (QGraphicsItem* item : i1.scene()->items())
            QVERIFY(!dynamic_cast<QGraphicsTextItem*>(item));
    }

    void a_flipped_symbol_and_its_wire_come_back_from_the_files()
    {
        ShownCircuit shown;
        shown.open(inverter_chain);
        // One node is flipped and the other moved, so both the mirroring and the place have to
        // survive the round trip.
        icon("i2").flip_horizontal();
        node("i1").set_pos(QPointF(200, 300));
        const auto i1 = port_places(node("i1"));
        const auto i2 = port_places(node("i2"));
        const QPointF i1_at = node("i1").scenePos();
        // The canvas stores its layout into the circuit first, and save() then writes it. What is
        // compared after reopen() are plain values, and the nodes are looked up again by name.
        ShownCircuit::canvas().store_layout();
        QVERIFY(ShownCircuit::circuit().save());

        shown.reopen();
        QVERIFY(icon("i2").is_flipped());
        QVERIFY(!icon("i1").is_flipped());
        QCOMPARE(node("i1").scenePos(), i1_at);
        QCOMPARE(port_places(node("i1")), i1);
        QCOMPARE(port_places(node("i2")), i2);
    }
};

TAVRION_GUI_APP_TEST_MAIN(GuiIconNodeTest)
#include "GuiIconNodeTest.moc"

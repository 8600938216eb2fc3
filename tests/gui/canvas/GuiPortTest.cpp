/*
 * Checks how a port looks and describes itself on the canvas: the digits of its value, the way its
 * arrow faces, its outline, label, tooltip and path. Tests that need a canvas open one small
 * circuit through a local ShownCircuit, and node_port() then fetches items from its box b, so the
 * circuit has to be open before the lookup. value_text() and drawn_name() are called without an
 * item.
 */
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Port.h"
#include "Value.h"
#include "document/LaidOutCircuit.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"

#include <QtTest>

namespace {

// A box with every kind of port, and the circuit's own ports of each direction.
const QByteArray circuit_text = "Circuit Box {\n"
                                "Pin Input a\n"
                                "Pin Inout io\n"
                                "Pin Output y\n"
                                "Pin Input _OE\n"
                                "Port Input 40 wide\n"
                                "}\n"
                                "Pin Input ci\n"
                                "Pin Output co\n"
                                "Pin Inout cio\n"
                                "Unit Box b\n";

// Prefixes the box's name, so "a" looks up "b.a". A missing port ends the whole run through
// qFatal, because QVERIFY returns no value and cannot stand in a function that returns a
// reference.
GuiPort& node_port(const char* name)
{
    GuiPort* item = ShownCircuit::canvas().find_port(std::string("b.") + name);
    if (!item)
        qFatal("no port %s", name);
    return *item;
}

}

class GuiPortTest : public QObject {
    Q_OBJECT
private slots:
    // Levels run from the highest bit down. A fully defined value is grouped from its low end:
    // HLHLHL splits into HL and HLHL, giving 2 and A. With an undefined level the groups start at
    // the top: HLHLHu splits into HLHL and Hu, giving A and U.
    void value_text_data()
    {
        QTest::addColumn<QString>("levels");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one bit high") << "h" << "H";
        QTest::newRow("one bit undefined") << "u" << "U";
        QTest::newRow("defined bus, short top digit") << "HLHLHL" << "2A";
        QTest::newRow("undefined bus, groups from the top") << "HLHLHu" << "AU";
        QTest::newRow("32 bits") << QString(32, 'H') << "FFFFFFFF";
        QTest::newRow("40 bits in full") << "H" + QString(38, 'L') + "H" << "8000000001";
        QTest::newRow("40 bits of zero") << QString(40, 'L') << "0000000000";
        // The groups are LLuz, zLLL, pHHH, nLLL and xLLL; in the first, u outranks z.
        QTest::newRow("each group by its worst level") << "LLuzzLLLpHHHnLLLxLLL" << "UZPNX";
        QTest::newRow("undefined before high impedance") << "zuLL" << "U";
    }
    void value_text()
    {
        QFETCH(QString, levels);
        QFETCH(QString, shown);
        const std::string text = levels.toStdString();
        QCOMPARE(GuiPort::value_text(Value(text, static_cast<int>(text.size()))), shown);
    }

    // Side 0 is the left edge and side 1 the right. The same port flips its arrow when it changes
    // edge: y points right, out of the box, on side 1 and left on side 0. An inout port behaves as
    // an input does.
    void a_node_port_faces_into_the_box_when_it_reads_and_out_of_it_when_it_drives_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("facing_right");
        QTest::newRow("input on the left") << "a" << 0 << true;
        QTest::newRow("input on the right") << "a" << 1 << false;
        QTest::newRow("inout on the left") << "io" << 0 << true;
        QTest::newRow("inout on the right") << "io" << 1 << false;
        QTest::newRow("output on the right") << "y" << 1 << true;
        QTest::newRow("output on the left") << "y" << 0 << false;
    }
    void a_node_port_faces_into_the_box_when_it_reads_and_out_of_it_when_it_drives()
    {
        QFETCH(QString, port);
        QFETCH(int, side);
        QFETCH(bool, facing_right);
        ShownCircuit shown;
        shown.open(circuit_text);
        GuiPort& item = node_port(port.toLatin1().constData());
        item.set_component_side(side);
        item.update_facing();
        QCOMPARE(item.is_facing_right(), facing_right);
        // The name stands inside the box, away from the edge.
        QCOMPARE(item.label_on_left(), side);
    }

    // None of these pins is on a net in circuit_text, so no wire can decide the facing, and their
    // direction makes no difference either.
    void circuit_ports_without_a_wire_face_right()
    {
        ShownCircuit shown;
        shown.open(circuit_text);
        for (const char* name : {"ci", "co", "cio"}) {
            GuiPort* item = ShownCircuit::canvas().find_port(name);
            QVERIFY(item);
            QVERIFY2(item->is_facing_right(), name);
        }
    }

    // An input's outline has five corners, and the second tip of an inout adds a sixth. A back
    // further out by half the size shows as a negative difference of the offsets.
    void an_inout_port_has_a_tip_at_both_ends_and_its_back_further_out()
    {
        ShownCircuit shown;
        shown.open(circuit_text);
        GuiPort& input = node_port("a");
        GuiPort& inout = node_port("io");
        QCOMPARE(input.shape_polygon().size(), 5);
        QCOMPARE(inout.shape_polygon().size(), 6);
        const QPolygon body = inout.shape_polygon();
        QCOMPARE(body.boundingRect().center().x(), 0);
        QCOMPARE(inout.back_offset() - input.back_offset(), -double(inout.get_size() / 2));
        // Both tips lie inside the item's bounds.
        QVERIFY(inout.boundingRect().contains(QRectF(body.boundingRect())));
        QVERIFY(input.boundingRect().contains(QRectF(input.shape_polygon().boundingRect())));
    }

    // Only a leading underscore counts: _OE loses it, OE_ keeps its own. The flag is still true
    // from the first call when the second must clear it.
    void an_active_low_name_is_drawn_overlined_without_its_underscore()
    {
        ShownCircuit shown;
        shown.open(circuit_text);
        bool overlined = false;
        QCOMPARE(GuiPort::drawn_name("_OE", overlined), QString("OE"));
        QVERIFY(overlined);
        QCOMPARE(GuiPort::drawn_name("OE_", overlined), QString("OE_"));
        QVERIFY(!overlined);

        // On the right edge the name stands left of the arrow, by its drawn width.
        GuiPort& item = node_port("_OE");
        item.set_component_side(1);
        item.update_facing();
        // The position is worked out from the name as drawn. The check after it shows that
        // measuring _OE instead would have given another place.
        QCOMPARE(item.label_pos("OE").x(), item.front_offset() - item.text_size("OE").width());
        QVERIFY(item.text_size("OE").width() < item.text_size("_OE").width());
    }

    void a_wide_port_shows_one_digit_per_four_bits_and_an_unrecorded_inout_floats()
    {
        ShownCircuit shown;
        shown.open(circuit_text);
        // 40 bits make 40 / 4 = 10 digits, and an input with nothing recorded reads as undefined
        // in all of them.
        QCOMPARE(GuiPort::value_text(node_port("wide").value_at(0)), QString(10, 'U'));
        QVERIFY(node_port("wide").boundingRect().width() > node_port("a").boundingRect().width());
        QCOMPARE(QString::fromStdString(node_port("io").value_at(0).to_string()), QString("z"));
    }

    void the_tooltip_escapes_names()
    {
        ShownCircuit shown;
        shown.open(circuit_text);
        // The port is made in the circuit first, and add_port() then gives it an item. Unescaped,
        // the brackets in its name would be read as markup.
        Port* port = ShownCircuit::circuit().create_port(1, PortDirection::Input, "<en>");
        const GuiPort* item = ShownCircuit::canvas().add_port(port, 0, 0);
        const QString tip = item->toolTip();
        QVERIFY2(tip.startsWith("Name: <i>&lt;en&gt;</i><br>Size: <i>1</i><br>Value: <i>u</i><br>Dir: <i>IN</i>"),
                 qPrintable(tip));
        QVERIFY(tip.contains("Internal Net: <i>N/A</i><br>External Net: <i>N/A<br>Id: <i>"));
    }

    // A port of box b belongs to the circuit inside the node, whose parent is the shown circuit. A
    // port of the shown circuit has the bare name as its path and no parent above its owner.
    void paths_name_the_node_and_the_owning_circuits_follow_it()
    {
        ShownCircuit shown;
        shown.open(circuit_text);
        QCOMPARE(node_port("a").path_name(), std::string("b.a"));
        QCOMPARE(node_port("a").owning_circuit(), ShownCircuit::canvas().find_node("b")->as_laid_out_circuit());
        QCOMPARE(node_port("a").owning_parent(), &ShownCircuit::circuit());
        GuiPort* circuit_port = ShownCircuit::canvas().find_port("ci");
        QCOMPARE(circuit_port->path_name(), std::string("ci"));
        QCOMPARE(circuit_port->owning_circuit(), &ShownCircuit::circuit());
        QCOMPARE(circuit_port->owning_parent(), nullptr);
    }
};

TAVRION_GUI_APP_TEST_MAIN(GuiPortTest)
#include "GuiPortTest.moc"

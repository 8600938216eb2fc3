#include "Support/CanvasGeometry.h"
#include "Support/CanvasInput.h"
#include "Support/CanvasLookup.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QtTest>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

using canvas_lookup::node;
using canvas_lookup::port;

// A chip wired to the circuit's ports as a hand-written file wires it: with
// no layout, the inputs stand on the chip's right half and the outputs left
// of it, so every wire runs across the box.
const QByteArray ports_over_the_chip = "Port Input 1 a1\nPort Input 1 b1\nPort Input 1 a2\nPort Input 1 b2\n"
                                       "Port Output 1 y1\nPort Output 1 y2\n"
                                       "Unit 74LS00 chip\n"
                                       "Net na1 a1 chip.A1\nNet nb1 b1 chip.B1\nNet na2 a2 chip.A2\nNet nb2 b2 chip.B2\n"
                                       "Net ny1 chip.Y1 y1\nNet ny2 chip.Y2 y2\n";

// The same chip with its inputs in a column left of it, each level with its
// pin and wired straight to it, as a user lines them up.
const QByteArray ports_beside_the_chip = "Port Input 1 a1\nPort Input 1 b1\nPort Input 1 a2\nPort Input 1 b2\n"
                                         "Unit 74LS00 chip\n";

void line_up_and_wire_the_inputs()
{
    for (const char* name : {"a1", "b1", "a2", "b2"}) {
        GuiPort& pin = port((std::string("chip.") + char(std::toupper(name[0])) + name[1]).c_str());
        port(name).set_pos(QPointF(-150, pin.scenePos().y()));
        canvas_input::middle_drag(port(name).sceneBoundingRect().center(), pin.sceneBoundingRect().center());
    }
}

// A point of the box that no port or label covers.
QPointF free_point_of(const GuiNode& part)
{
    const QGraphicsScene& scene = *part.scene();
    for (int y = part.box().bottom() - 4; y > part.box().top(); y -= 3)
        for (int x = part.box().left() + 30; x < part.box().right() - 30; x += 3)
            if (scene.itemAt(part.mapToScene(QPointF(x, y)), QTransform()) == &part)
                return part.mapToScene(QPointF(x, y));
    return part.mapToScene(QRectF(part.box()).center());
}

// The part dragged with the mouse in steps of 5 pixels, as a hand moves it.
void drag_by(GuiNode& part, QPointF offset)
{
    const QPointF from = free_point_of(part);
    canvas_input::show_around(from + offset / 2);
    canvas_input::press(from);
    const int steps = static_cast<int>(std::hypot(offset.x(), offset.y()) / 5);
    for (int step = 1; step <= steps; ++step)
        canvas_input::move(from + offset * step / steps);
    canvas_input::release(from + offset);
}

struct Line {
    QPointF from;
    QPointF to;
};

std::vector<Line> pieces_of(const GuiNetSegment& segment)
{
    std::vector<Line> lines{{segment.scenePos(), segment.end_point()}};
    for (const GuiNetSegment* child : segment.children()) {
        const std::vector<Line> below = pieces_of(*child);
        lines.insert(lines.end(), below.begin(), below.end());
    }
    return lines;
}

// A horizontal and an upright piece that pass through each other.
bool cross(const Line& across, const Line& upright)
{
    const double x = upright.from.x();
    const double y = across.from.y();
    return across.from.y() == across.to.y() && upright.from.x() == upright.to.x() && x > across.from.x() &&
           x < across.to.x() && y > upright.from.y() && y < upright.to.y();
}

// The wires that leave the part's pins on one side and run through one
// another.
QStringList crossing_wires(const GuiNode& part)
{
    std::vector<std::pair<const GuiNet*, double>> wires;
    const double middle = part.mapToScene(QRectF(part.box()).center()).x();
    for (const GuiPort* pin : part.port_items())
        if (const GuiNet* net = pin->gui_net())
            wires.emplace_back(net, pin->wire_point().x() < middle ? -1 : 1);
    QStringList found;
    for (const auto& [a, side_a] : wires)
        for (const auto& [b, side_b] : wires) {
            if (a == b || side_a != side_b)
                continue;
            bool crossed = false;
            for (const Line& across : pieces_of(*a->first_segment()))
                for (const Line& upright : pieces_of(*b->first_segment()))
                    crossed = crossed || cross(across, upright);
            if (crossed)
                found << QString::fromStdString(a->get_net()->get_name() + " crosses " + b->get_net()->get_name());
        }
    return found;
}

} // namespace

// A part dragged on its own takes its wires along so that each still visibly
// ends on its pin: no wire reaches a pin from under its box, and wires that
// ran side by side still run side by side instead of along one line, nested
// so that they do not cross.
class WireBendsTest : public QObject {
    Q_OBJECT

private slots:
    void a_moved_part_keeps_its_wires_apart_and_outside_its_box_data()
    {
        QTest::addColumn<QByteArray>("circuit");
        QTest::addColumn<double>("dy");
        // Wires that turn back round the box to ports on its far side cross
        // where their ports stand in the order of their pins: no order of
        // bends avoids that.
        QTest::addColumn<bool>("can_nest");
        QTest::newRow("ports over the chip, down") << ports_over_the_chip << 85.0 << false;
        QTest::newRow("ports beside the chip, down") << ports_beside_the_chip << 85.0 << true;
        QTest::newRow("ports beside the chip, up") << ports_beside_the_chip << -85.0 << true;
    }

    void a_moved_part_keeps_its_wires_apart_and_outside_its_box()
    {
        QFETCH(QByteArray, circuit);
        QFETCH(double, dy);
        QFETCH(bool, can_nest);
        ShownCircuit shown;
        shown.open(circuit);
        canvas_input::show_around(QPointF(0, 0));
        if (circuit == ports_beside_the_chip)
            line_up_and_wire_the_inputs();
        GuiNode& chip = node("chip");
        const QPointF was = chip.scenePos();
        drag_by(chip, QPointF(0, dy));

        QCOMPARE(chip.scenePos(), was + QPointF(0, dy));
        const GuiCircuit& canvas = ShownCircuit::canvas();
        const QStringList flaws = canvas_geometry::loose_wire_ends(canvas)
                                  + canvas_geometry::pins_wired_through_their_box(canvas)
                                  + canvas_geometry::shared_uprights(canvas)
                                  + (can_nest ? crossing_wires(chip) : QStringList());
        QVERIFY2(flaws.isEmpty(), qPrintable(flaws.join('\n')));
    }

    void a_wire_between_two_pins_of_a_moved_part_moves_with_it_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("output to input, round the part") << "chip.Y1" << "chip.A1";
        QTest::newRow("input to output, round the part") << "chip.B4" << "chip.Y2";
        QTest::newRow("one column, beside the part") << "chip.A1" << "chip.B2";
    }

    // The wire keeps the shape it was drawn in, round the part or beside it:
    // the whole drawing moves as one. Its ends alone once followed the pins,
    // so that a leg of a wire round the part stayed behind inside the box.
    void a_wire_between_two_pins_of_a_moved_part_moves_with_it()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        ShownCircuit shown;
        shown.open("Unit 74LS00 chip\n");
        canvas_input::show_around(QPointF(0, 0));
        canvas_input::middle_drag(port(qPrintable(from)).sceneBoundingRect().center(),
                                  port(qPrintable(to)).sceneBoundingRect().center());
        QVERIFY(port(qPrintable(from)).gui_net());
        const GuiCircuit& canvas = ShownCircuit::canvas();
        QMap<QString, QRectF> expected = canvas_geometry::placements(canvas);
        const QPointF offset(65, 85);
        for (QRectF& place : expected)
            place.translate(offset);

        drag_by(node("chip"), offset);
        const QStringList flaws = canvas_geometry::moved(expected, canvas_geometry::placements(canvas))
                                  + canvas_geometry::loose_wire_ends(canvas)
                                  + canvas_geometry::pins_wired_through_their_box(canvas);
        QVERIFY2(flaws.isEmpty(), qPrintable(flaws.join('\n')));
    }
};

TAVRION_GUI_APP_TEST_MAIN(WireBendsTest)
#include "WireBendsTest.moc"

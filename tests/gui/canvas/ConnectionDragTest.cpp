/*
 * Draws connections with middle-button drags between ports, onto wires and onto empty canvas, then
 * checks what came of them. Results are read from two sides: the circuit's Net objects with its
 * version number, and the canvas drawing, where a GuiNet holds trees of GuiNetSegment pieces. Drag
 * points are scene coordinates, mostly centres of ports or wire pieces. Refused drags must raise
 * one dialog and leave both sides as they were.
 */
#include "Support/CanvasGeometry.h"
#include "Support/CanvasLookup.h"
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "common/AppSettings.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"

#include <QtTest>

namespace {

using canvas_lookup::port;
using canvas_input::middle_drag;

// Three And units with ports a, b and out, and a port eight wide that gives the size mismatch test
// something that does not fit a one-wide input.
const QByteArray gates = "Port Input 8 bus\nUnit And g h k\n";

QPointF centre(const QGraphicsItem& item)
{
    return item.sceneBoundingRect().center();
}

// Tests use only the difference between two readings: 1 means the whole drag was recorded as a
// single step, 0 that nothing was recorded.
int versions()
{
    return ShownCircuit::circuit().get_versions().current;
}

// The upright piece of the port's wire, next to the piece at the port.
GuiNetSegment& upright_at(const GuiPort& item)
{
    // A drawing is a tree of pieces, and a port can sit at its root or at a leaf. From the root
    // the neighbouring piece is the first child, from a leaf it is the parent. The port must
    // already be wired, since the result is dereferenced without a test.
    GuiNetSegment* end = item.get_segment();
    return *(end->is_root() ? end->child(0) : end->parent());
}

// Walks the tree from the given piece downwards and adds one line of text per mismatch, so that a
// failing test can print which piece or port is off. The comparison is for inequality, so
// something below its level is listed too.
void collect_lifted(QStringList& lifted, const GuiNetSegment& piece)
{
    if (piece.zValue() != GuiNetSegment::wire_z)
        lifted << QStringLiteral("a piece at z %1").arg(piece.zValue());
    // Pieces between two bends have no port, hence the null test before the levels are compared.
    if (const GuiPort* end = piece.port(); end && end->zValue() != end->natural_z())
        lifted << QStringLiteral("%1 at z %2").arg(QString::fromStdString(end->path_name())).arg(end->zValue());
    for (const GuiNetSegment* child : piece.children())
        collect_lifted(lifted, *child);
}

// Every wire piece and wired port that stands above its own level.
QStringList lifted_wires()
{
    QStringList lifted;
    for (const GuiNet* net : ShownCircuit::canvas().nets())
        for (const GuiNetSegment* root : net->roots())
            collect_lifted(lifted, *root);
    return lifted;
}

// Counts the canvas items that stand for one net. A result of 1 after joining a wire shows that
// the new piece went into the existing drawing instead of a second one beside it.
int drawings_of(const Net* net)
{
    int count = 0;
    for (GuiNet* item : ShownCircuit::canvas().nets())
        count += item->get_net() == net;
    return count;
}

} // namespace

// Each test that drags keeps its ShownCircuit as a local variable, so it is destroyed even when a
// failed check returns early, and the next test opens a fresh circuit.
class ConnectionDragTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so the setting is already stored when a circuit is opened.
    void initTestCase() { AppSettings().set_text(CircuitScene::flash_setting_key, QStringLiteral("0")); }

    void two_free_ports_make_one_net_named_after_the_source()
    {
        ShownCircuit shown;
        shown.open(gates);
        const int before = versions();
        middle_drag(centre(port("g.out")), centre(port("h.a")));

        // The name is built from the port's own name without that of its unit: g.out gives
        // out_net.
        Net* net = ShownCircuit::circuit().find_net_by_path("out_net");
        QVERIFY(net);
        QCOMPARE(port("g.out").port()->get_net(NetSide::Outside), net);
        QCOMPARE(port("h.a").port()->get_net(NetSide::Outside), net);
        QCOMPARE(drawings_of(net), 1);
        QCOMPARE(versions() - before, 1);

        // A second net from a port of that name takes the next free name.
        middle_drag(centre(port("k.out")), centre(port("g.a")));
        QVERIFY(ShownCircuit::circuit().find_net_by_path("out_net1"));
    }

    void a_release_on_the_source_records_nothing()
    {
        ShownCircuit shown;
        shown.open(gates);
        const int before = versions();
        // The release is one unit off the centre, so the mouse does move yet ends on the port it
        // came from.
        middle_drag(centre(port("g.out")), centre(port("g.out")) + QPointF(1, 0));
        QCOMPARE(versions(), before);
        QVERIFY(ShownCircuit::circuit().get_nets().empty());
    }

    void a_release_on_empty_canvas_records_nothing()
    {
        ShownCircuit shown;
        shown.open(gates);
        const int before = versions();
        middle_drag(centre(port("g.out")), centre(port("g.out")) + QPointF(300, 200));
        QCOMPARE(versions(), before);
        // Beyond the unchanged version number, a dropped drag must offer nothing to undo and must
        // not mark the circuit as changed.
        QVERIFY(!ShownCircuit::document().can_undo());
        QVERIFY(!ShownCircuit::circuit().has_unsaved_changes());
    }

    void a_port_dropped_on_a_wire_joins_its_net_with_one_drawing()
    {
        ShownCircuit shown;
        shown.open(gates);
        middle_drag(centre(port("g.out")), centre(port("h.a")));
        Net* net = ShownCircuit::circuit().find_net_by_path("out_net");
        // The upright piece, between the two gates: the piece at h.a runs
        // under h, which hides it, as every box hides the wires it covers.
        GuiNetSegment* wire = port("h.a").get_segment()->child(0);
        // The first child is the upright because the piece at h.a, where the drag ended, is the
        // root of this tree; upright_at covers the case where the port is at a leaf.
        QVERIFY(wire);
        const int before = versions();
        middle_drag(centre(port("k.b")), centre(*wire));

        QCOMPARE(port("k.b").port()->get_net(NetSide::Outside), net);
        QCOMPARE(port("k.b").gui_net(), port("h.a").gui_net());
        QCOMPARE(drawings_of(net), 1);
        QCOMPARE(versions() - before, 1);
    }

    void opposite_ports_of_one_node_are_joined_round_it()
    {
        ShownCircuit shown;
        shown.open(gates);
        GuiPort& left = port("g.a");
        GuiPort& right = port("g.out");
        middle_drag(centre(right), centre(left));

        // Named after the target, the port under the mouse.
        Net* net = ShownCircuit::circuit().find_net_by_path("a_net");
        QVERIFY(net);
        QCOMPARE(right.port()->get_net(NetSide::Outside), net);
        // The tree is followed from the target: the root leaves g.a, then come the run down on the
        // left, the one under the box, the one up on the right, and the last piece, which ends at
        // g.out.
        GuiNetSegment* root = left.gui_net()->first_segment();
        QCOMPARE(root->port(), &left);
        GuiNetSegment* down = root->child(0);
        GuiNetSegment* under = down->child(0);
        GuiNetSegment* up = under->child(0);
        GuiNetSegment* in = up->child(0);
        QVERIFY(down && under && up && in);
        QCOMPARE(in->port(), &right);
        // The route keeps 15 units clear on three sides: the uprights are measured from the ports'
        // wire points, the bottom run from the lower edge of the box.
        QCOMPARE(down->x(), left.wire_point().x() - 15);
        QCOMPARE(under->y(), right.get_node()->sceneBoundingRect().bottom() + 15);
        QCOMPARE(up->x(), right.wire_point().x() + 15);
        // The pieces meet: down to the bottom run, up from it.
        QCOMPARE(down->end_point().y(), under->y());
        QCOMPARE(under->x(), down->x());
        QCOMPARE(under->end_point().x(), up->x());
    }

    void ports_on_one_column_of_a_node_are_joined_beside_it_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The sign of the direction away from the box: -1 puts the expected upright 15 units left
        // of the port, 1 puts it 15 units right.
        QTest::addColumn<double>("outward");
        QTest::newRow("left column, downwards") << "chip.A1" << "chip.B2" << -1.0;
        QTest::newRow("left column, upwards") << "chip.B2" << "chip.A1" << -1.0;
        QTest::newRow("right column") << "chip.Y1" << "chip.Y3" << 1.0;
    }

    void ports_on_one_column_of_a_node_are_joined_beside_it()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, outward);
        ShownCircuit shown;
        shown.open("Unit 74LS00 chip\n");
        GuiPort& source = port(from.toLatin1().constData());
        GuiPort& target = port(to.toLatin1().constData());
        middle_drag(centre(source), centre(target));

        QVERIFY(source.gui_net() && source.gui_net() == target.gui_net());
        const QStringList loose = canvas_geometry::loose_wire_ends(ShownCircuit::canvas());
        QVERIFY2(loose.isEmpty(), qPrintable(loose.join('\n')));
        // Out of one port, along the column 15 units off it, into the other.
        GuiNetSegment* upright = source.gui_net()->first_segment()->child(0);
        QCOMPARE(upright->x(), source.scenePos().x() + outward * 15);
        // An upright piece starts at its upper end whichever way the drag went, so the smaller y
        // is expected at its start and the larger at its end. The rows that swap A1 and B2 check
        // this.
        QCOMPARE(upright->y(), std::min(source.wire_point().y(), target.wire_point().y()));
        QCOMPARE(upright->end_point().y(), std::max(source.wire_point().y(), target.wire_point().y()));
    }

    void a_new_connection_lies_with_the_other_wires_under_the_boxes_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("between two parts") << "k.out" << "g.b";
        QTest::newRow("round one part") << "k.out" << "k.a";
        QTest::newRow("along one part") << "k.a" << "k.b";
        QTest::newRow("to a wired port") << "k.b" << "h.a";
        // Not a port path: the test turns this word into the centre of the upright piece at h.a.
        QTest::newRow("onto a wire") << "k.b" << "wire";
    }

    // Lifted above the boxes, a new wire was drawn across them until the
    // next undo drew it under them again.
    void a_new_connection_lies_with_the_other_wires_under_the_boxes()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        ShownCircuit shown;
        shown.open(gates);
        middle_drag(centre(port("g.out")), centre(port("h.a")));
        const QPointF target = to == "wire" ? centre(upright_at(port("h.a"))) : centre(port(qPrintable(to)));
        middle_drag(centre(port(qPrintable(from))), target);
        // Without a connection from this drag, an empty list of lifted pieces would say nothing
        // about the new wire.
        QVERIFY(port(qPrintable(from)).gui_net());
        // The mouse leaves the wire it hovers, which lifts the wire while it does.
        canvas_input::move(ShownCircuit::canvas().bounding_rect().bottomRight() + QPointF(50, 50), Qt::NoButton);
        const QStringList lifted = lifted_wires();
        QVERIFY2(lifted.isEmpty(), qPrintable(lifted.join('\n')));
    }

    void refusals_say_why_and_change_nothing_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The text names the target before the source, and by port name only, so g.a appears as
        // 'a'.
        QTest::newRow("widths differ") << "bus" << "g.a" << "Port size mismatch" << "Size of port 'a'==1, size of port 'bus'==8";
        // The test first wires g.out to h.a and k.out to g.b, so this drag would have to merge two
        // different nets.
        QTest::newRow("both on nets") << "k.out" << "h.a" << "Net merge error"
                                      << "Ports already belong to nets. No functionality to merge nets via the GUI at "
                                         "this point.";
    }

    void refusals_say_why_and_change_nothing()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, title);
        QFETCH(QString, text);
        ShownCircuit shown;
        shown.open(gates);
        middle_drag(centre(port("g.out")), centre(port("h.a")));
        middle_drag(centre(port("k.out")), centre(port("g.b")));
        // The circuit's own port clear of the boxes, where the user can reach it.
        port("bus").set_pos(QPointF(400, -100));
        // These counts are taken after the two setup drags and the move of the port, so that they
        // measure the refused drag alone.
        const std::size_t nets = ShownCircuit::circuit().get_nets().size();
        const std::size_t drawings = ShownCircuit::canvas().nets().size();
        const int before = versions();
        {
            // The answer is prepared before the drag because the dialog opens while the drag is
            // still being carried out.
            DialogAnswerer answers;
            answers.press("OK");
            middle_drag(centre(port(from.toLatin1().constData())), centre(port(to.toLatin1().constData())));
            // A failed QCOMPARE returns from the test, so the first entry is read only if there is
            // one. Exactly one entry also rules out a second message for the same refusal.
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title, title);
            QCOMPARE(answers.seen()[0].text, text);
        }
        // Net and drawing counts are compared separately, since a stray wire could stay on the
        // canvas without a net being added to the circuit.
        QCOMPARE(ShownCircuit::circuit().get_nets().size(), nets);
        QCOMPARE(ShownCircuit::canvas().nets().size(), drawings);
        // The refused request changed nothing and leaves no undo step.
        QCOMPARE(versions() - before, 0);
    }
};

TAVRION_GUI_APP_TEST_MAIN(ConnectionDragTest)
#include "ConnectionDragTest.moc"

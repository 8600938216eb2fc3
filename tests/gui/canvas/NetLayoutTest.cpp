/*
 * Checks that nets get wires between their ports and that those wires survive moving, saving,
 * reopening, undo and damaged layout files. Tests open a circuit text, change the canvas or the
 * saved c.clt, and compare wires or records before and after. A layout file is edited only after a
 * save has written it and takes effect at the next reopen(), after which nets and items are looked
 * up afresh by name. Small helpers turn wires and nested records into values that can be compared
 * across a reopen.
 */
#include "Support/CanvasGeometry.h"
#include "Support/CanvasInput.h"
#include "Support/CanvasLookup.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Dict.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "document/UndoScope.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <map>
#include <vector>

namespace {

// Asks for the canvas at each call, so that no test holds on to one across a reopen().
GuiCircuit& canvas()
{
    return ShownCircuit::canvas();
}

QByteArray example(const char* name)
{
    QFile file(QString(TAVRION_EXAMPLES_DIR) + "/" + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", name);
    return file.readAll();
}

// Walks the wire tree from the root down, two points to a segment, so a root with two childless
// children gives six. The points follow the order of the children, so comparing two such lists
// checks the tree's order as well as its geometry.
void collect_places(const GuiNetSegment* segment, std::vector<QPointF>& places)
{
    places.push_back(segment->pos());
    places.push_back(segment->end_point());
    for (const GuiNetSegment* child : segment->children())
        collect_places(child, places);
}

// Every net's wire places, by net name.
std::map<std::string, std::vector<QPointF>> wire_places()
{
    // Keyed by name, since pointers do not outlive a reopen. A net without a root gets no entry,
    // because the key is made only inside the inner loop.
    std::map<std::string, std::vector<QPointF>> places;
    for (const GuiNet* net : canvas().nets())
        for (const GuiNetSegment* root : net->roots())
            collect_places(root, places[net->get_net()->get_name()]);
    return places;
}

// Reads the stored layout record of each net and not its drawn items, so it shows what the last
// save put there.
std::map<std::string, Dict> net_records()
{
    std::map<std::string, Dict> records;
    for (const GuiNet* net : canvas().nets())
        records[net->get_net()->get_name()] = net->get_net()->get_dict("layout");
    return records;
}

// Compares by content at every depth, since nested records are held through pointers and comparing
// those would only tell whether they are the same objects. Equal sizes make the one-way walk
// enough: if every key of a is in b and the counts match, b has no key of its own.
bool same_records(const Dict& a, const Dict& b)
{
    if (a.strings() != b.strings() || a.doubles() != b.doubles() || a.dicts().size() != b.dicts().size() ||
        a.lists().size() != b.lists().size())
        return false;
    for (const auto& [key, dict] : a.dicts())
        if (!b.has_dict(key) || !same_records(*dict, b.get_dict(key)))
            return false;
    for (const auto& [key, list] : a.lists()) {
        const auto found = b.lists().find(key);
        // The lengths must match before the loop below uses one index for both lists. Order
        // counts: the same entries in another order are a difference.
        if (found == b.lists().end() || found->second.size() != list.size())
            return false;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!same_records(*list[i], *found->second[i]))
                return false;
    }
    return true;
}

// The value with every list of a tree piece's children the other way round.
QJsonValue reversed_children(const QJsonValue& value)
{
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue item : value.toArray())
            array.append(reversed_children(item));
        return array;
    }
    if (!value.isObject())
        return value;
    // A copy: the caller's value stays as it was, and the changes below reach it only through the
    // return.
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = reversed_children(it.value());
    // The loop above has already turned the lists deeper down, so this turns just the list at this
    // level. Children A (with c, d) and B become B and A (with d, c). Arrays under other keys keep
    // their order.
    if (object.value("children").isArray()) {
        const QJsonArray children = object.value("children").toArray();
        QJsonArray reversed;
        for (int i = children.size() - 1; i >= 0; --i)
            reversed.append(children[i]);
        object.insert("children", reversed);
    }
    return object;
}

// na and nb join three ports each, so their wires must branch; ny and nz join two each.
const QByteArray two_gates = "Pin Input a b\n"
                             "Pin Output y z\n"
                             "Unit And g1 g2\n"
                             "Net na a g1.a g2.a\n"
                             "Net nb b g1.b g2.b\n"
                             "Net ny g1.out y\n"
                             "Net nz g2.out z\n";

// A chip wired to the circuit's ports as a hand-written file wires it: with
// no layout, the inputs stand on the chip's right half, so every wire runs
// under the box; c is not wired yet.
const QByteArray chip_under_its_ports = "Port Input 1 a1\nPort Input 1 b1\nPort Input 1 a2\nPort Input 1 b2\n"
                                        "Port Input 1 c\nPort Output 1 y1\n"
                                        "Unit 74LS00 chip\n"
                                        "Net na1 a1 chip.A1\nNet nb1 b1 chip.B1\nNet na2 a2 chip.A2\n"
                                        "Net nb2 b2 chip.B2\nNet ny1 chip.Y1 y1\n";

} // namespace

class NetLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void every_net_of_a_circuit_is_wired_between_all_its_ports()
    {
        ShownCircuit shown;
        shown.open(example("adder4.ctc"));
        // Without a net the loop would check nothing and the test would pass.
        QVERIFY(!canvas().nets().empty());
        for (const GuiNet* net : canvas().nets()) {
            const std::size_t ports = net->get_net()->get_ports().size();
            QCOMPARE(std::size_t(net->port_count()), ports);
            // However many ports a net has, its wire is one connected tree; a net with a single
            // port has no wire.
            QCOMPARE(net->roots().size(), std::size_t(ports > 1 ? 1 : 0));
            for (const GuiPort* port : net->ports())
                QVERIFY(port->get_segment() && port->get_segment()->net() == net);
        }
    }

    void wires_survive_a_save_and_reopen_after_a_box_moved()
    {
        ShownCircuit shown;
        shown.open(example("adder4.ctc"));
        GuiNode* node = canvas().find_node("fa2");
        QVERIFY(node);
        const QPointF wire_before = node->find_port("a")->get_segment()->pos();
        node->set_pos(node->scenePos() + QPointF(120, 45));
        // The wires follow the moved box.
        QCOMPARE(node->find_port("a")->get_segment()->y(), wire_before.y() + 45);
        QVERIFY(ShownCircuit::document().save());
        // Taken after the move and the save, so the reopened circuit is compared with the moved
        // wires and not with the default ones.
        const auto places = wire_places();
        const auto records = net_records();

        shown.reopen();
        QCOMPARE(wire_places(), places);
        const auto reread = net_records();
        QCOMPARE(reread.size(), records.size());
        for (const auto& [name, record] : records)
            QVERIFY2(same_records(reread.at(name), record), name.c_str());
    }

    void a_layout_naming_a_vanished_port_costs_only_that_net_its_shape()
    {
        ShownCircuit shown;
        shown.open(two_gates);
        GuiNet* ny = canvas().find_net("ny");
        // The first child of the root is the upright piece of the wire. Both nets get theirs
        // shifted, so that a default layout can be told from a restored one: ny must lose its
        // shift and na must keep it.
        GuiNetSegment* vertical = ny->first_segment()->child(0);
        vertical->set_position({vertical->x() + 33, vertical->y()}, true);
        GuiNet* na = canvas().find_net("na");
        GuiNetSegment* moved = na->first_segment()->child(0);
        moved->set_position({moved->x() + 17, moved->y()}, true);
        const double moved_x = moved->x();
        QVERIFY(ShownCircuit::document().save());

        // The net "ny" names a port that the circuit no longer has, by name
        // and by id.
        QByteArray layout = ShownCircuit::read(shown.path("c.clt"));
        // The id has to come from the live port, since it is needed to find the matching entry in
        // the file.
        const Port* out = canvas().find_port("g1.out")->port();
        layout.replace("\"g1.out\"", "\"g1.gone\"");
        layout.replace(QByteArray::fromStdString("\"port_id\": \"" + out->id() + "\""), "\"port_id\": \"0\"");
        shown.write("c.clt", layout);

        // Set up before the reopen, because the message appears while the layout is being
        // restored.
        DialogAnswerer answers;
        answers.press("OK");
        shown.reopen();
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen()[0].title, QString("Layout Restoration Problem"));
        QCOMPARE(answers.seen()[0].text,
                 QString("The layout of some nets cannot be restored, since the following ports probably have been "
                         "renamed in the circuit, but not in the layout file:\ng1.gone\nThese nets have received a "
                         "default layout and you might want to prettify them."));
        ny = canvas().find_net("ny");
        QCOMPARE(ny->port_count(), 2);
        const GuiNetSegment* root = ny->first_segment();
        const double left = ny->leftmost_port()->scenePos().x();
        const double right = ny->rightmost_port()->scenePos().x();
        // The default puts the upright halfway between the outer ports: with ports at x 100 and
        // 300 it stands at 200.
        QCOMPARE(root->child(0)->x(), left + 0.5 * (right - left));
        QCOMPARE(canvas().find_net("na")->first_segment()->child(0)->x(), moved_x);
    }

    void a_wire_is_saved_in_one_order_whatever_order_it_was_read_in()
    {
        ShownCircuit shown;
        shown.open(two_gates);
        QVERIFY(ShownCircuit::document().save());
        const QByteArray saved = ShownCircuit::read(shown.path("c.clt"));

        QJsonObject layout = QJsonDocument::fromJson(saved).object();
        const QJsonValue nets = layout.value("nets");
        layout.insert("nets", reversed_children(nets));
        // If no list had two or more children, reversing would change nothing and the test would
        // prove nothing.
        QVERIFY2(layout.value("nets") != nets, "no wire branches");
        shown.write("c.clt", QJsonDocument(layout).toJson());
        shown.reopen();
        QVERIFY(ShownCircuit::document().save());
        // Compared byte for byte. A save that wrote the children in the order they were read, or
        // that left the file alone, would fail here.
        QCOMPARE(ShownCircuit::read(shown.path("c.clt")), saved);
    }

    void a_purged_net_takes_its_wires_with_it()
    {
        ShownCircuit shown;
        shown.open(two_gates);
        const auto before = GuiNetSegment::live_segments().size();
        ShownCircuit::circuit().remove_net(canvas().find_net("nz")->get_net());
        ShownCircuit::circuit().remove_small_nets(2);
        QVERIFY(!canvas().find_net("nz"));
        // The two-port wire of nz consists of three segments. Counting the difference keeps the
        // check independent of how many other segments are alive.
        QCOMPARE(GuiNetSegment::live_segments().size(), before - 3);
        QVERIFY(!canvas().find_port("g2.out")->get_segment());
    }

    void nets_keep_their_wires_when_a_layout_fails_before_reaching_them()
    {
        ShownCircuit shown;
        shown.open(two_gates);
        QVERIFY(ShownCircuit::document().save());
        // A circuit port's record without the side of its place stops the
        // restore before any net's stored wires are read.
        QJsonObject layout = QJsonDocument::fromJson(ShownCircuit::read(shown.path("c.clt"))).object();
        // Qt's JSON values are copies, so the changed port has to be put back into the array, and
        // the array into the layout, before writing.
        QJsonArray ports = layout.value("ports").toArray();
        QVERIFY(!ports.isEmpty());
        QJsonObject port = ports[0].toObject();
        port.remove("component_side");
        ports[0] = port;
        layout.insert("ports", ports);
        shown.write("c.clt", QJsonDocument(layout).toJson());

        DialogAnswerer answers;
        answers.press("OK");
        shown.reopen();
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen()[0].title, QString("Layout restoration error"));
        // All four nets of two_gates must still be there, each with one wire tree that reaches its
        // ports, although the restore stopped early.
        QCOMPARE(canvas().nets().size(), std::size_t(4));
        for (const GuiNet* net : canvas().nets()) {
            QCOMPARE(net->roots().size(), std::size_t(1));
            for (const GuiPort* item : net->ports())
                QVERIFY(item->get_segment() && item->get_segment()->net() == net);
        }
    }

    void no_wire_is_drawn_over_a_box_data()
    {
        QTest::addColumn<QString>("step");
        // The test picks its branch by these texts. "opened" has no branch there: it checks the
        // canvas as it first came up.
        for (const char* step : {"opened", "moved and undone", "pasted", "reopened", "connected"})
            QTest::newRow(step) << step;
    }

    // A wire that passes a box lies under it however the canvas came to be:
    // drawn over it, its pieces seemed to end on pins they only run past.
    void no_wire_is_drawn_over_a_box()
    {
        QFETCH(QString, step);
        ShownCircuit shown;
        shown.open(chip_under_its_ports);
        GuiNode& chip = *canvas().find_node("chip");
        if (step == "moved and undone") {
            {
                // The inner braces close the scope before undo() runs, so the move is a finished
                // edit by then.
                UndoScope scope(ShownCircuit::document(), "Move Component");
                // Brings the chip to the front as it moves, so that the undo has a change of
                // stacking to deal with as well as a change of place.
                canvas().advance_z_counter();
                chip.set_z(canvas().z_counter());
                chip.set_pos(chip.scenePos() + QPointF(0, 85));
            }
            ShownCircuit::document().undo();
        } else if (step == "pasted") {
            canvas().select_all();
            canvas().copy_selection();
            UndoScope scope(ShownCircuit::document(), "Paste");
            canvas().paste();
        } else if (step == "reopened") {
            QVERIFY(ShownCircuit::document().save());
            shown.reopen();
        } else if (step == "connected") {
            const auto centre = [](const char* path) { return canvas_lookup::port(path).sceneBoundingRect().center(); };
            canvas_input::middle_drag(centre("c"), centre("chip.A3"));
            // Makes sure the drag really joined the pin; otherwise the final check would pass
            // without the new wire.
            QVERIFY(canvas_lookup::port("chip.A3").gui_net());
        }
        const QStringList over = canvas_geometry::wires_over_boxes(canvas());
        QVERIFY2(over.isEmpty(), qPrintable(over.join('\n')));
    }
};

TAVRION_GUI_APP_TEST_MAIN(NetLayoutTest)
#include "NetLayoutTest.moc"

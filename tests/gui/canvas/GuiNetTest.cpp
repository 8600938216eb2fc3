/*
 * Checks how a net is drawn on the canvas as a tree of wire segments, and how that tree is kept in
 * the "layout" record of the core net. In the usual tree a horizontal root starts at one port, a
 * vertical piece hangs from it, and a horizontal branch leads to every further port. Most tests
 * build a Wiring, call draw(), then move items or edit the record and run load_layout() or
 * store_layout() before comparing tree, record and port items. Wirings share the one canvas of the
 * running application, so each empties it when it is destroyed. Counts of live segments taken
 * before and after a load show whether pieces were leaked.
 */
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Dict.h"
#include "Error.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/TextUtils.h"
#include "document/CoreModel.h"
#include "document/NetLayoutTrees.h"
#include "app/GuiApp.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiPort.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The cast result is dereferenced unchecked, so this works only while the running application
// object is a GuiApp.
GuiCircuit& canvas()
{
    return *qobject_cast<GuiApp*>(qApp)->get_gui_circuit();
}

// One core net with its ports, each shown as a circuit-level port item at a
// given place. The canvas is cleared first and last.
class Wiring {
public:
    // Port i is named "p<i>" and placed at places[i]; the records written by the tests rely on
    // these names. Port 0 is the output and the others are inputs, wherever they are placed.
    explicit Wiring(const std::vector<QPointF>& places, int width = 1, const std::string& name = "n")
        : net(std::make_unique<Net>(name, width))
    {
        for (std::size_t i = 0; i < places.size(); ++i) {
            const auto direction = i == 0 ? PortDirection::Output : PortDirection::Input;
            ports.push_back(std::make_unique<Port>(width, direction, format_string("p%zu", i)));
            net->add_port(ports.back().get(), NetSide::Inside);
            auto* item = new GuiPort(nullptr, &canvas(), ports.back().get(), i == 0 ? 1 : 0, 15);
            canvas()._add_port_item(item, float(places[i].x()), float(places[i].y()));
            items.push_back(item);
        }
    }
    // A destructor body runs before the members are destroyed, so the canvas is cleared while the
    // core net and ports still exist. It also runs when a failed QVERIFY or QCOMPARE returns
    // early, so the next test doesn't inherit these items.
    ~Wiring() { canvas().clear(); }

    // Needs the net still to be set, so it must not follow net.reset().
    GuiNet& draw() { return *canvas().add_net(net.get()); }

    // Owned here, so a test can destroy the core net early with reset() and watch what the canvas
    // does.
    std::unique_ptr<Net> net;
    std::vector<std::unique_ptr<Port>> ports;
    // Plain pointers that are never deleted here; items[i] shows ports[i]. They must not be used
    // once the canvas has been cleared.
    std::vector<GuiPort*> items;
};

// Counts the segment itself and everything below it. A comb over n ports has n + 1 pieces: root,
// vertical and n - 1 branches, so 3 for two ports and 4 for three.
int tree_size(const GuiNetSegment* segment)
{
    int size = 1;
    for (const GuiNetSegment* child : segment->children())
        size += tree_size(child);
    return size;
}

// Returns a reference, so a test can edit the record in place and have the next load_layout() read
// the edit.
Dict& record_of(Net& net)
{
    return net.get_dict("layout");
}

// A one-tree record: a root at the first port, a vertical piece and a branch
// per further port name.
void write_chain(Dict& tree, const std::string& root_port, const std::vector<std::string>& leaves)
{
    // Only names are written, no "port_id", so a load has just the name to find the port by. With
    // root "p0" and leaves {"p1"} the record holds three pieces: p0, the vertical at x 50 and p1.
    tree.set_string("port_name", root_port);
    tree.set_double("x", 0);
    tree.set_double("y", 0);
    Dict& vertical = tree.add_list_item("children");
    // An empty port name marks an inner piece that ends at no port.
    vertical.set_string("port_name", "");
    vertical.set_double("x", 50);
    vertical.set_double("y", 0);
    // With no leaves the vertical is left without a "children" list.
    for (const std::string& leaf : leaves) {
        Dict& branch = vertical.add_list_item("children");
        branch.set_string("port_name", leaf);
        branch.set_double("x", 50);
        branch.set_double("y", 0);
    }
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in "_data" supplies the rows
// for the slot with the same name before the suffix.
class GuiNetTest : public QObject {
    Q_OBJECT

private slots:
    // The rows put the leftmost port first, second or level with another, so a root picked simply
    // by port order would fail in "two" and "four".
    void combs_root_at_the_leftmost_port_with_one_vertical_halfway_data()
    {
        QTest::addColumn<QList<QPointF>>("places");
        QTest::newRow("two") << QList<QPointF>{{300, 40}, {100, 10}};
        QTest::newRow("three") << QList<QPointF>{{100, 10}, {400, 90}, {250, -30}};
        QTest::newRow("four") << QList<QPointF>{{500, 0}, {100, 60}, {320, 200}, {200, 100}};
        QTest::newRow("tie on the left") << QList<QPointF>{{100, 0}, {100, 80}, {300, 40}};
    }
    void combs_root_at_the_leftmost_port_with_one_vertical_halfway()
    {
        // In row "four" the outer ports are at x 100 and 500, so the vertical stands at 300; the
        // branch to the port at 200 runs left from it and the one to 320 runs right.
        QFETCH(QList<QPointF>, places);
        Wiring wiring(std::vector<QPointF>(places.begin(), places.end()));
        GuiNet& net = wiring.draw();

        QCOMPARE(net.roots().size(), std::size_t(1));
        GuiNetSegment* root = net.first_segment();
        GuiPort* left = net.leftmost_port();
        GuiPort* right = net.rightmost_port();
        QCOMPARE(root->port(), left);
        // Among ports at the same x the first in set order is the leftmost.
        for (GuiPort* port : net.ports())
            if (port->wire_point().x() == left->wire_point().x()) {
                QCOMPARE(port, left);
                break;
            }
        QCOMPARE(root->pos(), left->wire_point());
        QVERIFY(root->is_horizontal());
        QCOMPARE(root->child_count(), 1);

        GuiNetSegment* vertical = root->child(0);
        QVERIFY(!vertical->is_horizontal());
        // Halfway is taken between the item positions, not between the wire points where the wires
        // attach.
        QCOMPARE(vertical->x(), (left->scenePos().x() + right->scenePos().x()) / 2);
        QCOMPARE(root->end_point(), QPointF(vertical->x(), left->wire_point().y()));
        QCOMPARE(vertical->child_count(), places.size() - 1);
        // Segment and port item point at each other, and both directions are checked. The smaller
        // x is compared because a branch may lie on either side of the vertical.
        for (GuiNetSegment* branch : vertical->children()) {
            QVERIFY(branch->port() && branch->port() != left);
            QCOMPARE(branch->port()->get_segment(), branch);
            QCOMPARE(branch->y(), branch->port()->wire_point().y());
            QCOMPARE(branch->min_x(), std::min(vertical->x(), branch->port()->wire_point().x()));
        }
        // The vertical must span the heights of all ports, the root's included: in row "three" it
        // runs from -30 to 90. The start values lie far outside the places, so the first place
        // replaces both.
        double min_y = 1e9, max_y = -1e9;
        for (const QPointF& place : places) {
            min_y = std::min(min_y, place.y());
            max_y = std::max(max_y, place.y());
        }
        QCOMPARE(vertical->y(), min_y);
        QCOMPARE(vertical->end_point().y(), max_y);
    }

    // With ports at x 0 and 200 the vertical starts at 100. Moving the right port to 400 takes it
    // to 200, still halfway; with the layout frozen, a move to 600 leaves it at 200 instead of
    // 300.
    void the_vertical_of_a_two_port_wire_keeps_its_relative_place_when_a_port_moves()
    {
        Wiring wiring({{0, 0}, {200, 100}});
        GuiNet& net = wiring.draw();
        GuiNetSegment* root = net.first_segment();
        // The chain is root, vertical and leaf, with a single child at each step.
        QVERIFY(root->is_simple_chain_root());
        QVERIFY(root->child(0)->child(0)->is_simple_chain_leaf());
        const double left = wiring.items[0]->scenePos().x();

        // The tests call update_segment() after set_pos() so that the wire is aligned with the
        // port's new place.
        wiring.items[1]->set_pos(QPointF(400, 100));
        wiring.items[1]->update_segment();
        QCOMPARE(root->child(0)->x(), (left + 400) / 2);

        // Frozen, the vertical stays where it is.
        net.set_layout_frozen(true);
        wiring.items[1]->set_pos(QPointF(600, 100));
        wiring.items[1]->update_segment();
        QCOMPARE(root->child(0)->x(), (left + 400) / 2);
    }

    // There is nothing to connect, yet the rectangle is 1 by 1 at the wire point rather than
    // empty.
    void a_net_with_one_port_gets_no_tree_and_a_point_bounding_rect()
    {
        Wiring wiring({{70, 30}});
        GuiNet& net = wiring.draw();
        QVERIFY(net.roots().empty());
        QCOMPARE(net.bounding_rect(), QRectF(wiring.items[0]->wire_point(), QSizeF(1, 1)));
    }

    // The root must end at (20000 + 26000) / 2 = 23000, so coordinates of this size are neither
    // clamped nor shifted. The bounding rectangle reaches one unit past the right wire point both
    // ways, as it does for a single port.
    void wires_far_right_are_drawn_in_place()
    {
        Wiring wiring({{20000, 10}, {26000, 300}});
        GuiNet& net = wiring.draw();
        GuiNetSegment* root = net.first_segment();
        const QPointF left = wiring.items[0]->wire_point();
        const QPointF right = wiring.items[1]->wire_point();
        QCOMPARE(root->pos(), left);
        QCOMPARE(root->end_point(), QPointF(23000, left.y()));
        QCOMPARE(net.bounding_rect(), QRectF(left, right + QPointF(1, 1)));
    }

    void the_layout_round_trips_with_its_keys()
    {
        Wiring wiring({{0, 0}, {300, 50}, {200, 120}});
        GuiNet& net = wiring.draw();
        GuiNetSegment* moved = net.first_segment()->child(0);
        moved->set_position({150, moved->y()}, true);
        net.store_layout();
        // Held by value, so the id replaced in the live record below can be put back from here.
        const Dict stored = record_of(*wiring.net);
        QCOMPARE(stored.strings().at("name"), std::string("n"));
        QCOMPARE(stored.strings().at("nid"), wiring.net->id());
        // A net with one tree uses "segment_layout"; the numbered "segment_layouts" form is for
        // several.
        QVERIFY(!stored.has_dict("segment_layouts"));
        const Dict& tree = stored.get_dict("segment_layout");
        QCOMPARE(tree.strings().at("port_name"), std::string("p0"));
        QCOMPARE(tree.strings().at("port_id"), wiring.ports[0]->id());
        QCOMPARE(tree.lists().at("children").size(), std::size_t(1));
        const Dict& vertical = *tree.lists().at("children")[0];
        QCOMPARE(vertical.strings().at("port_name"), std::string());
        // An inner piece stores an empty port name and no id at all, while a piece at a port
        // stores both.
        QVERIFY(!vertical.has_string("port_id"));
        QCOMPARE(vertical.doubles().at("x"), 150.0);
        QVERIFY(vertical.has_dict("comment"));

        // Loading takes the net's id from the record, so the core net must answer to "beef"
        // afterwards.
        record_of(*wiring.net).set_string("nid", "beef");
        net.load_layout();
        QCOMPARE(wiring.net->id(), std::string("beef"));
        QCOMPARE(tree_size(net.first_segment()), 4);
        QCOMPARE(net.first_segment()->child(0)->x(), 150.0);
        net.store_layout();
        record_of(*wiring.net).set_string("nid", stored.strings().at("nid"));
        const Dict& again = record_of(*wiring.net).get_dict("segment_layout");
        const auto& doubles = again.lists().at("children")[0]->doubles();
        QCOMPARE(doubles.at("x"), vertical.doubles().at("x"));
        QCOMPARE(doubles.at("y"), vertical.doubles().at("y"));
        QCOMPARE(again.lists().at("children")[0]->lists().at("children").size(), std::size_t(2));
    }

    // One net may be drawn as several separate trees, here three pairs of ports, each under its
    // own number.
    void several_trees_are_written_under_exactly_their_numbers()
    {
        Wiring wiring({{0, 0}, {300, 50}, {0, 100}, {300, 150}, {0, 200}, {300, 250}});
        GuiNet& net = wiring.draw();
        Dict& layout = record_of(*wiring.net);
        Dict& trees = layout.add_dict("segment_layouts");
        write_chain(trees.add_dict("0"), "p0", {"p1"});
        write_chain(trees.add_dict("1"), "p2", {"p3"});
        write_chain(trees.add_dict("2"), "p4", {"p5"});
        net.load_layout();
        QCOMPARE(net.roots().size(), std::size_t(3));
        // A one-tree entry is planted beside the numbered trees. Since it would be read first,
        // storing several trees has to remove it.
        layout.add_dict("segment_layout");
        net.store_layout();
        QVERIFY(!layout.has_dict("segment_layout"));
        QCOMPARE(layout.get_dict("segment_layouts").dicts().size(), std::size_t(3));

        // Collects the tree numbers present in the record, read afresh at each call.
        auto keys = [&layout] {
            std::vector<std::string> found;
            for (const auto& entry : layout.get_dict("segment_layouts").dicts())
                found.push_back(entry.first);
            return found;
        };
        // Each tree is a chain without a junction, so removing its root end takes the whole tree.
        // Storing must then drop the number "2" and leave "0" and "1" without a gap, because
        // reading stops at the first missing number.
        net.remove_end(*net.roots().begin());
        net.store_layout();
        QCOMPARE(keys(), (std::vector<std::string>{"0", "1"}));

        // One tree left: written in the one-tree form, which is read first.
        net.remove_end(*net.roots().begin());
        net.store_layout();
        QVERIFY(layout.has_dict("segment_layout"));
        QCOMPARE(keys(), (std::vector<std::string>{"0", "1"}));
        // The old numbered trees are still in the record, but the one-tree form wins, so a single
        // root comes back.
        net.load_layout();
        QCOMPARE(net.roots().size(), std::size_t(1));
    }

    // Tree "0" is built, "1" is skipped for its portless root, "2" is missing and ends the
    // reading, so "3" is never reached.
    void several_trees_are_read_up_to_the_first_missing_number_skipping_portless_roots()
    {
        Wiring wiring({{0, 0}, {300, 50}});
        GuiNet& net = wiring.draw();
        Dict& trees = record_of(*wiring.net).add_dict("segment_layouts");
        write_chain(trees.add_dict("0"), "p0", {"p1"});
        write_chain(trees.add_dict("1"), "", {"p1"});
        write_chain(trees.add_dict("3"), "p0", {"p1"});
        const auto live = GuiNetSegment::live_segments().size();
        net.load_layout();
        QCOMPARE(net.roots().size(), std::size_t(1));
        // The three drawn pieces are replaced by three loaded ones. A higher count would mean that
        // pieces of the skipped tree had stayed alive.
        QCOMPARE(GuiNetSegment::live_segments().size(), live);
    }

    // The record has four pieces: portless root, vertical, p1 and p2. The root is dropped and the
    // tree is turned to start at p1 or p2, which leaves three. In the numbered form such a tree is
    // skipped instead.
    void a_portless_root_of_the_one_tree_form_is_built_and_rerooted()
    {
        Wiring wiring({{0, 0}, {300, 50}, {300, 150}});
        GuiNet& net = wiring.draw();
        write_chain(record_of(*wiring.net).add_dict("segment_layout"), "", {"p1", "p2"});
        net.load_layout();
        QCOMPARE(net.roots().size(), std::size_t(1));
        GuiNetSegment* root = net.first_segment();
        QVERIFY(root->port() == wiring.items[1] || root->port() == wiring.items[2]);
        QCOMPARE(tree_size(root), 3);
        QVERIFY(root->is_horizontal());
    }

    void deleted_ports_cost_their_branch_or_root_only()
    {
        // Root "!deleted!": no core port or net is made or lost, and a net
        // that keeps one port item is still drawn as far as it goes.
        struct Case {
            // The name is the message on failure, root and leaves go to write_chain(), and the
            // last two fields are the expected number of roots and the expected size of the first
            // tree, 0 if there is none.
            const char* name;
            std::string root;
            std::vector<std::string> leaves;
            int trees;
            int segments;
        } cases[] = {
            {"deleted leaf", "p0", {"!deleted!", "p1"}, 1, 3},
            {"all leaves deleted", "p0", {"!deleted!", "!deleted!"}, 0, 0},
            {"deleted root, two leaves", "!deleted!", {"p0", "p1"}, 1, 3},
            {"deleted root, one leaf", "!deleted!", {"p1"}, 0, 0},
        };
        // A tree needs two ports to remain. A deleted root with leaves p0 and p1 still gives three
        // pieces, since one leaf becomes the root; with p1 alone nothing is left to draw.
        for (const Case& c : cases) {
            Wiring wiring({{0, 0}, {300, 50}});
            GuiNet& net = wiring.draw();
            write_chain(record_of(*wiring.net).add_dict("segment_layout"), c.root, c.leaves);
            const auto live = GuiNetSegment::live_segments().size();
            net.load_layout();
            QVERIFY2(int(net.roots().size()) == c.trees, c.name);
            // The first segment is asked for only when there is a root.
            const int segments = net.roots().empty() ? 0 : tree_size(net.first_segment());
            QVERIFY2(segments == c.segments, c.name);
            // The load frees the three pieces made by draw() and adds those of the case, so "all
            // leaves deleted" ends three below the count taken before.
            QVERIFY2(GuiNetSegment::live_segments().size() == live - 3 + c.segments, c.name);
            QCOMPARE(wiring.net->get_ports().size(), std::size_t(2));
            QCOMPARE(canvas().nets().size(), std::size_t(1));
            // Loading leaves the record as it was, with the deleted root still named in it.
            QCOMPARE(record_of(*wiring.net).get_dict("segment_layout").get_string("port_name"), c.root);
        }
    }

    // The name "old_name" fits no port, so only the stored id can lead to p0. "ghost" has neither
    // a matching name nor an id, and the load throws.
    void a_renamed_port_is_found_by_its_id_and_an_unknown_one_fails_cleanly()
    {
        Wiring wiring({{0, 0}, {300, 50}});
        GuiNet& net = wiring.draw();
        Dict& tree = record_of(*wiring.net).add_dict("segment_layout");
        write_chain(tree, "old_name", {"p1"});
        tree.set_string("port_id", wiring.ports[0]->id());
        net.load_layout();
        QCOMPARE(net.first_segment()->port(), wiring.items[0]);

        write_chain(record_of(*wiring.net).add_dict("segment_layout"), "p0", {"ghost"});
        const auto live = GuiNetSegment::live_segments().size();
        try {
            net.load_layout();
            QFAIL("no error");
        } catch (const PortNotFound& error) {
            QCOMPARE(error.port_name, std::string("ghost"));
        }
        // After the failure the net has no tree: the three earlier pieces are gone and none of the
        // half-built tree remain. The item of p0, root of that tree, must not keep a pointer to a
        // freed segment.
        QVERIFY(net.roots().empty());
        QCOMPARE(GuiNetSegment::live_segments().size(), live - 3);
        QCOMPARE(wiring.items[0]->get_segment(), nullptr);
    }

    // The vertical gets a NaN x and a y of 1e300, and its branch loses its x. The loaded piece
    // must be finite and within 1e7 either way, and the missing key is back in the record after
    // the load.
    void bad_coordinates_are_clamped_and_missing_keys_read_as_defaults()
    {
        Wiring wiring({{0, 0}, {300, 50}});
        GuiNet& net = wiring.draw();
        Dict& tree = record_of(*wiring.net).add_dict("segment_layout");
        write_chain(tree, "p0", {"p1"});
        Dict& vertical = *tree.get_list("children")[0];
        vertical.set_double("x", std::nan(""));
        vertical.set_double("y", 1e300);
        vertical.get_list("children")[0]->doubles().erase("x");
        net.load_layout();
        GuiNetSegment* loaded = net.first_segment()->child(0);
        QVERIFY(std::isfinite(loaded->x()) && std::isfinite(loaded->y()));
        QVERIFY(std::abs(loaded->x()) <= 1e7 && std::abs(loaded->y()) <= 1e7);
        QVERIFY(vertical.get_list("children")[0]->has_double("x"));
    }

    // Both ports stand in all three trees, yet they share one message, joined as 'p0, p1'.
    void a_port_repeated_in_the_trees_gives_one_box_naming_it()
    {
        Wiring wiring({{0, 0}, {300, 50}});
        GuiNet& net = wiring.draw();
        Dict& trees = record_of(*wiring.net).add_dict("segment_layouts");
        for (const char* key : {"0", "1", "2"})
            write_chain(trees.add_dict(key), "p0", {"p1"});
        net.load_layout();
        DialogAnswerer answers;
        // The answer is queued before the call that opens the box. Two boxes are expected in all,
        // for the load and the store that follow.
        answers.press("OK");
        net.load_layout();
        answers.press("OK");
        net.store_layout();
        QCOMPARE(answers.seen().size(), 2);
        QCOMPARE(answers.seen()[0].title, QString("Internal error"));
        QCOMPARE(answers.seen()[0].text, QString("The port 'p0, p1' appears more than once\nin the net 'n'"));
    }

    void removals_take_branches_up_to_the_junction_and_never_leave_one_port()
    {
        {
            // Two ports, one removed: a single port can't form a wire, so the other is dropped too
            // and the count goes to 0, not 1.
            Wiring wiring({{0, 0}, {300, 50}});
            GuiNet& net = wiring.draw();
            net.remove_port(wiring.items[0]);
            QVERIFY(net.roots().empty());
            QCOMPARE(net.port_count(), 0);
            QCOMPARE(wiring.items[1]->get_segment(), nullptr);
        }
        {
            // Removing the port at y -50 takes only its branch. The vertical survives as the same
            // object and shrinks from -50..50 to 0..50.
            Wiring wiring({{0, 0}, {300, 50}, {300, -50}});
            GuiNet& net = wiring.draw();
            GuiNetSegment* vertical = net.first_segment()->child(0);
            net.remove_port(wiring.items[2]);
            QCOMPARE(net.port_count(), 2);
            QCOMPARE(tree_size(net.first_segment()), 3);
            QCOMPARE(vertical->y(), wiring.items[0]->wire_point().y());
            QCOMPARE(vertical->end_point().y(), wiring.items[1]->wire_point().y());
        }
        {
            // Removing the root's port leaves two others, so the tree is turned to start at one of
            // them.
            Wiring wiring({{0, 0}, {300, 50}, {300, -50}});
            GuiNet& net = wiring.draw();
            net.remove_port(wiring.items[0]);
            QCOMPARE(net.port_count(), 2);
            GuiNetSegment* root = net.first_segment();
            QVERIFY(root->port() == wiring.items[1] || root->port() == wiring.items[2]);
            QCOMPARE(tree_size(root), 3);
        }
    }

    // The pen is as wide as the bus has bits, but at least 2 and at most 14: 1 bit gives 2, 8 bits
    // give 8 and 32 bits give 14.
    void pen_widths_follow_the_bus_size_and_long_pieces_carry_the_name()
    {
        const std::pair<int, double> widths[] = {{1, 2}, {2, 2}, {3, 3}, {8, 8}, {13, 13}, {14, 14}, {32, 14}};
        for (const auto& [bits, width] : widths)
            QCOMPARE(GuiNetSegment::pen_width_for(bits), width);

        // The label appears only above a length of 350, so 350 itself shows none and 351 does.
        for (const double length : {350.0, 351.0}) {
            Wiring wiring({{0, 0}, {1000, 0}}, 8, "_RESET");
            GuiNet& net = wiring.draw();
            GuiNetSegment* root = net.first_segment();
            GuiNetSegment* vertical = root->child(0);
            // The root ends where the vertical stands, so moving the vertical sets the root's
            // length.
            vertical->set_position({root->x() + length, vertical->y()}, true);
            QCOMPARE(root->pen_width(), 8.0);
            QCOMPARE(root->shows_label(), length > 350);
            // No pixels are compared; painting only has to run through, with the label and without
            // it.
            QImage image(1200, 100, QImage::Format_ARGB32);
            QPainter painter(&image);
            root->paint(&painter, nullptr, nullptr);
        }
    }

    // Hovering one piece lifts every piece by 20 and the ports by 21. The hovered piece gets class
    // 10 and the rest 11; on a selected net these become 8 and 9.
    void hovering_lifts_and_highlights_the_whole_net()
    {
        Wiring wiring({{0, 0}, {300, 50}, {300, 150}});
        GuiNet& net = wiring.draw();
        GuiNetSegment* root = net.first_segment();
        GuiNetSegment* vertical = root->child(0);
        const double root_z = root->zValue();
        const double port_z = wiring.items[1]->zValue();
        QCOMPARE(vertical->colour_class(), -1);

        vertical->set_hovered(true);
        QCOMPARE(root->zValue(), root_z + 20);
        QCOMPARE(wiring.items[1]->zValue(), port_z + 21);
        QCOMPARE(vertical->colour_class(), 10);
        QCOMPARE(root->colour_class(), 11);
        net.set_selected(true);
        QCOMPARE(vertical->colour_class(), 8);
        QCOMPARE(root->colour_class(), 9);

        // The exact starting heights must return, or repeated hovering would lift the net further
        // each time.
        vertical->set_hovered(false);
        QCOMPARE(root->zValue(), root_z);
        QCOMPARE(wiring.items[1]->zValue(), port_z);
    }

    void snapping_aligns_with_near_parallels_unless_ctrl_and_shift_uses_the_grid()
    {
        Wiring wiring({{0, 0}, {300, 100}, {1000, 0}});
        GuiNet& net = wiring.draw();
        GuiNetSegment* branch = wiring.items[1]->get_segment();
        // A horizontal piece of another net, ending at e.
        Wiring other({{400, 0}, {600, 100}}, 1, "m");
        // Both nets lie on the same canvas, which is how one can snap to a piece of the other.
        other.draw();
        const QPointF e = other.items[1]->get_segment()->end_point();
        Q_UNUSED(net);
        // The branch is horizontal, so only y is snapped. An offset of 4 or 6 is pulled in and 7
        // is not; 200 to the side is near enough and 300 is too far. Ctrl alone turns snapping
        // off. Ctrl with Shift rounds to the nearest multiple of 23: 35 goes to 46, 34 to 23, -12
        // to -23 and -11 to 0.
        const struct {
            QPointF proposed;
            Qt::KeyboardModifiers modifiers;
            QPointF expected;
        } cases[] = {
            {e + QPointF(200, 4), Qt::NoModifier, e + QPointF(200, 0)},
            {e + QPointF(200, -6), Qt::NoModifier, e + QPointF(200, 0)},
            {e + QPointF(200, 7), Qt::NoModifier, e + QPointF(200, 7)},
            {e + QPointF(300, 4), Qt::NoModifier, e + QPointF(300, 4)},
            {e + QPointF(200, 4), Qt::ControlModifier, e + QPointF(200, 4)},
            {{700, 35}, Qt::ControlModifier | Qt::ShiftModifier, {700, 46}},
            {{700, 34}, Qt::ControlModifier | Qt::ShiftModifier, {700, 23}},
            {{700, -12}, Qt::ControlModifier | Qt::ShiftModifier, {700, -23}},
            {{700, -11}, Qt::ControlModifier | Qt::ShiftModifier, {700, 0}},
        };
        for (const auto& c : cases)
            QCOMPARE(branch->snap(c.proposed, c.modifiers), c.expected);
        // The vertical piece snaps its x.
        GuiNetSegment* vertical = branch->parent();
        const QPointF v = other.items[1]->get_segment()->parent()->end_point();
        QCOMPARE(vertical->snap(v + QPointF(5, 100), Qt::NoModifier), v + QPointF(0, 100));
        // On the grid too, only x changes for a vertical piece: -12 goes to -23 and y stays 5.
        QCOMPARE(vertical->snap({-12, 5}, Qt::ControlModifier | Qt::ShiftModifier), QPointF(-23, 5));
    }

    // The tooltip is rich text, so <, > and & in a net name must be escaped or they would be read
    // as markup. Outputs are marked (o) and inputs (i).
    void the_tooltip_escapes_names_and_lists_ports()
    {
        Wiring wiring({{0, 0}, {300, 50}}, 1, "a<b>&c");
        GuiNet& net = wiring.draw();
        const QString text = net.first_segment()->tooltip_text();
        QVERIFY2(text.startsWith("Name: a&lt;b&gt;&amp;c<br>Value: <i>u</i><br>Ports:<br><code>  (o) "),
                 qPrintable(text));
        QVERIFY(text.contains("<br><code>  (i) "));

        Wiring lone({}, 1, "x");
        // A net without ports gets no tree, so a segment with neither parent nor port is made by
        // hand, and deleted by hand before the canvas is cleared.
        auto* segment = new GuiNetSegment(&canvas(), &lone.draw(), nullptr,
                                          static_cast<GuiPort*>(nullptr));
        QVERIFY(segment->tooltip_text().endsWith("<br>Ports:<br><i>N/A</i>"));
        delete segment;
    }

    // A net that is not shown is corrected in the trees that draw it: the
    // one tree, else the numbered ones. Numbered trees left beside a one
    // tree are not drawn and stay as they are.
    void records_of_hidden_nets_are_corrected_in_the_trees_drawn_data()
    {
        QTest::addColumn<bool>("one_tree");
        QTest::addColumn<bool>("numbered");
        QTest::newRow("one tree") << true << false;
        QTest::newRow("numbered trees") << false << true;
        QTest::newRow("both, the one tree drawn") << true << true;
    }
    void records_of_hidden_nets_are_corrected_in_the_trees_drawn()
    {
        QFETCH(bool, one_tree);
        QFETCH(bool, numbered);
        // No canvas item is involved: a bare Dict holds the layout just as a net's record would.
        Dict net;
        Dict& layout = net.get_or_add_dict("layout");
        if (one_tree)
            write_chain(layout.add_dict("segment_layout"), "a", {"b", "c"});
        if (numbered) {
            Dict& trees = layout.add_dict("segment_layouts");
            // Tree "0" holds neither name, so the correction has to go on to tree "1" to find
            // them.
            write_chain(trees.add_dict("0"), "x", {});
            write_chain(trees.add_dict("1"), "a", {"b", "c"});
        }
        // The rename is given the layout itself, the deletion mark the record around it.
        NetLayoutTrees::rename_port(layout, "b", "bee");
        GuiNet::mark_port_deleted_in_layout(net, "c");
        // Reads the branch names below the vertical, the first child of the root.
        const auto leaves = [&](Dict& tree) {
            std::vector<std::string> names;
            for (Dict* leaf : tree.get_list("children")[0]->get_list("children"))
                names.push_back(leaf->get_string("port_name"));
            return names;
        };
        const std::vector<std::string> corrected{"bee", "!deleted!"};
        const std::vector<std::string> untouched{"b", "c"};
        if (one_tree)
            QCOMPARE(leaves(layout.get_dict("segment_layout")), corrected);
        if (numbered)
            QCOMPARE(leaves(layout.get_dict("segment_layouts").get_dict("1")), one_tree ? untouched : corrected);
    }

    // The text belongs to the net, while the place of its box is kept with one piece of the tree.
    // Setting the text alone stores an empty "comment" entry at the root.
    void the_net_comment_shows_where_the_record_says_and_is_stored_there()
    {
        Wiring wiring({{0, 0}, {300, 50}});
        GuiNet& net = wiring.draw();
        wiring.net->set_comment_text("clock domain");
        net.store_layout();
        Dict& tree = record_of(*wiring.net).get_dict("segment_layout");
        QVERIFY(tree.get_dict("comment").empty());

        // Only the record that carries a comment box gets one.
        Dict& box = tree.get_list("children")[0]->get_dict("comment", true);
        box.set_double("x", 40);
        box.set_double("y", -20);
        net.load_layout();
        GuiNetSegment* vertical = net.first_segment()->child(0);
        QVERIFY(vertical->has_comment());
        QVERIFY(!net.first_segment()->has_comment());
        net.store_layout();
        QVERIFY(!record_of(*wiring.net).get_dict("segment_layout").get_list("children")[0]->get_dict("comment").empty());

        net.remove_comments();
        QVERIFY(!vertical->has_comment());
    }

    // The press is at x 10 and the move goes to 40, a shift of 30, which the vertical follows only
    // if ports on both sides of it are selected.
    void a_dragged_selection_takes_the_inner_pieces_between_its_ports()
    {
        Wiring wiring({{0, 0}, {300, 50}, {300, 150}});
        GuiNet& net = wiring.draw();
        GuiNetSegment* vertical = net.first_segment()->child(0);
        const double x = vertical->x();
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setScenePos({10, 10});
        press.setButton(Qt::LeftButton);

        // One selected port: the pieces stay, but are re-aligned.
        wiring.items[1]->set_selected(true);
        net.begin_drag(&press);
        net.move_with_selection({40, 10});
        QCOMPARE(vertical->x(), x);

        // Ports on both sides of the vertical piece: it moves along.
        wiring.items[0]->set_selected(true);
        // The drag is begun again after the second port has been selected, so that it starts from
        // the new selection.
        net.begin_drag(&press);
        net.move_with_selection({40, 10});
        QCOMPARE(vertical->x(), x + 30);
    }

    void a_net_item_deleted_first_is_never_reached_by_its_purged_net()
    {
        auto wiring = std::make_unique<Wiring>(std::vector<QPointF>{{0, 0}, {300, 50}});
        GuiNet& net = wiring->draw();
        // The reference net is dangling from here on. Destroying the core net next must not touch
        // the deleted item.
        canvas()._delete_net_item(&net);
        wiring->net.reset();
        QVERIFY(canvas().nets().empty());

        Wiring second({{0, 0}, {300, 50}});
        second.draw();
        // The opposite order: the core net goes while its item is still shown, and the canvas must
        // drop that item by itself.
        second.net.reset();
        QVERIFY(canvas().nets().empty());
    }
};

// canvas() needs a GuiApp as the application object, so the test can't run under a main that makes
// a plain QApplication. The moc output is included below because the Q_OBJECT class is defined in
// a source file, not a header.
TAVRION_GUI_APP_TEST_MAIN(GuiNetTest)
#include "GuiNetTest.moc"

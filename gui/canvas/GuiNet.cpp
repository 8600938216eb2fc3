/*
 * Keeps the wires of one net as trees of segments, whose roots are held in a set, together with
 * the port items they join. Trees come from a stored layout or, failing that, from a default shape
 * with one upright between the outermost ports. Removing a port trims its tree, re-rooting it when
 * the root goes, and lets go of a last port left alone. The net's deletion callback points back at
 * this object, so it must be cleared before the object dies, unless the net is itself being
 * deleted.
 */
#include "canvas/GuiNet.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Dict.h"
#include "Error.h"
#include "TLog.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "document/LayoutNumber.h"
#include "document/NetLayoutTrees.h"
#include "common/MessageBoxes.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiPort.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Written into a stored record in place of the port's name by mark_port_deleted_in_layout;
// load_tree recognises it on a root and removes that end.
const char* const deleted_port_name = "!deleted!";

std::string joined(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

GuiNet::GuiNet(GuiCircuit* gui_circuit, Net* net, bool stored_shape_follows)
    : _gui_circuit(gui_circuit), _net(net), _scene(gui_circuit->scene()), _core_model(&gui_circuit->document())
{
    const Dict& layout = net->get_or_add_dict("layout");
    _collect_ports();
    const bool stored_shape = layout.has_dict("segment_layout") || layout.has_dict("segment_layouts");
    // A default shape is held back only if the caller says that the stored one follows and the net
    // has a record of it. A net with fewer than two ports gets no wires here in either case.
    _awaits_stored_shape = _ports.size() > 1 && stored_shape_follows && stored_shape;
    if (_ports.size() > 1 && !_awaits_stored_shape)
        make_default_layout();
    // The callback holds a bare pointer to this object; the destructor or take_off_canvas
    // withdraws it.
    net->set_deletion_callback([this](Net* deleted) { on_net_deleted(deleted); });
}

GuiNet::~GuiNet()
{
    // With the flag set, the net is being deleted or the callback has already been withdrawn, so
    // the net is not touched.
    if (!_in_deletion_callback)
        _net->set_deletion_callback({});
    clear_trees();
    _delete_discarded();
}

void GuiNet::on_net_deleted(Net*)
{
    // Set before the canvas is told, because delete_net_item may destroy this object and its
    // destructor reads the flag.
    _in_deletion_callback = true;
    if (GuiCircuit* circuit = _gui_circuit)
        circuit->delete_net_item(this);
}

void GuiNet::_collect_ports()
{
    GuiCircuit* circuit = _gui_circuit;
    if (!circuit)
        return;
    for (GuiPort* port : circuit->port_items_on(_net))
        _ports.insert(port);
}

GuiNetSegment* GuiNet::first_segment() const
{
    return _roots.empty() ? nullptr : *_roots.begin();
}

// Falls back to the default shape if load_layout has not run since construction. The flag is
// cleared first, so a second call does nothing.
void GuiNet::make_default_layout_unless_loaded()
{
    if (!_awaits_stored_shape)
        return;
    _awaits_stored_shape = false;
    make_default_layout();
}

// Needs at least one port: both lookups return null on an empty set, and connect_ports uses its
// ports unchecked.
void GuiNet::make_default_layout()
{
    connect_ports(rightmost_port(), leftmost_port(), true);
}

// Builds a tree of three levels: a root at q, an upright halfway between p and q, and a branch
// from the upright to each port joined. With q at x 100 and p at 300, the upright stands at 200.
// With all false only p gets a branch. The root enters the set last, when the tree is complete and
// aligned.
void GuiNet::connect_ports(GuiPort* p, GuiPort* q, bool all)
{
    auto* root = new GuiNetSegment(_gui_circuit, this, nullptr, q);
    if (_scene)
        _scene->addItem(root);
    root->set_position(q->wire_point(), true);

    auto* vertical = new GuiNetSegment(_gui_circuit, this, root, static_cast<GuiPort*>(nullptr));
    if (_scene)
        _scene->addItem(vertical);
    const QPointF left = q->scenePos();
    const QPointF right = p->scenePos();
    vertical->set_position(QPointF(left.x() + 0.5 * (right.x() - left.x()), left.y()), true);
    root->add_child(vertical);

    if (all) {
        // Walks a copy, so a change to the port set while branches are made cannot upset the loop.
        for (GuiPort* port : Ports(_ports))
            if (port != q)
                add_branch(port, vertical);
    } else {
        add_branch(p, vertical);
    }
    vertical->realign_neighbours();
    root->realign_neighbours();
    _roots.insert(root);
}

void GuiNet::add_branch(GuiPort* port, GuiNetSegment* vertical)
{
    auto* branch = new GuiNetSegment(_gui_circuit, this, vertical, port);
    if (_scene)
        _scene->addItem(branch);
    branch->set_position(QPointF(vertical->x(), port->wire_point().y()), true);
    vertical->add_child(branch);
    // The branch starts at its left end, which is the port's when the port
    // stands left of the upright: placed at the upright, it reached no
    // further than that and no wire showed up to the port, until the next
    // opening drew it whole.
    vertical->realign_neighbour(branch);
    branch->realign_neighbours();
}

void GuiNet::add_tree(GuiNetSegment* root)
{
    _roots.insert(root);
    if (_scene && !root->scene())
        _scene->addItem(root);
    // The port goes onto the root's end that it belongs to: the nearer one.
    // Telling the ends apart by the port item's own x would pick the far end
    // for a port whose wire attaches left of its origin, and drag the port
    // across its box.
    if (GuiPort* port = root->port()) {
        const QPointF wire = port->wire_point();
        const QPointF start = root->scenePos();
        const QPointF end = root->end_point();
        // On a tie the start wins. For a root running from 98 to 200 and a wire point at 100 on
        // the same height, the target is 98.
        const QPointF target = QLineF(wire, start).length() <= QLineF(wire, end).length() ? start : end;
        // A tree read back from a file ends where the port stands, as far as
        // the file keeps coordinates: put there once more, the port would
        // move by a hair on every opening, and its wire with it.
        if (stored_coordinate(target.x()) != stored_coordinate(wire.x())
            || stored_coordinate(target.y()) != stored_coordinate(wire.y()))
            port->place_wire_point_at(target);
    }
}

// Writes a single tree under "segment_layout", and any other number, none included, as numbered
// records under "segment_layouts".
void GuiNet::store_layout()
{
    check_duplicate_ports();
    Dict& layout = _net->get_or_add_dict("layout");
    layout.set_string("name", _net->get_name());
    layout.set_string("nid", _net->id());
    if (_roots.size() == 1) {
        (*_roots.begin())->store_layout(layout.add_dict("segment_layout"));
        return;
    }
    // load_layout looks for the single record first, so one left behind would hide the numbered
    // trees.
    if (layout.has_dict("segment_layout"))
        layout.remove_dict("segment_layout");
    Dict& trees = layout.add_dict("segment_layouts");
    int index = 0;
    for (GuiNetSegment* root : GuiNetSegment::in_place_order(_roots))
        root->store_layout(trees.add_dict(std::to_string(index++)));
}

// A deleted port's mark counts as a name too, so a tree whose root carries it is still loaded and
// then re-rooted.
bool GuiNet::_tree_record_has_port(Dict& record) const
{
    return !record.get_string("port_name", true).empty();
}

// Replaces the trees by the stored ones, taking over the stored net id as well. If the layout
// holds neither kind of record, the trees already present stay and are only pruned; without any
// layout even that is skipped.
void GuiNet::load_layout()
{
    _awaits_stored_shape = false;
    check_duplicate_ports();
    if (!_net->has_dict("layout"))
        return;
    Dict& layout = _net->get_dict("layout");
    if (layout.has_string("nid"))
        _net->set_id(layout.get_string("nid"));
    if (layout.has_dict("segment_layout")) {
        clear_trees();
        load_tree(layout.get_dict("segment_layout"));
    } else if (layout.has_dict("segment_layouts")) {
        clear_trees();
        Dict& trees = layout.get_dict("segment_layouts");
        // Reading stops at the first missing number: with records 0, 1 and 3, the last is not
        // read.
        for (int index = 0; trees.has_dict(std::to_string(index)); ++index) {
            Dict& record = trees.get_dict(std::to_string(index));
            if (_tree_record_has_port(record))
                load_tree(record);
        }
    } else {
        TLog("Misses layout for net '%s'", _net->get_name().c_str());
    }
    prune_dangling_ends();
}

void GuiNet::load_tree(Dict& record)
{
    // A root whose port was deleted is built without a port and then removed
    // as that port's branch would be: the tree is re-rooted at a leaf. The
    // record itself keeps its mark, and no core port is made or removed.
    const bool root_deleted = record.get_string("port_name", true) == deleted_port_name;
    Dict portless;
    if (root_deleted) {
        portless = record;
        portless.set_string("port_name", "");
    }
    GuiNetSegment* root = nullptr;
    try {
        root = new GuiNetSegment(_gui_circuit, this, nullptr, root_deleted ? portless : record);
    } catch (const PortDeleted&) {
        return;
    }
    // x_of_ratio reads the share of the way from the root's first child, so it is taken here from
    // the loaded positions.
    if (root->is_simple_chain_root())
        root->child(0)->update_ratio();
    add_tree(root);
    // Comes after add_tree, since removing the end may delete this root and put another in the
    // set.
    if (root_deleted)
        remove_end(root);
}

// Lists every segment while the parents still name their children, then detaches the trees, and
// deletes only after that. No step has to walk through a segment already freed.
void GuiNet::clear_trees()
{
    std::vector<GuiNetSegment*> segments;
    std::vector<GuiNetSegment*> pending(_roots.begin(), _roots.end());
    while (!pending.empty()) {
        GuiNetSegment* segment = pending.back();
        pending.pop_back();
        segments.push_back(segment);
        pending.insert(pending.end(), segment->children().begin(), segment->children().end());
    }
    for (GuiNetSegment* root : _roots)
        root->detach_tree();
    _roots.clear();
    for (GuiNetSegment* segment : segments)
        delete segment;
}

void GuiNet::_delete_segment(GuiNetSegment* segment)
{
    if (segment->scene())
        segment->scene()->removeItem(segment);
    delete segment;
}

void GuiNet::_delete_discarded()
{
    for (GuiNetSegment* segment : _discarded)
        _delete_segment(segment);
    _discarded.clear();
}

// A port without a segment is left as it is, and stays in the port set.
void GuiNet::remove_port(GuiPort* port)
{
    if (GuiNetSegment* segment = port->get_segment()) {
        remove_end(segment);
        _drop_port(port);
    }
}

void GuiNet::remove_end(GuiNetSegment* segment)
{
    if (segment->is_root())
        _remove_root(segment);
    else
        _remove_branch(segment);
}

// Deletes upwards from a leaf until an ancestor still has another child. With an upright carrying
// branches a and b, removing a leaves the upright and b, and the root is realigned. Removing b as
// well empties the upright and then the root, so the whole tree goes and the root's port is
// dropped.
void GuiNet::_remove_branch(GuiNetSegment* leaf)
{
    GuiNetSegment* segment = leaf;
    while (GuiNetSegment* parent = segment->parent()) {
        parent->remove_child(segment);
        _delete_segment(segment);
        if (parent->child_count() > 0) {
            if (GuiNetSegment* above = parent->parent())
                above->realign_neighbours();
            return;
        }
        segment = parent;
    }
    if (GuiPort* port = segment->port())
        _drop_port(port);
    _roots.erase(segment);
    _delete_segment(segment);
}

// Deletes from the root down through segments with a single child, then makes a leaf the new root.
// For a root over an upright with branches a and b, the root goes, a becomes the root and the
// upright its child, still carrying b.
void GuiNet::_remove_root(GuiNetSegment* root)
{
    _roots.erase(root);
    GuiNetSegment* current = root;
    while (current->child_count() == 1) {
        GuiNetSegment* child = current->child(0);
        current->remove_child(child);
        _delete_segment(current);
        current = child;
    }
    if (current->child_count() >= 2) {
        // The path along first children down to a leaf; only the links on it are reversed, and
        // side branches keep their parents.
        std::vector<GuiNetSegment*> chain{current};
        while (chain.back()->child_count() > 0)
            chain.push_back(chain.back()->child(0));
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            chain[i]->remove_child(chain[i + 1]);
            chain[i + 1]->add_child(chain[i]);
        }
        GuiNetSegment* new_root = chain.back();
        // The leaf had a parent until now, and a root is told by having none.
        new_root->set_parent(nullptr);
        _roots.insert(new_root);
        current->realign_neighbours();
        new_root->realign_neighbours();
        return;
    }
    // No fork was found, so the wire is gone up to its last segment, and the port there loses its
    // connection too.
    if (GuiPort* port = current->port())
        _drop_port(port);
    else
        TLog("Node %p has no children, yet no port!", static_cast<void*>(current));
    _delete_segment(current);
}

// Unlinks port and segment in both directions. A single port left over has nothing to be wired to
// and is dropped as well: from two ports, dropping one empties the set, and the recursion ends
// there. Do not call it while iterating over the port set.
void GuiNet::_drop_port(GuiPort* port)
{
    if (GuiNetSegment* segment = port->get_segment())
        segment->set_port(nullptr);
    port->set_segment(nullptr);
    _ports.erase(port);
    if (_ports.size() == 1)
        _drop_port(*_ports.begin());
}

void GuiNet::prune_dangling_ends()
{
    GuiNetSegment::Segments dangling;
    for (GuiNetSegment* root : _roots)
        root->collect_dangling(dangling);
    // Removing one end may delete others on the list, so each is looked up among the live segments
    // before it is used.
    for (GuiNetSegment* segment : dangling)
        if (GuiNetSegment::live_segments().count(segment))
            remove_end(segment);
}

// Only reports what it finds, across all trees of the net; the layout is neither repaired nor is
// storing or loading stopped.
void GuiNet::check_duplicate_ports() const
{
    std::set<GuiPort*> seen;
    std::set<std::string> repeated;
    std::set<std::string> repeated_stubs;
    for (GuiNetSegment* root : _roots)
        root->collect_ports(seen, repeated, repeated_stubs);
    if (!repeated.empty())
        DisplayError("Internal error", "The port '%s' appears more than once\nin the net '%s'", joined(repeated).c_str(),
                     _net->get_name().c_str());
    if (!repeated_stubs.empty())
        DisplayError("Internal error", "The net stub '%s' appears more than once\nin the net '%s'",
                     joined(repeated_stubs).c_str(), _net->get_name().c_str());
}

QRectF GuiNet::bounding_rect() const
{
    double min_x = 1e9, max_x = -1e9, min_y = 1e9, max_y = -1e9;
    for (GuiPort* port : _ports) {
        const QPointF point = port->wire_point();
        min_x = std::min(min_x, point.x());
        max_x = std::max(max_x, point.x());
        min_y = std::min(min_y, point.y());
        max_y = std::max(max_y, point.y());
    }
    for (GuiNetSegment* root : _roots)
        root->extend_bounds(min_x, max_x, min_y, max_y);
    // The extra unit keeps a straight wire from having no extent: with everything at y 40 the
    // height is 1.
    return QRectF(min_x, min_y, max_x - min_x + 1, max_y - min_y + 1);
}

// Compares wire points, not item origins. Of ports at the same x the first in the set wins; null
// if the net has none.
GuiPort* GuiNet::leftmost_port() const
{
    GuiPort* found = nullptr;
    for (GuiPort* port : _ports)
        if (!found || port->wire_point().x() < found->wire_point().x())
            found = port;
    return found;
}

GuiPort* GuiNet::rightmost_port() const
{
    GuiPort* found = nullptr;
    for (GuiPort* port : _ports)
        if (!found || port->wire_point().x() > found->wire_point().x())
            found = port;
    return found;
}

// The net's own ports are searched first, by path name if they have a core port and by their own
// name otherwise. Only then are the other ports of the canvas tried.
GuiPort* GuiNet::find_port_by_name(const std::string& name) const
{
    // Records name a stub by its id, never by the net's name it shows.
    for (GuiPort* port : _ports)
        if ((port->port() ? port->path_name() : port->get_name()) == name)
            return port;
    if (GuiCircuit* circuit = _gui_circuit)
        for (GuiPort* port : circuit->ports())
            if (port->get_name() == name)
                return port;
    return nullptr;
}

// Items without a core port never match. The net's own ports take precedence over the rest of the
// canvas.
GuiPort* GuiNet::find_port_by_id(const std::string& id) const
{
    auto has_id = [&id](GuiPort* port) { return port->port() && port->port()->id() == id; };
    for (GuiPort* port : _ports)
        if (has_id(port))
            return port;
    if (GuiCircuit* circuit = _gui_circuit)
        for (GuiPort* port : circuit->port_items())
            if (has_id(port))
                return port;
    return nullptr;
}

// Null when no circuit is current, the path names no port in it, or the port has no item on the
// canvas.
GuiPort* GuiNet::find_port_by_core_path(const std::string& path) const
{
    LaidOutCircuit* circuit = _core_model ? _core_model->get_current_circuit() : nullptr;
    Port* port = circuit ? circuit->find_port_by_path(path) : nullptr;
    GuiCircuit* canvas = _gui_circuit;
    return port && canvas ? canvas->find_port_item(port) : nullptr;
}

int GuiNet::selected_port_count() const
{
    int count = 0;
    for (GuiNetSegment* root : _roots)
        count += root->selected_port_count();
    return count;
}

// Gives the x of the outermost ports of the segment's own tree, not of the whole net. The starting
// bounds lie far outside on the opposite side, so that a port can beat them. On failure left and
// right are not set.
bool GuiNet::_outer_x(GuiNetSegment* segment, double& left, double& right) const
{
    GuiNetSegment* root = segment->root();
    double left_bound = 1e9;
    double right_bound = -1e9;
    GuiPort* left_port = root->leftmost_port(left_bound);
    GuiPort* right_port = root->rightmost_port(right_bound);
    if (!left_port || !right_port)
        return false;
    left = left_port->scenePos().x();
    right = right_port->scenePos().x();
    return true;
}

// The share of the way from the left port to the right one: between 100 and 300, x 150 gives 0.25,
// and an x beyond them falls outside 0 to 1. Ports in one column give NaN, a tree without outer
// ports no value, so callers have two cases to tell apart.
std::optional<double> GuiNet::ratio_of(GuiNetSegment* segment, double x) const
{
    double a, c;
    if (!_outer_x(segment, a, c))
        return std::nullopt;
    return a != c ? (x - a) / (c - a) : std::nan("");
}

std::optional<double> GuiNet::x_of_ratio(GuiNetSegment* segment) const
{
    double a, c;
    GuiNetSegment* vertical = first_child_of_root(segment);
    // Between two ports of one column a share of the way names no place: the
    // bend would land on the column, and the wire run along the pins.
    if (!vertical || !_outer_x(segment, a, c) || a == c)
        return std::nullopt;
    // The reverse of ratio_of: 0.25 between 100 and 300 gives 150 again, and the bend keeps its
    // share when the ports move apart.
    return vertical->ratio() * (c - a) + a;
}

GuiNetSegment* GuiNet::first_child_of_root(GuiNetSegment* segment) const
{
    return segment->root()->child(0);
}

void GuiNet::set_selected(bool selected)
{
    if (selected == is_selected())
        return;
    SelectableObject::set_selected(selected);
    update();
}

void GuiNet::update()
{
    for (GuiNetSegment* root : _roots)
        root->update_tree();
}

void GuiNet::set_hover(bool hovered)
{
    for (GuiNetSegment* root : _roots) {
        root->set_hovered(hovered);
        root->update_tree_unhovered();
    }
}

void GuiNet::raise_z(int amount)
{
    for (GuiNetSegment* root : _roots)
        root->raise_z(amount);
}

void GuiNet::restore_z()
{
    for (GuiNetSegment* root : _roots)
        root->restore_z();
}

// Cuts the item loose from net, scene and ports while leaving the object alive. Its segments move
// to the discarded set, which the destructor frees.
void GuiNet::take_off_canvas()
{
    _net->set_deletion_callback({});
    // Makes the destructor leave the net alone, which may be gone by then.
    _in_deletion_callback = true;
    std::vector<GuiNetSegment*> pending(_roots.begin(), _roots.end());
    while (!pending.empty()) {
        GuiNetSegment* segment = pending.back();
        pending.pop_back();
        _discarded.insert(segment);
        pending.insert(pending.end(), segment->children().begin(), segment->children().end());
    }
    // Unlinked from scene and ports, the segments wait for the item's end
    // without reaching anything that a rebuilt canvas has freed meanwhile.
    for (GuiNetSegment* root : _roots)
        root->detach_tree();
    _roots.clear();
    _ports.clear();
}

void GuiNet::refresh_scene()
{
    if (!_scene)
        return;
    // Shifted by one unit and back, the rectangle ends as it was, but each call is a change that
    // the scene announces to its views.
    _scene->setSceneRect(_scene->sceneRect().translated(1, 1));
    _scene->setSceneRect(_scene->sceneRect().translated(-1, -1));
}

void GuiNet::remove_comments()
{
    for (GuiNetSegment* root : _roots)
        root->remove_comment();
}

void GuiNet::begin_drag(QGraphicsSceneMouseEvent* event)
{
    for (GuiNetSegment* root : _roots)
        root->begin_tree_drag(event);
}

void GuiNet::move_with_selection(QPointF mouse_scene_pos)
{
    for (GuiNetSegment* root : _roots)
        root->move_with_selection(mouse_scene_pos);
    // A piece moved after its neighbours were aligned to it, and a port
    // moved before the piece it ends on: the ends meet again only now.
    for (GuiNetSegment* root : _roots)
        root->align_tree();
}

// Edits only the stored record, so it needs no item for the net. The name must match exactly, and
// the visitor returns false once it has marked a record.
void GuiNet::mark_port_deleted_in_layout(Dict& net, const std::string& name)
{
    if (!net.has_dict("layout"))
        return;
    NetLayoutTrees::visit(net.get_dict("layout"), [&](Dict& record) {
        if (!record.has_string("port_name") || record.get_string("port_name") != name)
            return true;
        record.set_string("port_name", deleted_port_name);
        return false;
    });
}

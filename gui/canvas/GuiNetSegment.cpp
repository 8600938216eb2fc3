/*
 * Draws a net's wires as trees of pieces whose direction alternates with depth: a root runs
 * horizontally, its children vertically, and so on. A piece holds its start point, its links and
 * at most one port; how far it reaches is worked out from where its neighbours stand. A move
 * therefore spreads: itemChange refreshes the neighbours' cached bounds, and the realign methods
 * shift their starts. Links must be in place before pieces are aligned, since alignment reads
 * them. Trees are built piece by piece or from a stored record, and two file-wide registries list
 * the live pieces for lookup and snapping.
 */
#include "canvas/GuiNetSegment.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/ValueColour.h"
#include "canvas/CircuitScene.h"
#include "canvas/GridSnap.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "document/LayoutNumber.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A record with this port name makes the loading constructor throw PortDeleted, which the parent's
// _load_children turns into a dropped branch.
const char* const deleted_port_name = "!deleted!";

// Far beyond any drawing, yet small enough that sums and differences of
// coordinates stay exact in a double and in Qt's integer rectangles.
constexpr double coordinate_limit = 1e7;

// Segments are found by pointer while they live; the registry answers the
// snapping scan and tells a freed segment from a live one.
GuiNetSegment::Segments& registry()
{
    static GuiNetSegment::Segments segments;
    return segments;
}

PlacedItems<GuiNetSegment>& placed_segments()
{
    // Holds each piece's position next to its pointer, so that snap can reject far pieces without
    // touching the items. itemChange must keep the positions current, through the slot that each
    // piece holds.
    static PlacedItems<GuiNetSegment> segments;
    return segments;
}

// An end moves with a dragged selection when its port item or that item's
// node is selected.
bool selected_end(const GuiPort& port)
{
    return port.is_selected() || (port.get_node() && port.get_node()->is_selected());
}

} // namespace

// The parent is only noted here. The new piece becomes one of its children when the caller runs
// add_child, and until then the parent's extent ignores it.
GuiNetSegment::GuiNetSegment(GuiCircuit* gui_circuit, GuiNet* net, GuiNetSegment* parent, GuiPort* port)
    : CommentableGuiElement(gui_circuit, net->get_net(), false), _parent(parent), _net(net)
{
    _init(port);
}

// Builds a piece and, through _load_children, the whole subtree below it from a stored record.
// Throws PortDeleted or PortNotFound when the record's port cannot be used.
GuiNetSegment::GuiNetSegment(GuiCircuit* gui_circuit, GuiNet* net, GuiNetSegment* parent, Dict& record)
    : CommentableGuiElement(gui_circuit, net->get_net(), record.has_dict("comment") && !record.get_dict("comment").empty()),
      _parent(parent), _net(net)
{
    const std::string name = record.get_string("port_name", true);
    // Both port checks come before _init, so a piece refused here has not yet entered the
    // registries or claimed a port.
    if (name == deleted_port_name)
        throw PortDeleted();
    // An empty name is a normal case: the piece has no port and just joins other pieces.
    GuiPort* port = name.empty() ? nullptr : _resolve_port(record, name);
    if (!name.empty() && !port)
        throw PortNotFound(name);
    _init(port);
    const double x = clamp_coordinate(record.get_double("x", true));
    const double y = clamp_coordinate(record.get_double("y", true));
    try {
        _load_children(record);
    } catch (...) {
        for (GuiNetSegment* child : Segments(_children))
            _destroy_subtree(child);
        _unregister();
        remove_comment();
        throw;
    }
    // The place is set after the children are built, because each child realigns its parent while
    // it loads and so moves this piece about. The stored point then overrides that, and the
    // realignment that follows fits the neighbours to it.
    set_position(QPointF(x, y), false);
    realign_neighbours();
    if (GuiComment* comment = get_comment())
        comment->load_layout(&record.get_dict("comment"));
}

// Children are let go, not deleted: the net owns the pieces, and freeing a whole subtree is the
// work of _destroy_subtree.
GuiNetSegment::~GuiNetSegment()
{
    // Keeps the net's count balanced. Otherwise a piece freed under the mouse would leave
    // has_hovered_segment true, and the net's other pieces would stay in the hover colour.
    if (_hovered)
        _net->count_hovered_segment(false);
    _unregister();
    _parent = nullptr;
    _children.clear();
}

void GuiNetSegment::_unregister()
{
    // The port may have been handed to another piece in the meantime; its link is cleared only
    // while it still points here.
    if (_port && _port->get_segment() == this)
        _port->set_segment(nullptr);
    _port = nullptr;
    registry().erase(this);
    placed_segments().remove(&_placed_slot);
}

void GuiNetSegment::_init(GuiPort* port)
{
    _core_model = &document();
    _port = port;
    setZValue(wire_z);
    setAcceptHoverEvents(true);
    setFlag(QGraphicsItem::ItemIsMovable);
    registry().insert(this);
    // The piece enters the list at its initial position. Later setPos calls reach the list through
    // itemChange.
    placed_segments().add(this, &_placed_slot, pos());
    if (port) {
        // Height of the wire's end above or below the node's origin, measured once here. A port
        // without a node leaves the field as it was.
        if (GuiNode* node = port->get_node())
            _port_offset_y = port->wire_point().y() - node->scenePos().y();
        port->set_segment(this);
    }
    setToolTip(QString::fromStdString(_net->get_net()->get_name()));
    _pen_width = pen_width_for(_net_width());
    setFlag(QGraphicsItem::ItemSendsScenePositionChanges);
    // Without this flag Qt does not report position changes to itemChange, and the snapping list
    // and the cached bounds would go stale.
    setFlag(QGraphicsItem::ItemSendsGeometryChanges);
    _refresh_bounds();
}

// Tries the net's own ports by name, then the core path in the shown circuit, and last the stored
// id, so a port whose name no longer matches can still be found. Null when all three fail.
GuiPort* GuiNetSegment::_resolve_port(Dict& record, const std::string& name) const
{
    if (GuiPort* port = _net->find_port_by_name(name))
        return port;
    if (GuiPort* port = _net->find_port_by_core_path(name))
        return port;
    return _net->find_port_by_id(record.get_string("port_id", true));
}

void GuiNetSegment::_load_children(Dict& record)
{
    // Tells a piece that lost children from one that never had any. With two children and one
    // deleted port, the piece stays with the other child; with both deleted it leads nowhere, so
    // it reports PortDeleted to its own parent in turn. PortNotFound is not caught here and ends
    // the load of the tree.
    bool dropped = false;
    // The list may grow while children are built (a missing key is created
    // on reading), so it is walked by a copy of its pointers.
    const Dict::DictList children = record.get_list("children", true);
    for (Dict* child_record : children) {
        try {
            auto* child = new GuiNetSegment(gui_circuit(), _net, this, *child_record);
            if (_scene)
                _scene->addItem(child);
            add_child(child);
        } catch (const PortDeleted&) {
            dropped = true;
        }
    }
    if (dropped && _children.empty())
        throw PortDeleted();
}

// Frees a piece and all below it, children first. The parent's child set still holds the pointer
// afterwards, so the caller must not use that set again without clearing it.
void GuiNetSegment::_destroy_subtree(GuiNetSegment* segment)
{
    for (GuiNetSegment* child : Segments(segment->_children))
        _destroy_subtree(child);
    // The qualified call removes this piece's own comment and nothing else. The override would
    // walk the children, which are already freed at this point.
    segment->CommentableGuiElement::remove_comment();
    if (segment->scene())
        segment->scene()->removeItem(segment);
    delete segment;
}

const GuiNetSegment::Segments& GuiNetSegment::live_segments()
{
    return registry();
}

double GuiNetSegment::pen_width_for(int bits)
{
    // One unit per bit between the limits: 1 bit gives 2, 8 bits give 8, and 32 bits give 14.
    return bits <= 2 ? 2.0 : bits < 14 ? double(bits) : 14.0;
}

double GuiNetSegment::clamp_coordinate(double value)
{
    // Tested first because std::clamp hands a NaN back unchanged. An infinite value becomes 0 as
    // well, not the limit.
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, -coordinate_limit, coordinate_limit);
}

int GuiNetSegment::_net_width() const
{
    return _net->get_net()->width();
}

GuiNetSegment* GuiNetSegment::root()
{
    GuiNetSegment* segment = this;
    while (segment->_parent)
        segment = segment->_parent;
    return segment;
}

// The index follows the set's order, which is by address: it says nothing about where the child
// lies and can differ between runs. Null when out of range.
GuiNetSegment* GuiNetSegment::child(int index) const
{
    if (index < 0 || index >= child_count())
        return nullptr;
    return *std::next(_children.begin(), index);
}

// Joins both directions of the link and refreshes both bounds, as each piece's extent depends on
// the other's place. A former parent is not told, so call remove_child on it first.
void GuiNetSegment::add_child(GuiNetSegment* segment)
{
    _children.insert(segment);
    segment->_parent = this;
    _refresh_bounds();
    segment->_refresh_bounds();
}

void GuiNetSegment::remove_child(GuiNetSegment* segment)
{
    _children.erase(segment);
    segment->_parent = nullptr;
    _refresh_bounds();
    segment->_refresh_bounds();
}

// Changes this side of the link alone; the parent's child set is left to the caller.
void GuiNetSegment::set_parent(GuiNetSegment* parent)
{
    _parent = parent;
    _refresh_bounds();
}

// Changes this side of the link alone; the port keeps whatever segment it pointed to.
void GuiNetSegment::set_port(GuiPort* port)
{
    _port = port;
    _refresh_bounds();
}

void GuiNetSegment::_refresh_bounds()
{
    const QRectF bounds = _compute_bounds();
    if (bounds == _bounds)
        return;
    // Qt needs this call while boundingRect still returns the old rectangle, or the scene's index
    // loses track of the item. That is why the new bounds are computed first and stored after it.
    prepareGeometryChange();
    _bounds = bounds;
}

QVariant GuiNetSegment::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionHasChanged) {
        if (_placed_slot >= 0)
            placed_segments().move(_placed_slot, pos());
        if (GuiComment* comment = get_comment())
            comment->place();
        // The parent and the children measure their extent by this piece's position, so a move
        // changes their bounds too, even though they have not moved themselves.
        _refresh_bounds();
        if (_parent)
            _parent->_refresh_bounds();
        for (GuiNetSegment* child : _children)
            child->_refresh_bounds();
    }
    return CommentableGuiElement::itemChange(change, value);
}

// Direction is the parity of the depth: 0 steps to the root is horizontal, 1 vertical, 2
// horizontal. Putting a single piece between two others would therefore turn everything below it;
// see split_at, which inserts a pair.
bool GuiNetSegment::is_horizontal() const
{
    bool horizontal = true;
    for (const GuiNetSegment* segment = _parent; segment; segment = segment->_parent)
        horizontal = !horizontal;
    return horizontal;
}

// Spans the parent, the port and the children but not the piece's own position. With a port at x
// 10 and a child at x 80 the result is 10 to 80. A piece with no neighbour gets the starting
// values back, a minimum above the maximum.
void GuiNetSegment::_extremes(double& min_x, double& max_x, double& min_y, double& max_y) const
{
    // A root starts from far outside on both axes, so that wherever its
    // neighbours lie they set its extent.
    min_x = min_y = 1e9;
    max_x = max_y = -1e9;
    auto take = [&](const QPointF& point) {
        min_x = std::min(min_x, point.x());
        max_x = std::max(max_x, point.x());
        min_y = std::min(min_y, point.y());
        max_y = std::max(max_y, point.y());
    };
    if (_parent)
        take(_parent->pos());
    if (_port)
        take(_port->wire_point());
    for (const GuiNetSegment* child : _children)
        take(child->pos());
}

double GuiNetSegment::min_x() const
{
    double a, b, c, d;
    _extremes(a, b, c, d);
    return a;
}

double GuiNetSegment::max_x() const
{
    double a, b, c, d;
    _extremes(a, b, c, d);
    return b;
}

double GuiNetSegment::min_y() const
{
    double a, b, c, d;
    _extremes(a, b, c, d);
    return c;
}

double GuiNetSegment::max_y() const
{
    double a, b, c, d;
    _extremes(a, b, c, d);
    return d;
}

// The right or lower end. The position is the left or upper one, which align_x and align_y keep
// so.
QPointF GuiNetSegment::end_point() const
{
    return is_horizontal() ? QPointF(max_x(), y()) : QPointF(x(), max_y());
}

QPointF GuiNetSegment::end_point_local() const
{
    return end_point() - pos();
}

QPointF GuiNetSegment::get_pos() const
{
    return (scenePos() + end_point()) / 2;
}

void GuiNetSegment::set_position(const QPointF& point, bool realign)
{
    setPos(point);
    if (realign) {
        align_with_port();
        realign_neighbours();
    }
}

// Cuts the wire at a point and joins the halves by a crosswise piece of no length, which is
// returned. A horizontal wire from 0 to 100 cut at 40 becomes 0 to 40, a vertical piece at 40, and
// the rest from 40 to 100. Two new pieces keep the old children's depth at the same parity, so
// they do not change direction. This piece keeps its port, and all former children go to the rest.
GuiNetSegment* GuiNetSegment::split_at(const QPointF& point)
{
    auto* cross = new GuiNetSegment(gui_circuit(), _net, this, static_cast<GuiPort*>(nullptr));
    auto* rest = new GuiNetSegment(gui_circuit(), _net, cross, static_cast<GuiPort*>(nullptr));
    // Walks a copy, since remove_child erases from the set being walked.
    for (GuiNetSegment* child : Segments(_children)) {
        remove_child(child);
        rest->add_child(child);
    }
    add_child(cross);
    cross->add_child(rest);
    // Positions come after all links are made, because set_position aligns neighbours by those
    // links.
    for (GuiNetSegment* piece : {cross, rest}) {
        if (scene())
            scene()->addItem(piece);
        piece->set_position(point, true);
    }
    realign_neighbours();
    return cross;
}

// Moves the start to the leftmost neighbour, so neighbours at x 80 and 30 put it at 30. Needs at
// least one neighbour; without one the start would land at the far-off value _extremes begins
// with.
void GuiNetSegment::align_x()
{
    setPos(min_x(), y());
    update();
}

void GuiNetSegment::align_y()
{
    setPos(x(), min_y());
    update();
}

void GuiNetSegment::align_tree()
{
    // A piece's start depends only on the places of its neighbours across it,
    // which their own alignment does not change: one pass puts all in place.
    is_horizontal() ? align_x() : align_y();
    if (GuiComment* comment = get_comment())
        comment->place();
    for (GuiNetSegment* child : _children)
        child->align_tree();
}

void GuiNetSegment::realign_neighbour(GuiNetSegment* other)
{
    // Neighbours run across this piece. Under a horizontal parent this piece is vertical, so its
    // neighbours are horizontal and need their x fitted; a root, having no parent, is horizontal
    // and its neighbours need their y.
    if (_parent && _parent->is_horizontal())
        other->align_x();
    else
        other->align_y();
    if (GuiComment* comment = other->get_comment())
        comment->place();
    other->update();
}

void GuiNetSegment::realign_neighbours()
{
    for (GuiNetSegment* child : _children)
        realign_neighbour(child);
    if (_parent)
        realign_neighbour(_parent);
    if (GuiCircuit* circuit = gui_circuit())
        emit circuit->layout_changed();
}

// The wire leads and the port follows to the wire's height. The height is then read back from the
// port, so the two meet wherever the port ended up.
void GuiNetSegment::align_with_port()
{
    if (!_port)
        return;
    _port->place_wire_point_at(QPointF(_port->wire_point().x(), y()));
    setPos(x(), _port->wire_point().y());
    _refresh_bounds();
}

// The port leads and the wire follows, the reverse of align_with_port. In a simple chain the
// vertical piece also keeps its share of the way: at a ratio of 0.25 between ports at x 100 and
// 300 it stands at 150, and at 200 once the right port has moved to 500.
void GuiNetSegment::follow_port()
{
    if (_port) {
        setPos(min_x(), _port->wire_point().y());
        realign_neighbours();
    }
    if (_ratio_layout_applies()) {
        GuiNetSegment* vertical = _net->first_child_of_root(this);
        if (const std::optional<double> x = _net->x_of_ratio(this)) {
            vertical->setPos(*x, vertical->y());
            vertical->realign_neighbours();
        }
    }
    _refresh_bounds();
    update();
}

// True for exactly three pieces in a row: the root, one vertical and one last piece without
// children. Ports are not looked at.
bool GuiNetSegment::is_simple_chain_root() const
{
    if (_parent || _children.size() != 1)
        return false;
    const GuiNetSegment* vertical = *_children.begin();
    return vertical->_children.size() == 1 && (*vertical->_children.begin())->_children.empty();
}

bool GuiNetSegment::is_simple_chain_leaf() const
{
    return _children.empty() && _parent && _parent->_children.size() == 1 && _parent->_parent &&
           _parent->_parent->is_simple_chain_root();
}

bool GuiNetSegment::is_simple_chain_end() const
{
    return is_simple_chain_root() || is_simple_chain_leaf();
}

bool GuiNetSegment::_ratio_layout_applies() const
{
    const GuiNetSegment* top = this;
    while (top->_parent)
        top = top->_parent;
    if (!top->is_simple_chain_root() || _net->is_layout_frozen())
        return false;
    const double ratio = (*top->_children.begin())->_ratio;
    // Both ends are excluded, so a vertical piece at or outside the ports stays where it is. A
    // NaN, stored when both ports share one x, fails both comparisons and switches the rule off
    // too.
    return ratio > 0 && ratio < 1;
}

void GuiNetSegment::update_ratio()
{
    // No ratio means the tree has no port to measure by, and the former value is kept.
    if (const std::optional<double> ratio = _net->ratio_of(this, scenePos().x()))
        _ratio = *ratio;
}

// Widens the caller's limits by this subtree, so the caller sets them beforehand and can pass the
// same ones through several trees.
void GuiNetSegment::extend_bounds(double& min_x, double& max_x, double& min_y, double& max_y) const
{
    const QPointF start = scenePos();
    const QPointF end = end_point();
    min_x = std::min(min_x, start.x());
    min_y = std::min(min_y, start.y());
    max_x = std::max(max_x, end.x());
    max_y = std::max(max_y, end.y());
    for (const GuiNetSegment* child : _children)
        child->extend_bounds(min_x, max_x, min_y, max_y);
}

// Decides both whether paint adds the name label and whether _compute_bounds leaves room for it. A
// wire of exactly 350 gets none.
bool GuiNetSegment::is_long_horizontal() const
{
    if (!is_horizontal())
        return false;
    double a, b, c, d;
    _extremes(a, b, c, d);
    return b - a > 350;
}

int GuiNetSegment::_moving_end_count(const MovingEnd& moves) const
{
    int count = _port && moves(*_port) ? 1 : 0;
    for (const GuiNetSegment* child : _children)
        count += child->_moving_end_count(moves);
    return count;
}

int GuiNetSegment::selected_port_count() const
{
    return _moving_end_count(selected_end);
}

// The bound goes in as the x to beat and comes out as the best found. A port returned by a later
// child is thus strictly further left than the earlier one, and may replace it unchecked. Among
// ports at the same x the first one met stays.
GuiPort* GuiNetSegment::leftmost_port(double& bound) const
{
    GuiPort* found = nullptr;
    if (_port && _port->wire_point().x() < bound) {
        found = _port;
        bound = _port->wire_point().x();
    }
    for (const GuiNetSegment* child : _children)
        if (GuiPort* port = child->leftmost_port(bound))
            found = port;
    return found;
}

GuiPort* GuiNetSegment::rightmost_port(double& bound) const
{
    GuiPort* found = nullptr;
    if (_port && _port->wire_point().x() > bound) {
        found = _port;
        bound = _port->wire_point().x();
    }
    for (const GuiNetSegment* child : _children)
        if (GuiPort* port = child->rightmost_port(bound))
            found = port;
    return found;
}

void GuiNetSegment::collect_dangling(Segments& segments)
{
    // A piece without a port is loose at either end of the tree, as a root or as a leaf. One pass
    // sees just the present ends: a piece whose children are all collected here turns into an end
    // only after they are gone.
    if (!_port && (!_parent || _children.empty()))
        segments.insert(this);
    for (GuiNetSegment* child : _children)
        child->collect_dangling(segments);
}

void GuiNetSegment::collect_ports(std::set<GuiPort*>& ports, std::set<std::string>& repeated,
                                  std::set<std::string>& repeated_stubs) const
{
    // A stub is told by its id: the net's name it shows says nothing here.
    if (_port && !ports.insert(_port).second) {
        if (_port->port())
            repeated.insert(_port->display_name());
        else
            repeated_stubs.insert(_port->get_name());
    }
    for (const GuiNetSegment* child : _children)
        child->collect_ports(ports, repeated, repeated_stubs);
}

void GuiNetSegment::set_hovered(bool hovered)
{
    // The net is raised or restored and the count changed on a real change of state only, so
    // repeated calls with the same value leave the count right.
    if (!_hovered && hovered)
        _net->raise_z(GuiNet::hover_lift);
    else if (_hovered && !hovered)
        _net->restore_z();
    if (hovered != _hovered)
        _net->count_hovered_segment(hovered);
    _hovered = hovered;
    update();
}

void GuiNetSegment::raise_z(int amount)
{
    // From the port's and the wires' own levels, not remembered ones: the
    // port's node may be raised while the wire is lifted, and a piece may be
    // made while its net is lifted.
    if (_port)
        _port->setZValue(_port->natural_z() + amount + 1);
    // Levels are set, not added up, so raising a raised tree with the same amount changes nothing.
    setZValue(wire_z + amount);
    for (GuiNetSegment* child : _children)
        child->raise_z(amount);
}

void GuiNetSegment::restore_z()
{
    if (_port)
        _port->setZValue(_port->natural_z());
    setZValue(wire_z);
    for (GuiNetSegment* child : _children)
        child->restore_z();
}

void GuiNetSegment::update_tree()
{
    update();
    if (_port)
        _port->update();
    for (GuiNetSegment* child : _children)
        child->update_tree();
}

void GuiNetSegment::update_tree_unhovered()
{
    if (!_hovered) {
        update();
        if (_port)
            _port->update();
    }
    for (GuiNetSegment* child : _children)
        child->update_tree_unhovered();
}

QString GuiNetSegment::tooltip_text() const
{
    const Net* net = _net->get_net();
    const int time = _core_model->get_time_keeper().get_current_time();
    // Tooltips with tags are shown as rich text, so names, value and paths are escaped to keep a
    // character such as < from being read as markup.
    QString text = "Name: " + QString::fromStdString(net->get_name()).toHtmlEscaped() + "<br>Value: <i>" +
                   QString::fromStdString(net->get_value_seen_by(time, nullptr).to_string()).toHtmlEscaped() +
                   "</i><br>Ports:";
    if (net->get_ports().empty())
        return text + "<br><i>N/A</i>";
    for (const Port* port : net->get_ports()) {
        const PortDirection direction = port->get_direction();
        const char mark = direction == PortDirection::Input ? 'i' : direction == PortDirection::Output ? 'o' : '=';
        text += QString("<br><code>  (%1) ").arg(QChar(mark)) +
                QString::fromStdString(_core_model->get_port_path(port)).toHtmlEscaped() + "</code>";
    }
    return text;
}

void GuiNetSegment::update_tooltip()
{
    setToolTip(tooltip_text());
}

void GuiNetSegment::select_stubs()
{
    if (_port && !_port->port()) {
        _port->set_selected(true);
        _port->update();
    }
    for (GuiNetSegment* child : _children)
        child->select_stubs();
}

// Takes the subtree off the scene and apart without freeing it. Qt hands removed items back to the
// caller, so the pieces still have to be deleted by their owner.
void GuiNetSegment::detach_tree()
{
    if (_port && _port->get_segment() == this)
        _port->set_segment(nullptr);
    _port = nullptr;
    if (scene())
        scene()->removeItem(this);
    for (GuiNetSegment* child : _children)
        child->detach_tree();
    _children.clear();
}

// The child set is ordered by address, which differs between runs; sorting by place gives stored
// layouts a repeatable order. Pieces at (40, 10) and (40, 5) come out with the second first. Where
// places are equal, the own port's path decides, then the first path found below.
std::vector<GuiNetSegment*> GuiNetSegment::in_place_order(const Segments& segments)
{
    const auto port_path = [](const GuiNetSegment* segment) {
        return segment->_port ? segment->_port->path_name() : std::string();
    };
    // The first port in the subtree, its pieces taken by place as well.
    const std::function<std::string(const GuiNetSegment*)> first_port_below = [&](const GuiNetSegment* segment) {
        if (segment->_port)
            return port_path(segment);
        std::string first;
        for (const GuiNetSegment* child : segment->_children) {
            const std::string found = first_port_below(child);
            if (!found.empty() && (first.empty() || found < first))
                first = found;
        }
        return first;
    };
    using Key = std::tuple<double, double, std::string, std::string>;
    // Keys are worked out once per piece, as comparing directly would walk whole subtrees at every
    // step of the sort.
    std::vector<std::pair<Key, GuiNetSegment*>> keyed;
    keyed.reserve(segments.size());
    for (GuiNetSegment* segment : segments) {
        const QPointF at = segment->scenePos();
        keyed.push_back({{at.x(), at.y(), port_path(segment), first_port_below(segment)}, segment});
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<GuiNetSegment*> ordered;
    ordered.reserve(keyed.size());
    for (const auto& [key, segment] : keyed)
        ordered.push_back(segment);
    return ordered;
}

void GuiNetSegment::store_layout(Dict& record) const
{
    std::string name;
    // A port item without a core port is stored by its own name and gets no id. A piece without a
    // port stores an empty name, which the loading constructor takes as no port.
    if (_port)
        name = _port->port() ? _port->path_name() : _port->get_name();
    record.set_string("port_name", name);
    if (_port && _port->port())
        record.set_string("port_id", _port->port()->id());
    record.set_double("x", stored_coordinate(x()));
    record.set_double("y", stored_coordinate(y()));
    record.new_list("children");
    for (const GuiNetSegment* child : in_place_order(_children))
        child->store_layout(record.add_list_item("children"));
    // Created even when the piece has no comment; the loading constructor treats an empty one as
    // none.
    Dict& comment = record.get_dict("comment", true);
    if (GuiComment* item = get_comment())
        item->store_layout(&comment);
}

void GuiNetSegment::remove_comment()
{
    for (GuiNetSegment* child : _children)
        child->remove_comment();
    CommentableGuiElement::remove_comment();
}

void GuiNetSegment::begin_tree_drag(QGraphicsSceneMouseEvent* event)
{
    // Every piece notes the start of the drag, since which of them go along is decided later, at
    // each move.
    begin_drag(event);
    for (GuiNetSegment* child : _children)
        child->begin_tree_drag(event);
}

void GuiNetSegment::move_with_selection(QPointF mouse_scene_pos)
{
    carry_between(selected_end, [mouse_scene_pos](GuiNetSegment& piece) { piece.drag_to(mouse_scene_pos); });
}

void GuiNetSegment::carry_between(const MovingEnd& moves, const std::function<void(GuiNetSegment&)>& carry)
{
    // Counts over the whole tree, not just this subtree, so that a piece can tell whether moving
    // ends lie beyond it.
    _carry_between(moves, carry, root()->_moving_end_count(moves));
}

// Works from the leaves up, entering just the branches that hold moving ends, and carries the
// pieces that lie between such ends.
void GuiNetSegment::_carry_between(const MovingEnd& moves, const std::function<void(GuiNetSegment&)>& carry,
                                   int moving_ends)
{
    int branches = 0;
    int below = 0;
    for (GuiNetSegment* child : _children) {
        const int ends = child->_moving_end_count(moves);
        if (ends > 0) {
            child->_carry_between(moves, carry, moving_ends);
            ++branches;
        }
        below += ends;
        realign_neighbour(child);
    }
    if (_port)
        return;
    // A piece lies between moving ends when two of its branches hold some, or when one lies
    // outside its subtree. Take a root port A and a vertical piece leading to B and C. With A and
    // B moving the total is 2 and 1 is below, so the vertical goes along; with B alone both are 1
    // and it stays.
    if (branches > 1 || moving_ends > below)
        carry(*this);
}

// Selection outranks hovering, and hovering this piece outranks hovering another piece of the net.
// With -1 none applies, and the wire takes the colour of the net's present value.
int GuiNetSegment::colour_class() const
{
    if (_net->is_selected())
        return _hovered ? 8 : 9;
    if (_hovered)
        return 10;
    if (_net->has_hovered_segment())
        return 11;
    return -1;
}

void GuiNetSegment::_set_pen_colour(QPen& pen) const
{
    pen.setWidth(static_cast<int>(_pen_width));
    const int colour = colour_class();
    if (colour >= 0) {
        pen.setColor(value_colour_by_index(colour));
        return;
    }
    const int time = _core_model->get_time_keeper().get_current_time();
    pen.setColor(value_colour(_net->get_net()->get_value_seen_by(time, nullptr)));
}

QRectF GuiNetSegment::boundingRect() const
{
    return _bounds;
}

// Local coordinates, with the wire's start at the origin. At pen width 2 the margin is 7, so a
// horizontal wire 100 long gets (-7, -7, 114, 14); one 400 long is given 4 more above and below
// for its label, (-7, -11, 414, 22).
QRectF GuiNetSegment::_compute_bounds() const
{
    const QPointF end = end_point_local();
    const double d = 0.5 * _pen_width + 6;
    const double c = is_long_horizontal() ? 4 : 0;
    const double m = std::max(std::trunc(d), 6.0);
    const double m2 = std::max(std::trunc(d + c), 6.0);
    return QRectF(-m, -m2, end.x() + 2 * m, end.y() + 2 * m2);
}

void GuiNetSegment::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    _paint_line(painter);
    _paint_edges(painter);
    if (is_long_horizontal())
        _paint_label(painter);
}

void GuiNetSegment::_paint_line(QPainter* painter)
{
    QPen pen(Qt::gray);
    _set_pen_colour(pen);
    painter->setPen(pen);
    const QPointF end = end_point_local();
    // A horizontal piece of no length is skipped, which avoids a stray dot from the pen.
    if (!is_horizontal() || end.x() != 0)
        painter->drawLine(QPointF(0, 0), end);
    double a, b, c, d;
    _extremes(a, b, c, d);
    _cached_min_x = a;
    _cached_max_x = b;
}

// Draws thin lines in the background colour along both sides of the wire, which sets it off from
// wires it crosses. They are broken wherever another piece of the tree joins.
void GuiNetSegment::_paint_edges(QPainter* painter) const
{
    const bool horizontal = is_horizontal();
    // A scene without a background brush shows the view's white.
    const QBrush background = scene() ? scene()->backgroundBrush() : QBrush();
    painter->setPen(QPen(background.style() == Qt::NoBrush ? QColor(Qt::white) : background.color(), 2));
    auto along = [horizontal](const QPointF& point) { return horizontal ? point.x() : point.y(); };
    std::vector<double> stops{0, along(end_point_local())};
    for (const GuiNetSegment* child : _children)
        stops.push_back(along(mapFromScene(child->scenePos())));
    // The parent's far end lies on this segment's line where the parent
    // crosses it: at the parent's own x (a vertical parent) or y.
    if (_parent)
        stops.push_back(horizontal ? _parent->x() - x() : _parent->y() - y());
    std::sort(stops.begin(), stops.end());
    // Several pieces often join at one point, and equal stops would otherwise produce empty
    // stretches.
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    // Distance of the side lines from the wire's middle, and the gap left around each stop. At pen
    // width 2 it is 2, so stops at 0, 40 and 100 give lines from 2 to 38 and from 42 to 98.
    const double d = 0.5 * _pen_width + 1;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const double from = stops[i - 1] + d;
        const double to = stops[i] - d;
        if (horizontal) {
            painter->drawLine(QPointF(from, -d), QPointF(to, -d));
            painter->drawLine(QPointF(from, d), QPointF(to, d));
        } else if (to >= from) {
            painter->drawLine(QPointF(-d, from), QPointF(-d, to));
            painter->drawLine(QPointF(d, from), QPointF(d, to));
        }
    }
}

void GuiNetSegment::_paint_label(QPainter* painter) const
{
    QString text = QString::fromStdString(_net->get_net()->get_name());
    // A leading underscore is shown as a line above the name: _RESET appears as RESET overlined.
    const bool overline = text.startsWith('_');
    if (overline) {
        text.remove(0, 1);
        QFont font = painter->font();
        font.setOverline(true);
        painter->setFont(font);
    }
    const QRectF bounds = boundingRect();
    const QFontMetricsF metrics(painter->font());
    const double text_width = metrics.horizontalAdvance(text);
    double height = metrics.height();
    double cx = bounds.x() + bounds.width() / 2;
    double cy = bounds.y() + bounds.height() / 2;
    if (overline) {
        height += 4;
        cy -= 4;
    }
    QPen pen;
    _set_pen_colour(pen);
    // _set_pen_colour also sets the wire's width, which would be too thick for the box's outline.
    pen.setWidth(1);
    painter->setPen(pen);
    painter->setBrush(QBrush(QColor("white")));
    painter->drawRect(QRect(int(cx - text_width / 2 - 2), int(cy - height / 2 + 1), int(text_width + 4),
                            int(height - 3)));
    painter->drawText(QPoint(int(cx - text_width / 2), int(cy + height / 2 - 4)), text);
}

void GuiNetSegment::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    // The cursor shows the way the wire can be dragged, which is across its own direction.
    setCursor(is_horizontal() ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    set_hovered(true);
    // Built on entry because the net's value changes with time; until then the tooltip holds just
    // the name set by _init.
    update_tooltip();
    CommentableGuiElement::hoverEnterEvent(event);
}

void GuiNetSegment::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    update();
    CommentableGuiElement::hoverMoveEvent(event);
}

void GuiNetSegment::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(Qt::ArrowCursor);
    // While the piece's menu is open it stays highlighted, although the mouse has left it.
    set_hovered(is_menu_open());
    if (_port)
        _port->set_hovered(false);
    CommentableGuiElement::hoverLeaveEvent(event);
}

// Aligns a dragged piece with others of the same direction, changing only the coordinate across
// it. Control switches this off. Shift rounds to the grid afterwards, so the grid has the last
// word.
QPointF GuiNetSegment::snap(QPointF proposed, Qt::KeyboardModifiers modifiers) const
{
    const bool horizontal = is_horizontal();
    if (!(modifiers & Qt::ControlModifier)) {
        // The piece first in address order that lies in line wins. A
        // piece's own coordinate across it is its end's: the far end is
        // worked out only for the few pieces that lie near the line.
        const PlacedItems<GuiNetSegment>& placed = placed_segments();
        const GuiNetSegment* chosen = nullptr;
        // Kept apart from the proposed point, so that every candidate is measured from the
        // unsnapped place and not from an earlier match.
        QPointF snapped = proposed;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const QPointF& at = placed.point(i);
            // Up to 6 across the wire counts as in line. A horizontal piece proposed at y 103
            // snaps to 100 when another lies there, provided that one's far end is less than 300
            // away in x.
            if (std::abs(horizontal ? proposed.y() - at.y() : proposed.x() - at.x()) > 6)
                continue;
            const GuiNetSegment* other = placed.item(i);
            if (other == this || (chosen && chosen < other) || !other->scene() || other->is_horizontal() != horizontal)
                continue;
            const QPointF end = other->end_point();
            if (!horizontal && std::abs(proposed.y() - end.y()) < 300) {
                chosen = other;
                snapped = QPointF(end.x(), proposed.y());
            }
            if (horizontal && std::abs(proposed.x() - end.x()) < 300) {
                chosen = other;
                snapped = QPointF(proposed.x(), end.y());
            }
        }
        proposed = snapped;
    }
    if (modifiers & Qt::ShiftModifier) {
        if (horizontal)
            proposed.setY(snap_to_grid(proposed.y()));
        else
            proposed.setX(snap_to_grid(proposed.x()));
    }
    return proposed;
}

/*
 * Keeps a component's box and its port items together in the scene. The port items are separate
 * scene items, so moves and resizes shift them explicitly. A new port is stacked in the left or
 * right column by its direction, with _left_end and _right_end as the next free offsets. The
 * layout is stored in the component's Dict; loading applies the box first, then the port records,
 * and last finds room for ports without a stored side. move_to does not update the wires, so its
 * caller has to follow with update_port_wires, as set_pos does.
 */
#include "canvas/GuiNode.h"

#include "Circuit/Port.h"
#include "Components/BusPart.h"
#include "Components/Component.h"
#include "TLog.h"
#include "document/DictJson.h"
#include "document/LaidOutCircuit.h"
#include "document/LayoutOrder.h"
#include "canvas/CachedText.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiPort.h"
#include "document/LayoutNumber.h"

#include <QJsonArray>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <string_view>

// Each node keeps its own iterator into this list, so it can leave without a search and without
// disturbing the others.
std::list<GuiNode*> GuiNode::_all_nodes;

namespace {

constexpr int node_port_size = 13;

// Names compared with their runs of digits taken as numbers: y2 before y10.
bool in_number_order(const std::string& a, const std::string& b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digit_a = std::isdigit(static_cast<unsigned char>(a[i]));
        const bool digit_b = std::isdigit(static_cast<unsigned char>(b[j]));
        // If either character is not a digit the two compare as plain characters, so digits count
        // as a number only where both names have a run at the same point.
        if (!digit_a || !digit_b) {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
            continue;
        }
        std::size_t end_a = i;
        std::size_t end_b = j;
        while (end_a < a.size() && std::isdigit(static_cast<unsigned char>(a[end_a])))
            ++end_a;
        while (end_b < b.size() && std::isdigit(static_cast<unsigned char>(b[end_b])))
            ++end_b;
        // Without leading zeros the shorter run of digits is the smaller number.
        while (i + 1 < end_a && a[i] == '0')
            ++i;
        // The + 1 keeps the last digit, so "00" shrinks to "0" and not to nothing.
        while (j + 1 < end_b && b[j] == '0')
            ++j;
        const std::string_view number_a(a.data() + i, end_a - i);
        const std::string_view number_b(b.data() + j, end_b - j);
        // For "y2" and "y10" the runs are "2" and "10": one digit against two, so y2 comes first.
        // Runs of equal length order as text just as they do as numbers, and with no conversion a
        // long run cannot overflow.
        if (number_a.size() != number_b.size())
            return number_a.size() < number_b.size();
        if (number_a != number_b)
            return number_a < number_b;
        i = end_a;
        j = end_b;
    }
    // Reached when one name is used up: "y" comes before "y1". "y01" and "y1" both have nothing
    // left and count as equal.
    return a.size() - i < b.size() - j;
}

}

GuiNode::GuiNode(GuiCircuit* gui_circuit, Component* component)
    : CommentableGuiElement(gui_circuit, component, true), _component(component)
{
    auto* circuit = dynamic_cast<LaidOutCircuit*>(component);
    if (circuit && circuit->is_inside_external_definition())
        _first_port_offset = imported_first_port_offset;
    // Has to follow the choice of offset above, because the ports created below are stacked from
    // these two values.
    _left_end = _right_end = _first_port_offset;
    update_bounds();

    // Not movable in Qt's sense: a node moves only through its own handling,
    // which carries its ports along and makes the move an edit.
    setFlag(QGraphicsItem::ItemSendsScenePositionChanges);
    setAcceptHoverEvents(true);
    _list_entry = _all_nodes.insert(_all_nodes.end(), this);

    for (Port* port : _ports_in_column_order())
        _create_port_item(port);
    // A record added here has no "node" entry yet, which load_layout takes as nothing stored.
    component->get_or_add_dict("layout");
}

GuiNode::~GuiNode()
{
    _all_nodes.erase(_list_entry);
    // Normally gone with remove_all_port_items; none may outlive its node.
    for (GuiPort* item : _port_items)
        delete item;
}

// The wires come second because they follow the places the ports have after the move.
void GuiNode::set_pos(QPointF point)
{
    move_to(point);
    update_port_wires();
}

void GuiNode::update_port_wires()
{
    for (GuiPort* item : _port_items)
        item->update_segment();
}

QVariant GuiNode::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Also covers moves that bypass move_to, such as the setPos in load_layout.
    if (change == ItemPositionHasChanged && has_comment())
        get_comment()->place();
    return CommentableGuiElement::itemChange(change, value);
}

void GuiNode::move_to(const QPointF& point)
{
    // Where the layout file puts the node back when the circuit is opened
    // again: a place it does not keep would shift the wire ends at the
    // node's ports by a hair, and the next save would write them otherwise.
    const QPointF kept(stored_coordinate(point.x()), stored_coordinate(point.y()));
    // Must come before setPos, since the offset is measured from the node's present place. Going
    // from (10, 10) to (30, 10) gives (20, 0); after setPos it would be zero and the ports would
    // stay behind.
    move_port_items_to_follow(kept);
    setPos(kept);
    // Qt reports only a change of place: a box made while the node stood
    // where it is asked to go would otherwise stay at the scene's origin.
    if (has_comment())
        get_comment()->place();
}

void GuiNode::move_port_items_to_follow(const QPointF& new_position)
{
    const QPointF offset = new_position - scenePos();
    for (GuiPort* item : _port_items)
        item->setPos(item->scenePos() + offset);
    _carry_wires_between_own_pins(offset);
}

// A wire from one pin of the part to another keeps its shape round the part:
// were only its ends to follow the pins, the pieces between them would stay
// behind, inside the box the wire went round.
void GuiNode::_carry_wires_between_own_pins(QPointF offset)
{
    if (offset.isNull())
        return;
    // Holds one root for each pin that ends a wire, so a tree that joins several of this node's
    // pins appears several times.
    std::vector<GuiNetSegment*> trees;
    for (GuiPort* item : _port_items)
        if (GuiNetSegment* end = item->get_segment())
            trees.push_back(end->root());
    // Sorting by address serves only to bring equal roots together.
    std::sort(trees.begin(), trees.end());
    const auto own_pin = [this](const GuiPort& port) { return port.get_node() == this; };
    const auto carry = [offset](GuiNetSegment& piece) { piece.moveBy(offset.x(), offset.y()); };
    for (auto tree = trees.begin(); tree != trees.end();) {
        const auto next = std::upper_bound(tree, trees.end(), *tree);
        // With roots A, A, B the run of A has length 2, so its inner pieces are carried; B has one
        // pin here and is left to update_port_wires.
        if (next - tree > 1) {
            (*tree)->carry_between(own_pin, carry);
            (*tree)->align_tree();
        }
        tree = next;
    }
}

void GuiNode::set_z(int z)
{
    setZValue(z);
    // A port whose wire is hovered stays lifted with it, above the wire.
    for (GuiPort* item : _port_items) {
        const GuiNet* net = item->gui_net();
        item->setZValue(item->natural_z() + (net && net->has_hovered_segment() ? GuiNet::hover_lift + 1 : 0));
    }
}

QRectF GuiNode::boundingRect() const
{
    return _bounds;
}

void GuiNode::flip_horizontal()
{
    _flipped = !_flipped;
    update();
}

const std::string& GuiNode::instance_name() const
{
    return _component->get_name();
}

const std::string& GuiNode::type_name() const
{
    return _component->get_type();
}

bool GuiNode::is_circuit() const
{
    return dynamic_cast<Circuit*>(_component) != nullptr;
}

LaidOutCircuit* GuiNode::as_laid_out_circuit() const
{
    return dynamic_cast<LaidOutCircuit*>(_component);
}

bool GuiNode::can_export_circuit() const
{
    const LaidOutCircuit* sub_circuit = as_laid_out_circuit();
    return sub_circuit && sub_circuit->is_local_subcircuit();
}

// Compares display names, while callers pass the core port's name. The result is null when nothing
// matches, and callers skip such ports.
GuiPort* GuiNode::find_port(const std::string& name) const
{
    for (GuiPort* item : _port_items)
        if (item->display_name() == name)
            return item;
    return nullptr;
}

std::vector<Port*> GuiNode::_ports_in_column_order() const
{
    std::vector<Port*> ports = _component->copy_ports();
    // A bus part lists its ports in the byte order of their names, y10
    // before y2; its box shows them in the order a person counts them.
    if (dynamic_cast<const BusPart*>(_component))
        std::stable_sort(ports.begin(), ports.end(),
                         [](const Port* a, const Port* b) { return in_number_order(a->name(), b->name()); });
    return ports;
}

// The side is kept both here and in the item. place_port reads the map for a point on the middle
// line, so changing the item alone would leave the two at odds.
void GuiNode::_set_side(GuiPort* item, int side)
{
    _port_sides[item] = side;
    item->set_component_side(side);
    // Wire ends and bounds follow the facing; they are asked before the next paint.
    item->update_facing();
}

int GuiNode::_item_height(const GuiPort* item) const
{
    // Truncates to whole units, as the column ends are integers: a height of 13.7 counts as 13.
    return static_cast<int>(static_cast<float>(item->boundingRect().height()));
}

void GuiNode::_create_port_item(Port* port)
{
    _add_port_item(new GuiPort(this, gui_circuit(), port, 1, node_port_size));
}

void GuiNode::_add_port_item(GuiPort* item)
{
    if (_scene)
        _scene->addItem(item);
    item->setZValue(zValue() + 1);
    // Inserted before placing, because min_width and align_port_columns go through this set and
    // would otherwise miss the new item.
    _port_items.insert(item);
    _place_in_column(item);
}

void GuiNode::lay_out_ports_as_new_box()
{
    // Both columns restart at the first row, so the existing items are stacked again instead of
    // being added below their old places.
    _left_end = _right_end = _first_port_offset;
    for (Port* port : _ports_in_column_order())
        if (GuiPort* item = find_port(port->name()))
            _place_in_column(item);
    if (GuiCircuit* canvas = gui_circuit())
        emit canvas->layout_changed();
}

// Directions 0 and 2 are stacked on the left and 1 on the right. In a left column starting at 30,
// two items 13 high go to 30 and 43 and leave _left_end at 56.
void GuiNode::_place_in_column(GuiPort* item)
{
    const float h = static_cast<float>(item->boundingRect().height());

    QPoint point(0, 0);
    switch (item->direction()) {
    case 0:
    case 2:
        _set_side(item, 0);
        point = QPoint(0, _left_end);
        _left_end = static_cast<int>(static_cast<float>(_left_end) + h);
        break;
    case 1:
        _set_side(item, 1);
        point = QPoint(_box.width(), _right_end);
        _right_end = static_cast<int>(static_cast<float>(_right_end) + h);
        break;
    default:
        break;
    }
    const QPointF scene_point = mapToScene(point);

    prepareGeometryChange();
    // The box grows before place_port, which limits y by its bottom edge. The width never shrinks
    // here, but the height is set anew from the longer column: an end of 56 puts the bottom at 65
    // when the top is 0.
    _box.setRight(_box.left() + std::max(_box.width(), min_width()) - 1);
    _box.setBottom(_box.top() + std::max(_left_end, _right_end) + 9);
    update_bounds();
    place_port(item, scene_point);
    // A wider box moves the right edge, so ports placed earlier have to follow it.
    align_port_columns();
}

void GuiNode::place_port(GuiPort* item, const QPointF& scene_point)
{
    const QPointF local = mapFromScene(scene_point);
    // Integer division, so a width of 21 gives 10. A point exactly on this line keeps the item's
    // recorded side if that is at most 1, and goes left without one.
    const double half = _box.width() / 2;
    int side;
    if (local.x() > half)
        side = 1;
    else if (local.x() < half)
        side = 0;
    else {
        auto recorded = _port_sides.find(item);
        side = recorded != _port_sides.end() && recorded->second <= 1 ? recorded->second : 0;
    }
    _set_side(item, side);

    const float x = side == 0 ? 0.0F : static_cast<float>(_box.right());
    const float lowest = static_cast<float>(side == 0 ? _box.bottom() - item->get_size() + 2
                                                      : _box.bottom() - item->get_size() - 8);
    // The lower limit is applied last and wins in a box too short for the first row: with the
    // bottom at 30 and size 13, a left port ends at 19 and not at 30.
    const float y = std::min(std::max(static_cast<float>(local.y()), static_cast<float>(_first_port_offset)), lowest);
    item->setPos(mapToScene(QPointF(x, y)));
}

// Changes x only. Any side other than 1 goes to the left edge, so that includes ports not placed
// yet.
void GuiNode::align_port_columns()
{
    const double right_x = mapToScene(QPointF(_box.right(), 0)).x();
    const double left_x = scenePos().x();
    for (GuiPort* item : _port_items)
        item->set_pos(QPointF(item->get_component_side() == 1 ? right_x : left_x, item->scenePos().y()));
}

// Rebuilds the column ends from where the ports stand. An item at y 43 that is 13 high gives 56,
// and an empty column falls back to the first row.
void GuiNode::recompute_port_extents()
{
    _left_end = _right_end = _first_port_offset;
    for (GuiPort* item : _port_items) {
        const int y = static_cast<int>(mapFromScene(item->scenePos()).y());
        int& end = item->get_component_side() == 0 ? _left_end : _right_end;
        end = std::max(end, y + _item_height(item));
    }
}

// QRect's right edge is left + width - 1, hence the - 1: width 60 from 0 ends at 59. Fractions are
// cut off and no minimum is applied, so the caller has to see to that, as load_layout does.
void GuiNode::resize_to(float width, float height)
{
    prepareGeometryChange();
    _box.setRight(_box.left() + static_cast<int>(width) - 1);
    _box.setBottom(_box.top() + static_cast<int>(height) - 1);
    update_bounds();
    align_port_columns();
    if (GuiCircuit* canvas = gui_circuit())
        emit canvas->layout_changed();
}

// Has to run after every change to _box, because boundingRect returns only this stored copy. A box
// of 100 by 80 at the origin gives 117 by 94 from (-7, -7): 10 units spare on the right and 7 on
// the other sides.
void GuiNode::update_bounds()
{
    prepareGeometryChange();
    _bounds = QRectF(QRect(_box.left() - 7, _box.top() - 7, _box.width() + 17, _box.height() + 14));
}

// Takes the larger of two needs: names 40 and 50 wide ask for 115, a widest port of 60 asks for
// 80, so the result is 115. Without a scene the default font is measured.
int GuiNode::min_width() const
{
    const QFont font = _scene ? _scene->font() : QFont();
    const int names = cached_text::bounding_rect(font, QString::fromStdString(instance_name())).width()
                    + cached_text::bounding_rect(font, QString::fromStdString(type_name())).width() + 25;
    int widest = 0;
    for (const GuiPort* item : _port_items)
        widest = std::max(widest, static_cast<int>(item->boundingRect().width()));
    return std::max(names, widest + 20);
}

void GuiNode::store_layout()
{
    Dict& node = _component->get_or_add_dict("layout").get_or_add_dict("node");
    node.set_string("name", instance_name());
    node.set_double("x", stored_coordinate(scenePos().x()));
    node.set_double("y", stored_coordinate(scenePos().y()));
    node.set_double("w", _box.width());
    node.set_double("h", _box.height());
    node.set_bool("flip", _flipped);
    if (has_comment())
        get_comment()->store_layout(&node.get_or_add_dict("comment"));
    // Each port writes its own record; a port without an item on this node is passed over.
    for (Port* port : _component->get_ports())
        if (GuiPort* item = find_port(port->name()))
            item->store_layout();
}

void GuiNode::load_layout()
{
    // Without a stored record the layout from construction stays as it is.
    if (!_component->has_dict("layout") || !_component->get_dict("layout").has_dict("node"))
        return;
    Dict& node = _component->get_dict("layout").get_dict("node");
    // All four numbers are read before anything is changed. "flip" may be absent and then means
    // not flipped.
    const double x = sane_coordinate(node.get_double("x", true));
    const double y = sane_coordinate(node.get_double("y", true));
    const double w = sane_coordinate(node.get_double("w", true));
    const double h = sane_coordinate(node.get_double("h", true));
    _flipped = node.has_bool("flip") && node.get_bool("flip");

    // Moves the box alone. resize_to then brings the ports to its edges, and their own records or
    // place_unplaced_ports settle the rest. A stored side below min_box_side is raised to it, so 5
    // becomes 20.
    setPos(static_cast<float>(x), static_cast<float>(y));
    resize_to(static_cast<float>(std::max<double>(w, min_box_side)), static_cast<float>(std::max<double>(h, min_box_side)));
    if (node.has_dict("comment") && has_comment())
        get_comment()->load_layout(&node.get_dict("comment"));
    for (Port* port : _component->get_ports())
        if (GuiPort* item = find_port(port->name()))
            item->load_layout();
    // Has to be last, as it stacks the remaining ports below those just loaded.
    place_unplaced_ports();
}

void GuiNode::place_unplaced_ports()
{
    // The first pass finds the lowest edge in each column without filling gaps: left ports 13 high
    // at 30 and 56 give 69, and the next one is sent there, within place_port's bottom limit.
    float left_end = static_cast<float>(_first_port_offset);
    float right_end = left_end;
    for (Port* port : _component->get_ports()) {
        const GuiPort* item = find_port(port->name());
        if (!item)
            continue;
        const float end = static_cast<float>(mapFromScene(item->scenePos()).y() + item->boundingRect().height());
        if (item->get_component_side() == 0)
            left_end = std::max(left_end, end);
        else if (item->get_component_side() == 1)
            right_end = std::max(right_end, end);
    }
    for (Port* port : _ports_in_column_order()) {
        GuiPort* item = find_port(port->name());
        if (!item || item->get_component_side() != GuiPort::unplaced_side)
            continue;
        const float h = static_cast<float>(item->boundingRect().height());
        QPointF point(0, 0);
        if (item->direction() == 1) {
            _set_side(item, 1);
            point = QPointF(_box.width(), right_end);
            right_end += h;
        } else {
            _set_side(item, 0);
            point = QPointF(0, left_end);
            left_end += h;
        }
        place_port(item, mapToScene(point));
    }
}

// The item leaves the canvas, the set and the side map before it is discarded, so none of them
// keeps a pointer to it. Callers must not use the item afterwards.
void GuiNode::remove_port_item(GuiPort* item)
{
    if (GuiCircuit* canvas = gui_circuit())
        canvas->_detach_circuit_port_item(item);
    _port_items.erase(item);
    _port_sides.erase(item);
    GuiElement::discard(item);
}

void GuiNode::remove_selected_port_items()
{
    GuiCircuit* canvas = gui_circuit();
    // By name: each removal takes the port off every node of the type, and
    // so may take items of this node that are still to come.
    std::vector<std::string> names;
    // Items without a core port have no name to remove by and are skipped.
    for (GuiPort* item : _port_items)
        if (item->is_selected() && item->port())
            names.push_back(item->port()->name());
    for (const std::string& name : names)
        canvas->remove_sub_circuit_port(this, name);
}

void GuiNode::remove_all_port_items()
{
    // Takes the first item afresh each turn, because remove_port_item erases from the set and
    // would invalidate a running iterator.
    while (!_port_items.empty())
        remove_port_item(*_port_items.begin());
}

void GuiNode::renew_port_ids()
{
    for (GuiPort* item : _port_items)
        if (Port* port = item->port())
            port->new_id();
}


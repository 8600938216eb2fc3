/*
 * Draws a circuit's port as an arrow carrying its value and name, or as a dot on a symbol pin, and
 * works out where wires and labels meet it. The sizes and offsets of the arrow come from the digit
 * count of the value and from the facing, so a change in either moves the body, the label and the
 * wire point together. The constructor enters each port in two static collections and the
 * destructor takes it out; itemChange keeps the stored places current for align_to_ports. Moves go
 * through set_pos, which leaves a node port to its node and puts a circuit-level port down itself.
 * The constructor creates the layout records through init_layout, and load_layout and store_layout
 * then read and write the one that matches the port's kind.
 */
#include "canvas/GuiPort.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Dict.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "document/TimeKeeper.h"
#include "common/ValueColour.h"
#include "canvas/CachedText.h"
#include "canvas/DetailLevel.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"
#include "document/LayoutNumber.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

std::set<GuiPort*> GuiPort::_all_ports;
PlacedItems<GuiPort> GuiPort::_placed_ports;
int GuiPort::_last_wire_right = 1;

namespace {

// align_reach is the farthest a coordinate may be pulled to match another port; align_range limits
// how far away that port may lie along the other axis.
constexpr int align_reach = 6;
constexpr double align_range = 600.0;

// The digit of a group of at most four levels, most significant first.
char group_digit(std::string_view group)
{
    const auto holds = [group](char level) {
        return group.find(level) != std::string_view::npos;
    };
    // Only a group made up of high and low levels has a numeric digit: "lhlh" runs through 0, 1, 2
    // and ends at 5. Four levels give at most 15, the last index of the digit table, so a longer
    // group must not be passed in.
    if (group.find_first_not_of("hlHL") == std::string_view::npos) {
        int digit = 0;
        for (char level : group)
            digit = digit * 2 + (level == 'h' || level == 'H' ? 1 : 0);
        return "0123456789ABCDEF"[digit];
    }
    // In a mixed group the first match in this order decides the letter, so "hzux" shows U
    // although it also holds z and x.
    if (holds('U') || holds('u'))
        return 'U';
    if (holds('z') || holds('Z'))
        return 'Z';
    if (holds('p') || holds('P'))
        return 'P';
    if (holds('n') || holds('N'))
        return 'N';
    if (holds('x') || holds('X'))
        return 'X';
    return '?';
}

QString html(const std::string& text)
{
    // The tooltip is rich text, so a name holding "<" or "&" has to be escaped to appear as typed.
    return QString::fromStdString(text).toHtmlEscaped();
}

}

const GuiPort::Look& GuiPort::_look()
{
    // Built at the first call and shared from then on, so no pen or brush is made during static
    // initialisation.
    static const Look look;
    return look;
}

GuiPort::GuiPort(GuiNode* node, GuiCircuit* gui_circuit, Port* port, int side, int size)
    : CommentableGuiElement(gui_circuit, port, node == nullptr), _component_side(side), _core_port(port),
      _port_size(size), _node(node), _model(&gui_circuit->document())
{
    // Not movable in Qt's sense: a port moves only through set_pos, which
    // keeps a node port on its node's edge.
    setAcceptHoverEvents(true);

    QFont font = _scene ? _scene->font() : QFont();
    // Qt accepts only pixel sizes above zero, hence the floor of 1 for port sizes of 4 and below.
    font.setPixelSize(std::max(1, _port_size - 3));
    // The width of a "W" is kept as a fraction of the port size: 7 pixels at port size 10 gives
    // 0.7. _half_length multiplies by the port size again.
    _char_factor = static_cast<float>(QFontMetrics(font).horizontalAdvance(QLatin1Char('W'))) / _port_size;

    // Virtual calls made from this constructor, here and through init_layout, run GuiPort's own
    // versions even when a derived port is being built.
    tooltip_text();
    _all_ports.insert(this);
    // The address of _placed_slot goes along with the item; itemChange uses the slot as its index
    // into the collection and skips the update while it is negative.
    _placed_ports.add(this, &_placed_slot, pos());
    update_facing();
    init_layout(port);
    // Qt reports moves to itemChange only for items that ask for it; the alignment places and the
    // comment box rely on those reports.
    setFlag(QGraphicsItem::ItemSendsScenePositionChanges);
}

GuiPort::~GuiPort()
{
    // The segment points back at this port, so that pointer is cleared before the port is gone.
    if (_segment)
        _segment->set_port(nullptr);
    // Both collections hold bare pointers; a port left in either would be reached after its
    // destruction, for example by align_to_ports.
    _all_ports.erase(this);
    _placed_ports.remove(&_placed_slot);
}

Net* GuiPort::net(NetSide side) const
{
    return _core_port ? _core_port->get_net(side) : nullptr;
}

double GuiPort::natural_z() const
{
    return _node ? _node->zValue() + 1 : circuit_port_z;
}

void GuiPort::set_segment(GuiNetSegment* segment)
{
    _segment = segment;
}

void GuiPort::update_segment()
{
    if (_segment)
        _segment->follow_port();
}

GuiNet* GuiPort::gui_net() const
{
    return _segment ? _segment->net() : nullptr;
}

void GuiPort::leave_gui_net()
{
    GuiNet* net = gui_net();
    if (!net)
        return;
    net->remove_port(this);
    // The count is taken after the removal, so the last port to leave deletes the net item. A
    // pointer to that item fetched before this call must not be used afterwards.
    if (net->port_count() == 0 && gui_circuit())
        gui_circuit()->delete_net_item(net);
}

int GuiPort::direction() const
{
    // The comparisons with 0, 1 and 2 throughout the class depend on PortDirection numbering its
    // values Input, Output, Inout. A port without a core port counts as 2.
    return _core_port ? static_cast<int>(_core_port->get_direction()) : 2;
}

std::string GuiPort::display_name() const
{
    return _core_port ? _core_port->name() : std::string();
}

void GuiPort::set_hovered(bool hovered)
{
    _hovered = hovered;
    update();
}

int GuiPort::_current_time() const
{
    return _model ? _model->get_time_keeper().get_current_time() : 0;
}

Value GuiPort::value_at(int time) const
{
    if (!_core_port)
        return Value(LogicLevel::undefined, 1);
    // Inputs and outputs answer with the core port's own value; only an Inout port is looked up
    // through its nets.
    if (_core_port->get_direction() != PortDirection::Inout)
        return _core_port->get_value(time);
    const int width = _core_port->width();
    const Net* inside = _core_port->get_net(NetSide::Inside);
    const Net* outside = _core_port->get_net(NetSide::Outside);
    // A node's Inout port reads the net inside the node, a circuit-level one the net outside the
    // circuit. A net of another width is passed over, because its value would not fit the digits
    // sized for this port.
    if (_node && inside && inside->width() == width)
        return _core_port->get_net_value(time, NetSide::Inside, true);
    if (!_node && outside && outside->width() == width)
        return _core_port->get_net_value(time, NetSide::Outside, false);
    // With no usable net and a core port of size 0, the value is high impedance across the full
    // width.
    if (_core_port->size() == 0)
        return Value(LogicLevel::high_impedance, width);
    return _core_port->get_value(time);
}

QString GuiPort::value_text(const Value& value)
{
    if (value.width() == 1)
        return QString(QLatin1Char(value.c_str()[0])).toUpper();
    // Rounds up to whole hexadecimal digits: 8 bits need (8 - 1) / 4 + 1 = 2 digits, 10 bits need
    // 3.
    const int digits = (value.width() - 1) / 4 + 1;
    // Leading zeros fill the text up to the digit count, so a 10-bit value of ten reads "00A".
    if (value.is_defined())
        return QString::fromStdString(value.to_hex_string()).toUpper().rightJustified(digits, QLatin1Char('0'));
    const std::string_view levels(value.c_str(), static_cast<std::size_t>(value.width()));
    QString text;
    for (std::size_t start = 0; start < levels.size(); start += 4)
        text += QLatin1Char(group_digit(levels.substr(start, 4)));
    return text;
}

QString GuiPort::drawn_name(const std::string& name, bool& overlined)
{
    // "_reset" is drawn as an overlined "reset"; a lone "_" leaves an empty text with the flag
    // set. The emptiness test comes first because name[0] is read next.
    overlined = !name.empty() && name[0] == '_';
    return QString::fromStdString(overlined ? name.substr(1) : name);
}

void GuiPort::tooltip_text()
{
    if (!_core_port)
        return;
    const Value value = _core_port->get_value(_current_time());
    const char* direction_text = direction() == 0 ? "IN" : direction() == 1 ? "OUT" : "I/O";
    const Net* inside = _core_port->get_net(NetSide::Inside);
    const Net* outside = _core_port->get_net(NetSide::Outside);
    QString text = QStringLiteral("Name: <i>") + html(display_name()) + QStringLiteral("</i>");
    text += QStringLiteral("<br>Size: <i>") + QString::number(static_cast<unsigned>(value.width()));
    text += QStringLiteral("</i><br>Value: <i>") + html(value.to_string());
    text += QStringLiteral("</i><br>Dir: <i>") + QLatin1String(direction_text) + QStringLiteral("</i>");
    text += QStringLiteral("</i><br>Internal Net: <i>") + (inside ? html(inside->name()) : QStringLiteral("N/A"));
    text += QStringLiteral("</i><br>External Net: <i>") + (outside ? html(outside->name()) : QStringLiteral("N/A"));
    text += QStringLiteral("<br>Id: <i>") + html(_core_port->id()) + QStringLiteral("</i>");
    setToolTip(text);
}

int GuiPort::is_sink() const
{
    const int dir = direction();
    // A node port takes its wire at the back unless it is an output. At circuit level it is the
    // other way round: an output receives its wire from within the circuit, while inputs, Inout
    // ports and ports without a core port connect at the front.
    if (_node)
        return !_core_port || dir != 1 ? 1 : 0;
    return _core_port && dir == 1 ? 1 : 0;
}

int GuiPort::wire_on_right() const
{
    return _last_wire_right;
}

void GuiPort::update_facing()
{
    bool facing_right = true;
    // A node's output faces right on side 1, its other ports on side 0, so signals read from left
    // to right in both cases. Circuit-level ports face right regardless of side.
    if (_node)
        facing_right = direction() == 1 && _core_port ? _component_side == 1 : _component_side == 0;
    // paint() calls this on every pass, so the scene is told of a geometry change only when the
    // facing really flips.
    if (facing_right != _facing_right) {
        prepareGeometryChange();
        _facing_right = facing_right;
    }
}

int GuiPort::label_on_left() const
{
    if (_node)
        return _component_side != 0 ? 1 : 0;
    return _core_port && direction() == 1 ? 0 : 1;
}

int GuiPort::_digit_count() const
{
    // A core port's value is as wide as the port at every time; the scene
    // asks for the geometry of every item on each lookup and repaint, so
    // that width saves reading the history.
    const int width = _core_port ? _core_port->width() : value_at(_current_time()).width();
    return (width - 1) / 4 + 1;
}

float GuiPort::length_factor() const
{
    return static_cast<float>(_digit_count()) * _char_factor;
}

float GuiPort::_half_length() const
{
    // The port size cancels the division made in the constructor, leaving half the digit count
    // times the width of a "W": two digits at 7 pixels give a half length of 7.
    return static_cast<float>(_port_size) * length_factor() * 0.5F;
}

bool GuiPort::_has_two_tips() const
{
    return !_core_port || direction() == 2;
}

double GuiPort::front_offset() const
{
    // A dot's wire point lies 3 units from its centre, and a flipped node mirrors the side. The
    // back offset of a dot is simply the negated front offset.
    if (is_dot()) {
        const double offset = 3.0 * _sign();
        return _node && _node->is_flipped() ? -offset : offset;
    }
    // The tip adds half the port size and a gap of 2 to the straight part: size 10 with half
    // length 7 gives 14, or -14 when facing left.
    return (_half_length() + _port_size / 2 + 2.0) * _sign();
}

double GuiPort::back_offset() const
{
    if (is_dot())
        return -front_offset();
    // Without a second tip the back is flat and ends 1 unit beyond the straight part: half length
    // 7 facing right gives -8. A second tip on a port of size 10 moves that to -13.
    double offset = -_sign() * (_half_length() + 1.0);
    if (_has_two_tips())
        offset -= _sign() * (_port_size / 2);
    return offset;
}

QPointF GuiPort::front_point() const
{
    return scenePos() + QPointF(front_offset(), 0.0);
}

QPointF GuiPort::back_point() const
{
    return scenePos() + QPointF(back_offset(), 0.0);
}

QPointF GuiPort::wire_point() const
{
    return is_sink() ? back_point() : front_point();
}

void GuiPort::place_wire_point_at(const QPointF& point)
{
    // The reverse of wire_point(): the offset does not depend on the position, so subtracting it
    // gives the position to ask for. A node port may still end elsewhere, since its node has the
    // last word in set_pos.
    const double offset = is_sink() ? back_offset() : front_offset();
    set_pos(static_cast<float>(point.x() - offset), static_cast<float>(point.y()));
}

QSizeF GuiPort::text_size(const QString& text) const
{
    // Without a scene there is no scene font to measure with, so a fixed size stands in. That is
    // why _measured_name also remembers whether the port was in a scene.
    if (!scene())
        return QSizeF(50, 10);
    const QRect box = cached_text::bounding_rect(scene()->font(), text);
    return QSizeF(box.width(), box.height());
}

const GuiPort::MeasuredName& GuiPort::_measured_name() const
{
    const bool in_scene = scene() != nullptr;
    const QFont font = in_scene ? scene()->font() : QFont();
    std::string name = display_name();
    // The returned reference points into the cache and holds only until a later call measures
    // again.
    if (!_measured || name != _measured->name || in_scene != _measured->in_scene || font != _measured->font) {
        MeasuredName made;
        // Two widths are kept: the size of the full name, leading "_" included, goes into
        // boundingRect, while drawn_width covers the text actually painted and places the label.
        made.size = text_size(QString::fromStdString(name));
        made.drawn = drawn_name(name, made.overlined);
        made.drawn_width = text_size(made.drawn).width();
        // The name is moved away only after the lines above have read it.
        made.name = std::move(name);
        made.in_scene = in_scene;
        made.font = font;
        _measured = std::move(made);
    }
    return *_measured;
}

QPointF GuiPort::label_pos(const QString& name) const
{
    return _label_pos(text_size(name).width());
}

QPointF GuiPort::_label_pos(qreal text_width) const
{
    // The label starts at the end opposite the wire. On the left the text must finish there, so
    // its width is subtracted: a back offset of -8 and a text 30 wide give x = -38.
    double x = is_sink() ? front_offset() : back_offset();
    if (label_on_left())
        x -= text_width;
    return QPointF(x, 4.0);
}

QPolygon GuiPort::shape_polygon() const
{
    const float e = _half_length();
    const int h = _port_size / 2;
    // The outline is worked out for a port facing right and mirrored in x for one facing left.
    const auto at = [this](double x, double y) {
        const int truncated = static_cast<int>(x);
        return QPoint(_facing_right ? truncated : -truncated, static_cast<int>(y));
    };
    // With size 10 and half length 7 the corners are (-7,-5), (-7,5), (7,5), (12,0) and (7,-5); a
    // port with two tips gets (-12,0) after the first.
    QPolygon polygon;
    polygon << at(-e, -h);
    if (_has_two_tips())
        polygon << at(-e - h, 0);
    polygon << at(-e, h) << at(e, h) << at(e + h, 0) << at(e, -h);
    return polygon;
}

QRectF GuiPort::boundingRect() const
{
    if (is_dot()) {
        const double r = _dot_radius;
        return QRectF(-3 * r, -3 * r, 6 * r + 1, 6 * r);
    }
    // The rectangle has to take in the name as well as the body, since Qt uses it to decide what
    // to repaint.
    const QSizeF text = _name_size();
    const double s = _port_size;
    const double e = _half_length();
    const int h = _port_size / 2;
    const double height = std::max(text.height(), s) + 2 * _label_margin;
    // Two tips add the whole port size, one tip half of it. An input of size 10 with half length 7
    // and a name 30 wide is 5 + 14 + 30 + 3 + 12 = 64 wide.
    const double base = (_has_two_tips() ? s : h) + s * length_factor();
    const double width = base + text.width() + _label_pad + 2 * _label_gap;
    const int dir = direction();
    // The side facing away from the label needs only the gap, plus half the port size if a tip
    // points that way. The input of width 64, labelled on the right, starts at -(7 + 6) = -13 and
    // ends at 51.
    double left;
    if (!label_on_left())
        left = -(e + _label_gap) - (!_core_port || dir != 0 ? h : 0);
    else
        left = -(e + _label_gap + text.width() + _label_pad) - (!_core_port || dir != 1 ? h : 0);
    return QRectF(left, -height / 2, width, height);
}

void GuiPort::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // The facing is settled first because the body, the label and the value text below are all
    // placed by it.
    update_facing();
    // The value is read once, so the colour and the text show the same moment.
    const Value value = value_at(_current_time());
    const Look& look = _look();
    const QBrush value_brush(_model ? value_colour(value) : QColor("lightgrey"));
    if (is_dot()) {
        painter->setBrush(_hovered ? look.highlight_brush : value_brush);
        painter->setPen(_hovered ? look.highlight : look.normal);
        // Zoomed out, a dot is a pixel or two: a square shows it as well.
        const QRectF dot(-_dot_radius, -_dot_radius, 2 * _dot_radius, 2 * _dot_radius);
        if (detail_level::is_coarse(painter))
            painter->drawRect(dot);
        else
            painter->drawEllipse(dot);
        // A dot shows neither name nor value text.
        return;
    }
    _paint_body(painter, value_brush);
    _paint_name(painter);
    _paint_value(painter, value);
}

void GuiPort::_paint_name(QPainter* painter)
{
    const MeasuredName& measured = _measured_name();
    // Every font the painter is given is resolved anew: only an overlined
    // name pays for one.
    const QFont plain = painter->font();
    if (measured.overlined) {
        QFont name_font = plain;
        name_font.setOverline(true);
        painter->setFont(name_font);
    }
    painter->setPen(_look().normal);
    cached_text::draw(painter, _label_pos(measured.drawn_width), measured.drawn);
    // _paint_value takes the painter's font as its base, so an overline left behind would carry
    // over to the value and upset its font cache.
    if (measured.overlined)
        painter->setFont(plain);
}

void GuiPort::_paint_body(QPainter* painter, const QBrush& value_brush)
{
    const Look& look = _look();
    const QPolygon body = shape_polygon();
    // The grey outline lies one unit beside the body.
    if (!detail_level::is_coarse(painter)) {
        painter->setPen(look.outline);
        painter->setBrush(value_brush);
        painter->drawPolygon(body);
    }
    // Selection takes precedence over hovering and an open menu, so a selected port keeps its
    // colours under the mouse.
    if (is_selected()) {
        painter->setPen(look.selected);
        painter->setBrush(look.selected_brush);
    } else if (_hovered || is_menu_open()) {
        painter->setPen(look.highlight);
        painter->setBrush(look.highlight_brush);
    } else {
        painter->setPen(look.normal);
        painter->setBrush(value_brush);
    }
    painter->drawPolygon(body.translated(-1, -1));
}

void GuiPort::_paint_value(QPainter* painter, const Value& value)
{
    // The value's font and its metrics are made once per port size, font
    // and device: resolving them anew for each of thousands of ports costs
    // more than drawing the text, and zoomed out the text is not drawn at all.
    struct ValueFont {
        QFont base;
        int dpi = 0;
        int port_size = 0;
        QFont font;
        int ascent = 0;
        qreal height = 0;
    };
    static ValueFont made;
    const QFont saved = painter->font();
    const int dpi = painter->device()->logicalDpiY();
    // One entry serves all ports, so it is rebuilt whenever the port size, the device resolution
    // or the painter's font differs from the port painted before.
    if (made.port_size != _port_size || made.dpi != dpi || made.base != saved) {
        QFont font = saved;
        font.setPixelSize(std::max(1, _port_size - 3));
        // The font is set on the painter before measuring so that the metrics are those of the
        // painter's device; the former font is put back straight after.
        painter->setFont(font);
        made = {saved, dpi, _port_size, font, painter->fontMetrics().ascent(), QFontMetricsF(painter->font()).height()};
        painter->setFont(saved);
    }
    if (!cached_text::is_legible(painter, made.height))
        return;
    painter->setFont(made.font);
    const QString text = value_text(value);
    // Half the text width to the left centres the value; a left-facing arrow shifts it 2 more and
    // a single bit 1 more. A letter 7 wide starts at -3 - 1 = -4, or at -6 when facing left.
    const int x = -(cached_text::horizontal_advance(made.font, text) / 2) + (_facing_right ? 0 : -2)
                  - (value.width() == 1 ? 1 : 0);
    painter->setPen(_look().normal);
    cached_text::draw(painter, QPointF(x, made.ascent / 2 - 2.5), text);
    painter->setFont(saved);
}

void GuiPort::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    _hovered = true;
    setCursor(Qt::PointingHandCursor);
    // The tooltip contains the value at the displayed time, so it is written afresh each time the
    // mouse enters.
    tooltip_text();
    update();
}

void GuiPort::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    _hovered = false;
    setCursor(Qt::ArrowCursor);
    update();
}

void GuiPort::set_pos(QPointF point)
{
    // A port of the circuit stands where the layout file puts it back, as a
    // node does (GuiNode::move_to); a node's port stands where its node
    // places it.
    if (_node)
        _node->place_port(this, point);
    else
        setPos(stored_coordinate(point.x()), stored_coordinate(point.y()));
    // Qt reports only a change of place: a box made while the port stood
    // where it is asked to go would otherwise stay at the scene's origin.
    if (has_comment())
        get_comment()->place();
    // Sent on every call, even when the port ends up where it already stood.
    if (GuiCircuit* canvas = gui_circuit())
        emit canvas->layout_changed();
}

QVariant GuiPort::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // A port has no parent item: its position is its scene position.
    if (change == ItemPositionHasChanged && _placed_slot >= 0)
        _placed_ports.move(_placed_slot, pos());
    if (change == ItemPositionHasChanged && has_comment())
        get_comment()->place();
    return CommentableGuiElement::itemChange(change, value);
}

QPointF GuiPort::align_to_ports(const QPointF& point) const
{
    // x and y are snapped separately, often to different ports. From (100, 50), a port at (104,
    // 200) supplies x and one at (300, 47) supplies y, giving (104, 47). An axis with no match
    // keeps its coordinate.
    QPointF aligned = point;
    double best_dy = align_range;
    double best_dx = align_range;
    // Of ports equally near, the one first in address order wins, as it
    // always has.
    const GuiPort* x_from = nullptr;
    const GuiPort* y_from = nullptr;
    for (std::size_t i = 0; i < _placed_ports.size(); ++i) {
        const QPointF& at = _placed_ports.point(i);
        const double dx = std::abs(at.x() - point.x());
        const double dy = std::abs(at.y() - point.y());
        // Another port matters only if it is within reach on at least one axis, so the rest are
        // dropped before their item is looked up.
        if (dx > align_reach && dy > align_reach)
            continue;
        const GuiPort* other = _placed_ports.item(i);
        // The port's own stored place would otherwise hold it back during small moves.
        if (other == this)
            continue;
        // Among ports within reach in x, the one closest in y wins, and it must be nearer than
        // align_range. The test for y below mirrors this.
        if (dx <= align_reach && (dy < best_dy || (dy == best_dy && x_from && other < x_from))) {
            best_dy = dy;
            x_from = other;
            aligned.setX(at.x());
        }
        if (dy <= align_reach && (dx < best_dx || (dx == best_dx && y_from && other < y_from))) {
            best_dx = dx;
            y_from = other;
            aligned.setY(at.y());
        }
    }
    return aligned;
}

std::string GuiPort::path_name() const
{
    return _node ? _node->instance_name() + "." + display_name() : display_name();
}

LaidOutCircuit* GuiPort::owning_circuit() const
{
    // A node port belongs to the circuit the node stands for, a circuit-level port to the circuit
    // being shown. Either may be null, which owning_parent passes on.
    if (_node)
        return _node->as_laid_out_circuit();
    return _model ? _model->get_current_circuit() : nullptr;
}

LaidOutCircuit* GuiPort::owning_parent() const
{
    LaidOutCircuit* circuit = owning_circuit();
    return circuit ? circuit->get_parent_circuit() : nullptr;
}

Dict& GuiPort::_own_record(Port& port) const
{
    // Creates the record when it is missing, so code that must know whether one existed has to ask
    // before calling this.
    return port.get_or_add_dict(_node ? "node_layout" : "circuit_layout");
}

void GuiPort::init_layout(Port* port)
{
    if (!port)
        return;
    // A core port gets both records whichever kind of item is built for it, so each view finds one
    // of its own.
    for (const char* key : {"node_layout", "circuit_layout"}) {
        Dict& record = port->get_or_add_dict(key);
        record.set_string("name", display_name());
        // "x" alone decides whether the record has a place; an existing place is left untouched
        // and only the name is refreshed.
        if (!record.has_double("x")) {
            record.set_double("x", 0);
            record.set_double("y", 0);
            record.set_double("component_side", unplaced_side);
        }
    }
}

void GuiPort::store_layout()
{
    if (!_core_port)
        return;
    // Place and side go only into this item's own record; the other view's place stays as it was.
    Dict& own = _own_record(*_core_port);
    const QPointF at = scenePos();
    own.set_double("x", stored_coordinate(at.x()));
    own.set_double("y", stored_coordinate(at.y()));
    own.set_double("component_side", _component_side);
    if (!_node) {
        // Without a box the record says so, rather than keep an old box's place.
        own.remove_dict("comment");
        Dict& comment = own.add_dict("comment");
        if (has_comment())
            get_comment()->store_layout(&comment);
    }
    // The name and the id are common to both views, so they are written to both records.
    for (const char* key : {"node_layout", "circuit_layout"}) {
        Dict& record = _core_port->get_or_add_dict(key);
        record.set_string("name", get_name());
        record.set_string("pid", _core_port->id());
    }
}

void GuiPort::load_layout()
{
    if (!_core_port || !_core_port->has_dict(_node ? "node_layout" : "circuit_layout"))
        return;
    Dict& record = _own_record(*_core_port);
    // All three numbers are read before anything on the port changes, so a missing key throws
    // while the port is still as it was.
    const double x = sane_coordinate(record.get_double("x"));
    const double stored_side = record.get_double("component_side");
    const double y = sane_coordinate(record.get_double("y"));
    if (record.has_dict("comment") && has_comment())
        get_comment()->load_layout(&record.get_dict("comment"));
    // The id is taken over even when the record turns out below to name no place.
    if (record.has_string("pid"))
        _core_port->set_id(record.get_string("pid"));

    // A record that names no place: the marker, or the origin that files
    // written before the marker leave in such a record.
    const int side = static_cast<int>(std::clamp(std::isfinite(stored_side) ? stored_side : 0.0, 0.0, 2.0));
    // Clamping first keeps the conversion to int defined: 7.9 becomes 2, -1 becomes 0, and a
    // non-finite side counts as 0. Both coordinates must be zero to count as unplaced, so (0, 5)
    // is a real place.
    if (side == unplaced_side || (x == 0.0 && y == 0.0)) {
        // A node port is marked as unplaced; a circuit-level port keeps the side and position it
        // has.
        if (_node)
            _component_side = unplaced_side;
        return;
    }
    _component_side = side;
    set_pos(static_cast<float>(x), static_cast<float>(y));
}

void GuiPort::set_symbol_pin(int on)
{
    // boundingRect depends on the display mode, so Qt must be told before the mode changes, while
    // it can still obtain the old rectangle.
    prepareGeometryChange();
    set_display_mode(on ? 1 : 0);
    update_facing();
    update();
}

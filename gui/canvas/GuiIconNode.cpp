/*
 * Draws a component as a symbol and keeps its port items on the symbol's pins, or hands the work
 * to GuiNode while symbol mode is off. The shape is looked up by kind whenever it is needed, and
 * pins are matched to port items by name. Geometry is stored unflipped: painting and port
 * placement pass x through the same mirroring, so both must use it to stay together. Whatever
 * moves the ports ends by updating their wires.
 */
#include "canvas/GuiIconNode.h"

#include "document/UndoScope.h"
#include "canvas/CachedText.h"
#include "canvas/DetailLevel.h"
#include "canvas/GuiPort.h"

#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

const QColor symbol_text_colour("#010101");

// Maps x to twice the centre minus x: about a centre of 24, a point at 10 lands at 38.
QPainterPath mirrored(const QPainterPath& path, bool flipped, double centre)
{
    if (!flipped)
        return path;
    return QTransform(-1, 0, 0, 1, 2 * centre, 0).map(path);
}

}

GuiIconNode::GuiIconNode(GuiCircuit* gui_circuit, Component* component, SymbolKind kind, bool show_name)
    : GuiNode(gui_circuit, component), _kind(kind), _show_name(show_name)
{
    // Built before the pins are placed, because _put_pins_on_symbol looks the shape up again and
    // reads its built pins.
    if (SymbolShape* shape = symbol_shape_exists(kind) ? &symbol_shape_lookup(kind) : nullptr)
        shape->build(symbol_size);
    _put_pins_on_symbol();
}

const SymbolShape* GuiIconNode::_shape() const
{
    return symbol_shape_exists(_kind) ? &symbol_shape_lookup(_kind) : nullptr;
}

// A pin without points counts as no pin, so callers may take the first point of the result
// unchecked.
const SymbolPin* GuiIconNode::_pin_of(const GuiPort* item) const
{
    const SymbolShape* shape = _shape();
    if (!shape)
        return nullptr;
    for (const SymbolPin& pin : shape->built_pins)
        if (pin.name == item->display_name() && !pin.points.empty())
            return &pin;
    return nullptr;
}

void GuiIconNode::_put_pins_on_symbol()
{
    const SymbolShape* shape = _shape();
    if (!shape)
        return;
    for (const SymbolPin& pin : shape->built_pins) {
        GuiPort* item = find_port(pin.name);
        if (!item || pin.points.empty())
            continue;
        item->set_symbol_pin(1);
        // A port stands on the first point of its pin. The scene position goes straight to setPos,
        // which is right as long as port items have no parent item.
        item->setPos(mapToScene(QPointF(mirror_x(pin.points.front().x()), pin.points.front().y())));
    }
}

double GuiIconNode::mirror_x(double x) const
{
    const SymbolShape* shape = _shape();
    if (!is_flipped() || !shape)
        return x;
    return 2 * shape->centre_x() - x;
}

void GuiIconNode::set_symbol_mode(bool on)
{
    if (on == _symbol_mode)
        return;
    // Must precede the change of mode, since boundingRect answers differently in the two modes.
    prepareGeometryChange();
    _symbol_mode = on;
    if (on) {
        _put_pins_on_symbol();
    } else {
        // Laid out afresh as a new box would be, so no two ports share a spot.
        for (GuiPort* item : port_items())
            item->set_symbol_pin(0);
        lay_out_ports_as_new_box();
    }
    update_port_wires();
    update();
}

QPointF GuiIconNode::get_pos() const
{
    if (!_symbol_mode)
        return GuiNode::get_pos();
    // With a symbol size of 16 this is the item point (24, 16), unaffected by flipping.
    return mapToScene(QPointF(3 * symbol_size / 2, symbol_size));
}

QRectF GuiIconNode::boundingRect() const
{
    const SymbolShape* shape = _shape();
    if (!_symbol_mode || !shape)
        return _symbol_mode ? QRectF() : GuiNode::boundingRect();
    return shape->extent_rect();
}

QPointF GuiIconNode::name_label_pos() const
{
    return _symbol_mode ? QPointF(15, 3) : GuiNode::name_label_pos();
}

void GuiIconNode::place_port(GuiPort* item, const QPointF& scene_point)
{
    if (!_symbol_mode) {
        GuiNode::place_port(item, scene_point);
        return;
    }
    // In symbol mode the requested point is ignored: the port goes back to its pin, and a port
    // without a pin stays where it is.
    if (const SymbolPin* pin = _pin_of(item))
        item->setPos(mapToScene(QPointF(mirror_x(pin->points.front().x()), pin->points.front().y())));
}

void GuiIconNode::flip_horizontal()
{
    UndoScope scope(document(), "Flip horizontal");
    if (scope.is_refused())
        return;
    const SymbolShape* shape = _shape();
    const double node_x = scenePos().x();
    const double centre = shape ? shape->centre_x() : 0;
    // Each port is mirrored about the symbol's centre line in scene coordinates. With the node at
    // 100 and the centre at 24, a port at 116 moves to 132. Without a shape the mirror line is the
    // node's own x.
    for (GuiPort* item : port_items())
        item->setPos(node_x + (2 * centre - (item->scenePos().x() - node_x)), item->scenePos().y());
    GuiNode::flip_horizontal();
    // Facing is updated only after the node itself has been flipped, and the wires follow once
    // ports are settled.
    for (GuiPort* item : port_items())
        item->update_facing();
    update_port_wires();
}

void GuiIconNode::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (!_symbol_mode) {
        GuiNode::mouseDoubleClickEvent(event);
        return;
    }
    start_rename_unless_read_only();
}

void GuiIconNode::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    if (!_symbol_mode) {
        GuiNode::paint(painter, option, widget);
        return;
    }
    if (const SymbolShape* shape = _shape())
        _paint_symbol(painter, *shape);
    if (!_show_name)
        return;
    const QString name = QString::fromStdString(instance_name());
    const int w = cached_text::bounding_rect(painter->font(), name, painter->device()).width();
    const int h = painter->fontMetrics().height();
    // The name is centred on item x 26, mirrored when flipped. Unflipped and 20 wide, it starts at
    // 15; rounding down keeps the text on whole units.
    const double x = mirror_x(3.25 * symbol_size / 2);
    painter->setPen(symbol_text_colour);
    cached_text::draw(painter, QPointF(std::floor(x - w / 2.0 - 1), std::floor(symbol_size + h / 2.0 - 4)), name);
}

void GuiIconNode::_paint_symbol(QPainter* painter, const SymbolShape& shape)
{
    const bool flipped = is_flipped();
    const double centre = shape.centre_x();
    const QPainterPath outline = mirrored(shape.outline_path, flipped, centre);

    // The shadow, one unit down and right, melts into the outline when
    // zoomed out.
    if (!detail_level::is_coarse(painter)) {
        set_fill_brush(painter);
        painter->setPen(QPen(QColor("#D0D0D0"), 2));
        painter->drawPath(outline.translated(1, 1));
        painter->setPen(QPen(QColor("#D0D0D0"), 1));
        for (const SymbolCircle& circle : shape.built_circles)
            painter->drawEllipse(
                QRectF(mirror_x(circle.x) + 1 - circle.r, circle.y + 1 - circle.r, 2 * circle.r, 2 * circle.r));
    }

    painter->setBrush(Qt::transparent);
    painter->setPen(QPen(QColor("#808080"), 2));
    // Pins go first, so the filled outline drawn afterwards covers any part of them that reaches
    // inside the body.
    for (const SymbolPin& pin : shape.built_pins) {
        QPolygonF line;
        for (const QPointF& point : pin.points)
            line << QPointF(mirror_x(point.x()), point.y());
        painter->drawPolyline(line);
    }

    set_fill_brush(painter);
    const QPen frame(is_selected() ? QColor("#FF0000") : QColor("#707070"), 2);
    painter->setPen(frame);
    painter->drawPath(outline);
    for (const SymbolCircle& circle : shape.built_circles)
        painter->drawEllipse(QRectF(mirror_x(circle.x) - circle.r, circle.y - circle.r, 2 * circle.r, 2 * circle.r));
    // The inner strokes need a transparent brush, or drawPath would fill the areas they enclose.
    painter->setBrush(Qt::transparent);
    painter->drawPath(mirrored(shape.strokes_path, flipped, centre));

    painter->setPen(symbol_text_colour);
    for (const SymbolText& text : shape.built_texts) {
        QFont font = painter->font();
        font.setPointSize(static_cast<int>(text.size));
        font.setOverline(text.overline);
        painter->setFont(font);
        const QString caption = QString::fromStdString(text.text);
        // Text moves with the flip but is not itself mirrored, so its right edge becomes the left
        // one: about a centre of 24, a caption at 10 that is 8 wide starts at 30. The width is
        // measured after the font is set.
        const double x = flipped ? 2 * centre - text.x - painter->fontMetrics().boundingRect(caption).width() : text.x;
        cached_text::draw(painter, QPoint(static_cast<int>(x), static_cast<int>(text.y + text.size / 2)), caption);
    }
}

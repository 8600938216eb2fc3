#pragma once

#include "canvas/GuiNode.h"
#include "canvas/SymbolShape.h"

// A component drawn as the schematic symbol of its kind, with its port items
// as dots on the symbol's pins. It can be mirrored left to right, and turned
// into a plain box and back (a demultiplexer whose ports become buses).
class GuiIconNode : public GuiNode {
    Q_OBJECT

public:
    static constexpr double symbol_size = 16.0;

    GuiIconNode(GuiCircuit* gui_circuit, Component* component, SymbolKind kind, bool show_name);

    SymbolKind kind() const { return _kind; }
    bool shows_name() const { return _show_name; }
    bool is_symbol_mode() const { return _symbol_mode; }
    void set_symbol_mode(bool on);
    // The x of an item point as drawn: mirrored about the symbol's centre
    // line when the node is flipped.
    double mirror_x(double x) const;

    QPointF get_pos() const override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void place_port(GuiPort* item, const QPointF& scene_point) override;
    QPointF name_label_pos() const override;
    void flip_horizontal() override;

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    const SymbolShape* _shape() const;
    const SymbolPin* _pin_of(const GuiPort* item) const;
    void _put_pins_on_symbol();
    void _paint_symbol(QPainter* painter, const SymbolShape& shape);

    SymbolKind _kind;
    bool _show_name;
    bool _symbol_mode = true;
};

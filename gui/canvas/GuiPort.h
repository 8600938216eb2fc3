#pragma once

#include "Circuit/NetSide.h"
#include "Value.h"
#include "canvas/CommentableGuiElement.h"
#include "canvas/ConnectionTarget.h"
#include "canvas/PlacedItems.h"
#include "document/NodeLayout.h"

#include <QBrush>
#include <QCursor>
#include <QFont>
#include <QPen>
#include <QPolygon>

#include <optional>
#include <set>
#include <string>
#include <vector>

class CoreModel;
class Dict;
class GuiCircuit;
class GuiNet;
class GuiNetSegment;
class GuiNode;
class LaidOutCircuit;
class Net;
class Port;
class RenameTextItem;

// The canvas item of one core port: an arrow on the edge of its node's box
// (a node port) or free on the canvas as one of the shown circuit's own ports
// (a circuit-level port). It shows the port's value at the displayed time and
// its name, and keeps its place in the port's Dict as the records
// "node_layout" and "circuit_layout".
class GuiPort : public CommentableGuiElement, public ConnectionTarget {
    Q_OBJECT

public:
    // A record that only `init_layout` wrote carries this side.
    static constexpr int unplaced_side = NodeLayout::unplaced_port_side;
    // Nodes take the z values from 0 up as they are touched; circuit-level
    // ports stand above them all, wires below them all
    // (GuiNetSegment::wire_z).
    static constexpr double circuit_port_z = 1e6;

    GuiPort(GuiNode* node, GuiCircuit* gui_circuit, Port* port, int side, int size);
    ~GuiPort() override;

    // Every live port item, in address order.
    static const std::set<GuiPort*>& all_ports() { return _all_ports; }
    static int last_wire_right() { return _last_wire_right; }

    QPointF get_pos() const override { return scenePos(); }
    // A node port slides along its node's edge (GuiNode::place_port); a
    // circuit-level port goes to the point. Its wire is left to the caller:
    // a wire being drawn or loaded places its ports itself.
    void set_pos(QPointF point) override;
    void set_pos(float x, float y) { set_pos(QPointF(x, y)); }

    virtual std::string display_name() const;
    virtual std::string get_name() const { return display_name(); }
    virtual void store_layout();
    // Throws Error when the record lacks "x", "component_side" or "y".
    virtual void load_layout();
    virtual void tooltip_text();
    virtual Value value_at(int time) const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    Port* port() const { return _core_port; }
    void set_port(Port* port) { _core_port = port; }
    // 0 Input, 1 Output, 2 Inout; 2 without a core port.
    int direction() const;
    GuiNode* get_node() const { return _node; }
    int get_component_side() const { return _component_side; }
    void set_component_side(int side) { _component_side = side; }
    int get_size() const { return _port_size; }
    bool is_hovered() const { return _hovered; }
    void set_connect_highlight(bool on) override { set_hovered(on); }
    void set_hovered(bool hovered);
    void set_display_mode(int mode) { _display_mode = mode; }
    // 1: the item stands on a pin of its node's symbol, drawn as a dot that
    // never leaves the pin; 0: an arrow on the box edge again.
    void set_symbol_pin(int on);
    bool is_dot() const { return _display_mode == 1; }
    bool is_facing_right() const { return _facing_right; }

    // The core port's net on that side; none without a core port.
    virtual Net* net(NetSide side) const;
    // Where the item stands among the others while no wire of its net is
    // hovered: a node port just above its node, a circuit-level port above
    // every node, so that no box ever hides it.
    double natural_z() const;
    // The wire segment that ends on the port; it lies below the port and
    // every box (GuiNetSegment::wire_z).
    void set_segment(GuiNetSegment* segment);
    GuiNetSegment* get_segment() const { return _segment; }
    // The attached segment follows the port's present place.
    void update_segment();
    GuiNet* gui_net() const;
    // Takes the port and its branch out of its net item; a net item left
    // without ports is deleted.
    void leave_gui_net();

    // 1 where wires attach at the back of the arrow, 0 at its front.
    int is_sink() const;
    int wire_on_right() const;
    void update_facing();
    int label_on_left() const;
    float length_factor() const;
    double front_offset() const;
    double back_offset() const;
    QPointF front_point() const;
    QPointF back_point() const;
    QPointF wire_point() const;
    void place_wire_point_at(const QPointF& point);
    // Item coordinates of the name's baseline start; `name` is the text as
    // drawn (a leading "_" already dropped).
    QPointF label_pos(const QString& name) const;
    QSizeF text_size(const QString& text) const;
    QPolygon shape_polygon() const;
    // The point with x and y each snapped to a port item nearby.
    QPointF align_to_ports(const QPointF& point) const;

    // "instance.port" for a node port, the bare name at circuit level.
    std::string path_name() const;
    LaidOutCircuit* owning_circuit() const;
    LaidOutCircuit* owning_parent() const;

    // The signal analyzer gets a trace of this port, then of every other
    // selected circuit-level port; selected ports of nodes are left out.
    void add_to_signal_analyzer();
    // This port, then every other selected one (circuit level or on a node),
    // becomes a signal column of the test sequence under its path from the
    // root circuit: an input at the front, or an output behind the others.
    void add_to_test_sequence(bool as_output);
    // The same ports become static ports of the test sequence, each on top.
    void add_as_static_port();

    // Takes the port off its net on its own side, asking first whether the
    // other selected ports go too when `ask` is set; one undoable edit.
    virtual void disconnect(bool ask);
    bool other_ports_selected() const;
    // Takes the item off its net on its own side, inside the caller's edit;
    // nets left with fewer than two ports go.
    void _disconnect_one(GuiPort* item);
    // Puts the port on the chosen net, on its own side, and a new stub 50 px
    // out from its wire point bound to that net and wired to the port, as
    // the one edit "Connect With Stub"; none chosen changes nothing. A net
    // that refuses the port is told in a box and gets no stub.
    void connect_with_stub(Net* chosen);
    // The port of the same name on every other node of this node's type gets
    // the flag. Throws Error when such a node lacks the port, except for the
    // Join and Split parts, whose ports follow their parameters.
    void select_in_all_instances(bool selected);

    // A circuit-level port of a writable shown circuit, or a port of a
    // writable sub-circuit node; a port of a plain part never.
    bool is_renamable() const;
    // Opens the in-place editor on the name; a typed name is made unique in
    // the circuit that owns the port and reaches the sibling instances and
    // the declaration of a sub-circuit.
    virtual void start_rename();
    // The menu's "Delete": the port leaves the shown circuit, or a
    // sub-circuit's port every instance of its type and the declaration;
    // one undoable edit.
    void delete_item();

    // Creates both records when missing; a record without a place gets the
    // unplaced marker.
    void init_layout(Port* port);

    // The value as the arrow shows it: one bit by its letter, a defined bus
    // in hexadecimal with one digit per four bits, an undefined bus in groups
    // of four from the most significant end, each a digit where it can be.
    static QString value_text(const Value& value);
    // The name as drawn: a leading "_" (active low) is dropped and overlined.
    static QString drawn_name(const std::string& name, bool& overlined);

public slots:
    void rename(const QString& new_name, RenameTextItem* item);
    void rename_abort(RenameTextItem* item);
    void rename_cleanup(RenameTextItem* item);

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    // A left drag moves the port, snapped to its neighbours, its wire and,
    // with Shift, the grid; a press and release in place toggles it
    // (GuiPortEditing.cpp).
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    // An attached comment box keeps its offset from the port.
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

    // The pens and brushes every port draws with, held once: a large circuit
    // has tens of thousands of ports.
    struct Look {
        QPen normal{Qt::black};
        QPen highlight{Qt::blue};
        QPen selected{Qt::red};
        QPen outline{QColor("darkgray")};
        QBrush highlight_brush{QColor("lightblue")};
        QBrush selected_brush{QColor("lightgreen")};
    };
    static const Look& _look();

    int _current_time() const;
    // Half the body's straight length: one port-font character per started
    // group of four bits of the shown value.
    float _half_length() const;
    void _paint_name(QPainter* painter);
    void _paint_value(QPainter* painter, const Value& value);

private:
    // The value's bit count in hexadecimal digits, at the displayed time.
    int _digit_count() const;
    // The shown name as measured and drawn: worked out again only when the
    // name, the scene or its font changed since, not on every paint.
    struct MeasuredName {
        std::string name;
        bool in_scene = false;
        QFont font;
        QSizeF size;
        QString drawn;
        bool overlined = false;
        qreal drawn_width = 0;
    };
    const MeasuredName& _measured_name() const;
    QSizeF _name_size() const { return _measured_name().size; }
    QPointF _label_pos(qreal text_width) const;
    int _sign() const { return _facing_right ? 1 : -1; }
    bool _has_two_tips() const;
    Dict& _own_record(Port& port) const;
    void _paint_body(QPainter* painter, const QBrush& value_brush);
    // Where a drag to the candidate point puts the port: aligned to other
    // ports and to its wire unless Ctrl is held or more is selected, then on
    // the grid with Shift.
    QPointF _snapped_drag_point(QPointF candidate) const;
    // The net of the shown circuit that the port is on: outside for a node
    // port, inside for a circuit-level one.
    NetSide _own_side() const { return _node ? NetSide::Outside : NetSide::Inside; }
    void _disconnect_selected();
    // This item's core port first, then those of the other selected items
    // with another core port: circuit-level ones, and with `node_ports` also
    // those of every node.
    std::vector<Port*> _ports_to_add(bool node_ports) const;
    // Takes the name, or flashes why the circuit file could not hold it.
    void _rename_to(const std::string& name);
    void _apply_name(const std::string& name);

    static std::set<GuiPort*> _all_ports;
    static PlacedItems<GuiPort> _placed_ports;
    static int _last_wire_right;

    int _component_side;
    Port* _core_port;
    float _char_factor = 1.0F;
    int _port_size;
    GuiNode* _node;
    GuiNetSegment* _segment = nullptr;
    bool _hovered = false;
    bool _facing_right = true;
    int _display_mode = 0;
    // 0 idle, 2 while a "Move Port" edit is open.
    int _move_state = 0;
    QCursor _saved_cursor;
    CoreModel* _model;
    double _dot_radius = 2.0;
    int _label_gap = 6;
    int _label_margin = 1;
    int _label_pad = 3;
    int _placed_slot = -1;
    mutable std::optional<MeasuredName> _measured;
};

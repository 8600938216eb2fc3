#pragma once

#include "canvas/CommentableGuiElement.h"

#include <QJsonObject>
#include <QRect>

#include <list>
#include <map>
#include <set>
#include <string>

class Component;
class GuiApp;
class GuiPort;
class LaidOutCircuit;
class Port;

// The canvas item of a component instance: a box with the instance name, its
// inputs down the left edge and its outputs down the right one. The port items
// are separate scene items that every move of the node carries along.
//
// Its node record (position, box, flip, attached comment, and each port's own
// record) lives in the component's Dict, so the layout file, the clipboard and
// the propagation of sub-circuit edits convert it without any item on a canvas.
class GuiNode : public CommentableGuiElement {
    Q_OBJECT

public:
    static constexpr int default_first_port_offset = 30;
    // Below the taller name row of a sub-circuit from another file.
    static constexpr int imported_first_port_offset = 50;
    static constexpr int min_box_side = 20;

    GuiNode(GuiApp* app, Component* component);
    ~GuiNode() override;

    // Every node alive, in construction order.
    static const std::list<GuiNode*>& all_nodes() { return _all_nodes; }

    // {"node": the component's "layout" -> "node" record with "ports": one
    // object per port, in port order}; a sub-circuit declared inside its
    // parent's file adds its whole layout under "circuit". Missing records are
    // created empty on the way.
    static QJsonObject layout_to_json(Component& component);
    // The inverse. Port records are matched by exact name; an unknown one is
    // traced and skipped. With `load_sub_circuit`, a laid-out sub-circuit also
    // loads its own layout: the embedded one when it is declared in its
    // parent's file, else its layout file.
    static void apply_layout_json(const QJsonObject& object, Component& component, bool load_sub_circuit);

    // The box's top-left corner in the scene.
    QPointF get_pos() const override { return scenePos(); }
    void set_pos(QPointF point) override;
    // The node and every port item by the same offset.
    void move_to(const QPointF& point);
    // Every port's wire follows the port's present place.
    void update_port_wires();
    void move_port_items_to_follow(const QPointF& new_position);
    void set_z(int z);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    virtual QPointF name_label_pos() const { return QPointF(0, 0); }
    virtual void flip_horizontal();

    Component* get_component() const { return _component; }
    const std::string& instance_name() const;
    const std::string& type_name() const;
    bool is_circuit() const;
    LaidOutCircuit* as_laid_out_circuit() const;
    const std::set<GuiPort*>& port_items() const { return _port_items; }
    GuiPort* find_port(const std::string& name) const;
    const QRect& box() const { return _box; }
    bool is_flipped() const { return _flipped; }
    int first_port_offset() const { return _first_port_offset; }
    int left_end() const { return _left_end; }
    int right_end() const { return _right_end; }
    int min_width() const { return _min_width; }

    void _add_port_item(GuiPort* item);
    void _create_port_item(Port* port);
    // Puts the item on the edge of the half of the box the point lies in,
    // kept between the first port's row and the bottom of the box.
    virtual void place_port(GuiPort* item, const QPointF& scene_point);
    void align_port_columns();
    void recompute_port_extents();
    void resize_to(float width, float height);
    void update_bounds();
    void compute_min_width();

    void store_layout();
    // Throws Error on a port record that cannot be applied.
    virtual void load_layout();
    // Ports that have no stored place go to the end of their column.
    void place_unplaced_ports();

    void remove_port_item(GuiPort* item);
    void remove_all_port_items();
    void renew_port_ids();

signals:
    void removed_from_gui(GuiNode* node);

protected:
    // An attached comment box keeps its offset from the node.
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void _set_side(GuiPort* item, int side);
    int _item_height(const GuiPort* item) const;

    static std::list<GuiNode*> _all_nodes;

    std::set<GuiPort*> _port_items;
    Component* _component;
    QRect _box{0, 0, 100, 100};
    QRectF _bounds;
    int _min_width = 0;
    int _left_end;
    int _right_end;
    std::map<GuiPort*, int> _port_sides;
    int _first_port_offset = default_first_port_offset;
    int _name_row_height = 15;
    bool _flipped = false;
    std::list<GuiNode*>::iterator _list_entry;
};

#pragma once

#include "canvas/CommentableGuiElement.h"
#include "document/NodeLayout.h"

#include <QCursor>
#include <QJsonObject>
#include <QRect>

#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Component;
class GuiPort;
class LaidOutCircuit;
class ParaMap;
class Port;
class RenameTextItem;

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
    static constexpr int default_box_side = NodeLayout::default_box_side;

    GuiNode(GuiCircuit* gui_circuit, Component* component);
    ~GuiNode() override;

    // Every node alive, in construction order.
    static const std::list<GuiNode*>& all_nodes() { return _all_nodes; }

    // The box's top-left corner in the scene.
    QPointF get_pos() const override { return scenePos(); }
    void set_pos(QPointF point) override;
    // The node and every port item by the same offset, to the point as the
    // layout file keeps it (in single precision).
    void move_to(const QPointF& point);
    // Every port's wire follows the port's present place.
    void update_port_wires();
    // The port items by the node's coming move, and with them the pieces of
    // the wires that run between two of its own pins; the pieces at the
    // pins follow their pins with `update_port_wires`.
    void move_port_items_to_follow(const QPointF& new_position);
    void set_z(int z);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // Selected wins over hovered (or its menu open) over the plain fill.
    void set_fill_brush(QPainter* painter) const;
    void update_tool_tip();
    // For a sub-circuit with a file of its own, the file's name, "*" when
    // unsaved and " &" when read-only; empty for any other node.
    QString file_line() const;
    virtual QPointF name_label_pos() const { return QPointF(0, 0); }
    virtual void flip_horizontal();

    // The folder of the type's datasheets: the first entry of the datasheet
    // folder that holds one named after the type. Empty without one, also
    // when the folder cannot be found or the type name would lead out of it.
    // The answer is kept per type name for the life of the process.
    QString datasheet_path() const;
    bool has_datasheet() const;
    // A single datasheet opens directly; several are offered in a menu at
    // the screen point.
    void _show_datasheet_menu(const QPoint& screen_point);
    // Forgets every kept answer (the datasheet folder changed).
    static void forget_datasheets();

    void start_rename();
    // The rename, or the scene message that the circuit is read-only.
    void start_rename_unless_read_only();
    void enter_sub_circuit();

    // The context menu's actions (GuiNodeMenu.cpp).
    // Edits a copy of the parameters; an accepted copy goes to
    // `_apply_parameters`.
    void edit_parameters(LaidOutCircuit* circuit);
    // The undoable "Edit parameters": the part is replaced by one with these
    // parameters. A part that cannot be made is reported in "Parameter Edit
    // Error" and the old one stays.
    void _apply_parameters(LaidOutCircuit* circuit, const ParaMap& parameters);
    // A fresh part of the same type with the parameters takes the old one's
    // name, connections (by port name), drawing and comment; port items of
    // surviving names keep their places. Throws Error when the part cannot be
    // made, with nothing changed.
    void replace_component(LaidOutCircuit* circuit, const ParaMap& parameters);
    void sync_port_items(Component* old_component, Component* new_component);
    // A sub-circuit declared in its parent's file, to a circuit file and
    // layout file of its own; nothing for other parts (can_export_circuit).
    void export_circuit();
    // The signals the last run left in the node's ports, as a test sequence.
    void export_test_sequence();
    void open_memory_viewer(bool read_only);
    // Read-only unless the shown circuit can be edited.
    void open_logic_editor();
    // The lock of a sub-circuit and of every instance of its type in the
    // shown circuit. No edit: the lock is the user's view, not the design.
    void set_sub_circuit_locked(bool locked);

    bool is_hovered() const { return _hovered; }
    // 0 none, 1 resizing, 2 moving.
    int drag_mode() const { return _drag_mode; }
    int name_row_height() const { return _name_row_height; }
    bool on_resize_grip(const QPointF& point) const;
    QRect type_name_area() const;

    void _drag_move(const QPointF& mouse_scene_point);
    void _drag_resize(const QPointF& offset);
    // Inputs down the left edge, outputs down the right one, in port order,
    // from the first port row: the layout of a fresh box.
    void lay_out_ports_as_new_box();

public slots:
    void rename(const QString& new_name, RenameTextItem* item);
    void rename_abort(RenameTextItem* item);
    void rename_cleanup(RenameTextItem* item);

    Component* get_component() const { return _component; }
    const std::string& instance_name() const;
    const std::string& type_name() const;
    bool is_circuit() const;
    LaidOutCircuit* as_laid_out_circuit() const;
    // A sub-circuit declared in its parent's file, which `export_circuit`
    // writes to files of its own; one that has its own file already is not.
    bool can_export_circuit() const;
    const std::set<GuiPort*>& port_items() const { return _port_items; }
    GuiPort* find_port(const std::string& name) const;
    const QRect& box() const { return _box; }
    bool is_flipped() const { return _flipped; }
    int first_port_offset() const { return _first_port_offset; }
    int left_end() const { return _left_end; }
    int right_end() const { return _right_end; }
    // Wide enough for both names in the name row and the widest port.
    int min_width() const;

    void _add_port_item(GuiPort* item);
    void _create_port_item(Port* port);
    // Puts the item on the edge of the half of the box the point lies in,
    // kept between the first port's row and the bottom of the box.
    virtual void place_port(GuiPort* item, const QPointF& scene_point);
    void align_port_columns();
    void recompute_port_extents();
    void resize_to(float width, float height);
    void update_bounds();

    void store_layout();
    // Throws Error on a port record that cannot be applied.
    virtual void load_layout();
    // Ports that have no stored place go to the end of their column.
    void place_unplaced_ports();

    void remove_port_item(GuiPort* item);
    void remove_all_port_items();
    // Each selected port leaves this sub-circuit's type (every instance on
    // the canvas and the declaration).
    void remove_selected_port_items();
    void renew_port_ids();

signals:
    void removed_from_gui(GuiNode* node);

protected:
    // An attached comment box keeps its offset from the node.
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    void _place_in_column(GuiPort* item);
    // The component's ports in the order its columns list them.
    std::vector<Port*> _ports_in_column_order() const;
    void _paint_box(QPainter* painter);
    void _paint_name_row(QPainter* painter);
    bool _shown_circuit_read_only() const;
    // The save path the user chose for an export, or empty when cancelled.
    // The dialog proposes a new file of that name beside the shown circuit's
    // file, never that file itself.
    QString _ask_export_path(const QString& caption, const QString& filter, const std::string& file_name) const;
    // Sets the name, telling why when the circuit file could not hold it or
    // the part refuses it; the old name stays then.
    void _apply_name(const std::string& name);
    void _set_side(GuiPort* item, int side);
    void _carry_wires_between_own_pins(QPointF offset);
    int _item_height(const GuiPort* item) const;
    // Whether the circuit is declared in its parent's file. The answer asks
    // the part-type table, too dear for every paint of thousands of boxes:
    // it is kept until the type or the parent changes or the circuit gets a
    // file of its own.
    bool _is_local_sub_circuit(const LaidOutCircuit& circuit) const;

    static std::list<GuiNode*> _all_nodes;

    std::set<GuiPort*> _port_items;
    Component* _component;
    QRect _box{0, 0, default_box_side, default_box_side};
    QRectF _bounds;
    int _left_end;
    int _right_end;
    std::map<GuiPort*, int> _port_sides;
    int _first_port_offset = default_first_port_offset;
    int _name_row_height = 15;
    bool _flipped = false;
    bool _hovered = false;
    int _drag_mode = 0;
    QPointF _press_pos;
    int _press_width = 0;
    int _press_height = 0;
    QCursor _saved_cursor;
    std::list<GuiNode*>::iterator _list_entry;
    struct LocalAnswer {
        std::string type;
        bool has_parent = false;
        bool external = false;
        bool local = false;
    };
    mutable std::optional<LocalAnswer> _local_answer;
};

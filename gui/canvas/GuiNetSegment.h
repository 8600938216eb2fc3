#pragma once

#include "canvas/CommentableGuiElement.h"
#include "canvas/ConnectionTarget.h"
#include "canvas/PlacedItems.h"

#include <QCursor>
#include <QPointF>

#include <functional>
#include <set>
#include <vector>

class CoreModel;
class Dict;
class GuiNet;
class GuiPort;
class QPen;
class RenameTextItem;

// One straight piece of a net's wire: horizontal at even depth of its tree,
// vertical at odd depth. Its item position is its left or top end; the far
// end reaches to its farthest neighbour (parent, port, children), so moving
// one piece drags the ends of its neighbours along. The net item owns every
// segment; a segment only links to its parent, children and port. The
// comment a segment shows is its net's.
class GuiNetSegment : public CommentableGuiElement, public ConnectionTarget {
    Q_OBJECT

public:
    using Segments = std::set<GuiNetSegment*>;
    // Every piece of every wire lies at this one level, under every box (the
    // nodes take the z values from 0 up) and every port, so that a wire that
    // passes a box is hidden by it alike after a drag, an undo or a paste:
    // a piece at a box's own level was drawn over the box or under it by
    // the order the items were made in, and part of a wire across a box
    // then seemed to end on a pin it does not reach. Only a hovered net is
    // lifted above the boxes, whole.
    static constexpr double wire_z = -1;

    GuiNetSegment(GuiCircuit* gui_circuit, GuiNet* net, GuiNetSegment* parent, GuiPort* port);
    // Builds the segment and its subtree from a tree-node record. Throws
    // PortDeleted when the record's port, or every port below it, was deleted,
    // and PortNotFound when a named port exists nowhere; nothing built for the
    // record is left behind then.
    GuiNetSegment(GuiCircuit* gui_circuit, GuiNet* net, GuiNetSegment* parent, Dict& record);
    ~GuiNetSegment() override;

    // Every segment that exists, for snapping.
    static const Segments& live_segments();
    // The segments by place: a set orders them by their addresses, which
    // differ from one run to the next, and a file saved twice would list them
    // in another order each time. Pieces at one place are told apart by
    // their port and then by the first port below them.
    static std::vector<GuiNetSegment*> in_place_order(const Segments& segments);
    // 2 for one or two bits, the bit width up to 13, then 14.
    static double pen_width_for(int bits);
    // A coordinate read from a file: non-finite becomes 0, absurd ones are
    // held within the canvas' reach.
    static double clamp_coordinate(double value);

    GuiNetSegment* parent() const { return _parent; }
    void set_parent(GuiNetSegment* parent);
    GuiNetSegment* root();
    bool is_root() const { return !_parent; }
    const Segments& children() const { return _children; }
    int child_count() const { return static_cast<int>(_children.size()); }
    GuiNetSegment* child(int index) const;
    void add_child(GuiNetSegment* segment);
    void remove_child(GuiNetSegment* segment);
    GuiPort* port() const { return _port; }
    void set_port(GuiPort* port);
    GuiNet* net() const { return _net; }
    bool is_horizontal() const;

    // The proposed position adjusted while the segment (or its port) is
    // dragged: aligned with a nearby parallel segment unless Ctrl is held,
    // and on the grid along the moving coordinate with Shift.
    QPointF snap(QPointF proposed, Qt::KeyboardModifiers modifiers) const;
    double min_x() const;
    double max_x() const;
    double min_y() const;
    double max_y() const;
    QPointF end_point() const;
    QPointF end_point_local() const;
    QPointF get_pos() const override;
    void set_pos(QPointF point) override { setPos(point); }
    void set_position(const QPointF& point, bool realign);
    // Cuts a segment without a port at the point into a chain of three: this
    // one, then a new cross piece, then a new piece in line with this one,
    // which takes over this one's children. Returns the cross piece.
    GuiNetSegment* split_at(const QPointF& point);
    void align_x();
    void align_y();
    // Every piece of the subtree starts where its neighbours now are.
    void align_tree();
    void realign_neighbour(GuiNetSegment* other);
    void realign_neighbours();
    void align_with_port();
    void follow_port();
    // Which ends of a wire move with what is being moved.
    using MovingEnd = std::function<bool(const GuiPort&)>;
    // Carries the pieces of the tree that lie between ends that move: the
    // branches toward moving ends first, then this piece when it joins more
    // than one of them or leads to one elsewhere in the tree. A piece with a
    // port of its own is left to follow its port. The pieces' joints are
    // put right by `align_tree` once everything has moved.
    void carry_between(const MovingEnd& moves, const std::function<void(GuiNetSegment&)>& carry);
    // Moves with a dragged selection of nodes and ports, whose ends move
    // when their port or its node is selected.
    void move_with_selection(QPointF mouse_scene_pos);
    void begin_tree_drag(QGraphicsSceneMouseEvent* event);
    void extend_bounds(double& min_x, double& max_x, double& min_y, double& max_y) const;
    bool is_long_horizontal() const;
    double ratio() const { return _ratio; }
    void update_ratio();
    double pen_width() const { return _pen_width; }

    int selected_port_count() const;
    bool is_simple_chain_root() const;
    bool is_simple_chain_leaf() const;
    bool is_simple_chain_end() const;
    GuiPort* leftmost_port(double& bound) const;
    GuiPort* rightmost_port(double& bound) const;
    void collect_dangling(Segments& segments);
    // Reports a port met a second time; `reported` keeps the names already
    // reported, so one repetition gives one report however often it repeats.
    // Gathers the names of ports, and the ids of stubs, met more than once.
    void collect_ports(std::set<GuiPort*>& ports, std::set<std::string>& repeated,
                       std::set<std::string>& repeated_stubs) const;
    double cached_min_x() const { return _cached_min_x; }
    double cached_max_x() const { return _cached_max_x; }

    bool is_hovered() const { return _hovered; }
    void set_hovered(bool hovered);
    void set_connect_highlight(bool on) override { set_hovered(on); }
    void raise_z(int amount);
    void restore_z();
    void update_tree();
    void update_tree_unhovered();
    void update_tooltip();
    QString tooltip_text() const;
    void select_stubs();
    void detach_tree();
    // The comments of the whole subtree.
    void remove_comment() override;

    void store_layout(Dict& record) const;

    // Menu actions. Removing a jog takes a vertical piece with its one
    // horizontal child out of a jog shape; deleting takes the whole net off
    // the circuit. Each is one undoable edit.
    bool can_remove_jog() const;
    void remove_jog();
    // The undoable "Insert segments": a jog 16 wide at the scene point.
    void insert_segments(QPointF scene_point);
    // The jog itself: this piece gives way to three, the one carrying the
    // port (the root's port above all) staying this one; the children keep
    // their side of the point.
    void insert_segments_at(QPointF scene_point);
    void delete_net();
    // Cuts the net's drawing at the point of this horizontal piece into two
    // trees that end in a new stub each, 10 px above and below the point, as
    // the one edit "Split to Stubs"; the core net stays as it is.
    void split_to_stubs(QPointF point);
    // The net becomes an output column of the test sequence, in front of
    // the comment column, under its path from the root circuit.
    void add_to_test_sequence_as_output();
    // The net's ports in the net list, narrowed to its drivers and widened
    // through Inout ports.
    void show_drive_status();
    // Opens the in-place editor on the net's name at the segment's middle.
    void start_rename();

public slots:
    // A taken name gets the next free "_2", "_3"; one the circuit file could
    // not hold is flashed and refused. One undoable edit either way.
    void rename(const QString& new_name, RenameTextItem* item);
    void rename_cleanup(RenameTextItem* item);

public:
    // The colour class of the wire (8 to 11), or -1 for the net's value colour.
    int colour_class() const;
    bool shows_label() const { return is_long_horizontal(); }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    // A left drag moves the segment across its own direction, snapped; a
    // press and release in place toggles the net (GuiNetSegmentEditing.cpp).
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    // A segment reaches to its neighbours: when it moves, their bounds change
    // too.
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void _init(GuiPort* port);
    void _carry_between(const MovingEnd& moves, const std::function<void(GuiNetSegment&)>& carry, int moving_ends);
    int _moving_end_count(const MovingEnd& moves) const;
    GuiPort* _resolve_port(Dict& record, const std::string& name) const;
    void _load_children(Dict& record);
    // Takes a subtree built from a record apart again: off the scene, unlinked
    // and freed.
    static void _destroy_subtree(GuiNetSegment* segment);
    void _unregister();
    // The bounds follow the neighbours only through here: the scene's index
    // must be told of a change before it is seen, or it keeps a stale
    // rectangle of an item that may be freed.
    void _refresh_bounds();
    QRectF _compute_bounds() const;
    bool _ratio_layout_applies() const;
    void _extremes(double& min_x, double& max_x, double& min_y, double& max_y) const;
    void _paint_line(QPainter* painter);
    void _paint_edges(QPainter* painter) const;
    void _paint_label(QPainter* painter) const;
    void _set_pen_colour(QPen& pen) const;
    int _net_width() const;
    QPointF _drag_position(QPointF mouse_scene_pos) const;
    // A port drawn as a dot cannot slide along its node's edge: the node
    // follows the segment instead.
    void _drag_node(QPointF segment_pos);
    void _remove_jog();
    void _rename_net(const std::string& name);
    void _split_to_stubs(QPointF point);
    void _cut_into_stubs(QPointF point);
    void _insert_jog_vertical(QPointF scene_point);
    void _insert_jog_horizontal(QPointF scene_point);
    // A new piece of this net without port or links, on the scene.
    GuiNetSegment* _new_piece();

    GuiPort* _port = nullptr;
    GuiNetSegment* _parent;
    Segments _children;
    GuiNet* _net;
    CoreModel* _core_model;
    double _port_offset_y = 0;
    bool _hovered = false;
    int _placed_slot = -1;
    double _pen_width = 2;
    double _cached_min_x = 0;
    double _cached_max_x = 0;
    double _ratio = 0.5;
    QRectF _bounds;
    QPointF _press_mouse_pos;
    QPointF _press_item_pos;
    bool _pressed = false;
    // Set while this segment's drag holds the "Move segment" edit.
    bool _move_edit_open = false;
    QCursor _saved_cursor;
};

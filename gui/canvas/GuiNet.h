#pragma once

#include "canvas/SelectableObject.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <set>
#include <string>
#include <vector>

class CircuitScene;
class CoreModel;
class Dict;
class GuiCircuit;
class GuiNetSegment;
class GuiPort;
class Net;
class QGraphicsSceneMouseEvent;

// The drawing of one net of the shown circuit: its port items and the trees
// of wire segments between them. The net item owns every segment; the trees'
// shape lives in the core net's "layout" record between a store and a load,
// and a net without one is drawn as a comb from its leftmost port.
class GuiNet : public SelectableObject {
public:
    using Segments = std::set<GuiNetSegment*>;
    using Ports = std::set<GuiPort*>;
    // How far a net's wires and ports are lifted while a wire of it is hovered.
    static constexpr int hover_lift = 20;

    // With `stored_shape_follows`, the caller loads the net's stored layout
    // next: a net whose record holds trees gets no default comb first, since
    // the load would throw it away. Should the load not come, the caller
    // gives the net its comb through `make_default_layout_unless_loaded`.
    GuiNet(GuiCircuit* gui_circuit, Net* net, bool stored_shape_follows = false);
    GuiNet(const GuiNet&) = delete;
    GuiNet& operator=(const GuiNet&) = delete;
    ~GuiNet() override;

    // A net is drawn in the selection's colours while selected: every
    // piece is repainted when that changes, or a piece out of the way stays
    // in the old colour until something else repaints it.
    void set_selected(bool selected) override;

    Net* get_net() const { return _net; }
    int port_count() const { return static_cast<int>(_ports.size()); }
    const Ports& ports() const { return _ports; }
    const Segments& roots() const { return _roots; }
    GuiNetSegment* first_segment() const;
    void make_default_layout_unless_loaded();

    // A new tree from q to p (and to every other port of the net with `all`).
    void connect_ports(GuiPort* p, GuiPort* q, bool all);
    void make_default_layout();
    void add_branch(GuiPort* port, GuiNetSegment* vertical);
    void add_tree(GuiNetSegment* root);
    void _add_port(GuiPort* port) { _ports.insert(port); }

    void store_layout();
    // Replaces the trees by the stored ones. PortNotFound (a tree names a port
    // that exists nowhere) passes to the caller with the trees of the record
    // read so far.
    void load_layout();
    void load_tree(Dict& record);
    void clear_trees();

    void remove_port(GuiPort* port);
    void remove_end(GuiNetSegment* segment);
    void prune_dangling_ends();
    void _discard_segment(GuiNetSegment* segment) { _discarded.insert(segment); }

    // One "Internal error" box naming every port met more than once.
    void check_duplicate_ports() const;
    QRectF bounding_rect() const;
    GuiPort* leftmost_port() const;
    GuiPort* rightmost_port() const;
    GuiPort* find_port_by_name(const std::string& name) const;
    GuiPort* find_port_by_id(const std::string& id) const;
    // The port item of the core port that the path names in the shown circuit.
    GuiPort* find_port_by_core_path(const std::string& path) const;
    int selected_port_count() const;

    // Where the vertical piece of a simple chain stands between its two ports
    // (0 left, 1 right); none when the tree has no port, NaN when both ports
    // stand at the same x.
    std::optional<double> ratio_of(GuiNetSegment* segment, double x) const;
    // The x of that share of the way; none as well when both ports stand at
    // the same x.
    std::optional<double> x_of_ratio(GuiNetSegment* segment) const;
    GuiNetSegment* first_child_of_root(GuiNetSegment* segment) const;
    void set_layout_frozen(bool frozen) { _layout_frozen = frozen; }
    bool is_layout_frozen() const { return _layout_frozen; }

    void update();
    void set_hover(bool hovered);
    bool has_hovered_segment() const { return _hovered_segments > 0; }
    // Kept by the segments, so that painting each of them need not walk the
    // trees.
    void count_hovered_segment(bool hovered) { _hovered_segments += hovered ? 1 : -1; }
    // Lifts the wires and their ports `amount` above their own levels, and
    // puts them back.
    void raise_z(int amount);
    void restore_z();
    void refresh_scene();
    void remove_comments();

    void begin_drag(QGraphicsSceneMouseEvent* event);
    void move_with_selection(QPointF mouse_scene_pos);

    // Layout records of a net that is not shown.
    static void mark_port_deleted_in_layout(Dict& net, const std::string& name);

    void on_net_deleted(Net* net);
    // Leaves the scene, the port items and the core net's deletion callback,
    // so that the item can be freed later: a segment's own menu deletes its
    // net while the segment still handles the menu's event.
    void take_off_canvas();

private:
    void _collect_ports();
    void _remove_branch(GuiNetSegment* leaf);
    void _remove_root(GuiNetSegment* root);
    void _drop_port(GuiPort* port);
    void _delete_segment(GuiNetSegment* segment);
    void _delete_discarded();
    bool _tree_record_has_port(Dict& record) const;
    // The two outer ports of the tree, by item x; false without them.
    bool _outer_x(GuiNetSegment* segment, double& left, double& right) const;

    GuiCircuit* _gui_circuit;
    Net* _net;
    CircuitScene* _scene;
    Segments _roots;
    CoreModel* _core_model;
    Ports _ports;
    Segments _discarded;
    bool _layout_frozen = false;
    int _hovered_segments = 0;
    // Set while the core net's deletion callback runs: the callback must not
    // be replaced from inside its own call.
    bool _in_deletion_callback = false;
    // Made without a comb for a stored shape that has not been loaded yet.
    bool _awaits_stored_shape = false;
};

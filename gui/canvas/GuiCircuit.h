#pragma once

#include "canvas/CopyBuffer.h"
#include "canvas/GuiNodeFactory.h"

#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CircuitScene;
class Comment;
class CommentableGuiElement;
class Component;
class CoreModel;
class Dict;
class GuiComment;
class GuiElement;
class GuiNet;
class GuiNetStub;
class GuiNode;
class GuiPort;
class LaidOutCircuit;
class Net;
class NetStub;
class Port;
class PortConnector;
class PortItemIndex;
class QGraphicsSceneMouseEvent;
class ShellHost;

// The canvas model of the one circuit the canvas shows: the document's
// current circuit. It makes one canvas item for each core object of that
// circuit, keeps them in sets ordered by identity, and moves all geometry
// between the items and the core objects' Dict attributes: items keep none
// between edits. The document builds it whenever the shown circuit changes
// and has it store the drawing before a save and around every edit.
//
// It owns the nodes, the circuit-level port items, the nets and the free
// comments, and deletes each one it takes off the canvas; an attached comment
// belongs to its owner element but is listed in `comments` too.
//
// Every component is a node, every port of the circuit itself a port item,
// every net a `GuiNet` drawing its wires between them, and every free comment
// a `GuiComment`.
class GuiCircuit : public QObject {
    Q_OBJECT

public:
    GuiCircuit(ShellHost& host, CoreModel& document);
    // Deletes no item: the application clears the canvas first.
    ~GuiCircuit() override;

    ShellHost& host() const { return _host; }
    CoreModel& document() const { return _document; }
    // The scene the items are shown on; null until one is made for this
    // canvas, and again once it is gone.
    CircuitScene* scene() const;
    void set_scene(CircuitScene* scene);
    CopyBuffer& copy_buffer() { return _copy_buffer; }
    const std::set<GuiNode*>& nodes() const { return _nodes; }
    // The shown circuit's own port items.
    const std::set<GuiPort*>& ports() const { return _ports; }
    const std::set<GuiNet*>& nets() const { return _nets; }
    // The shown circuit's own port items and those of every node.
    std::vector<GuiPort*> port_items() const;
    // Those of them on the net, on either side.
    std::vector<GuiPort*> port_items_on(const Net* net) const;
    const std::set<GuiComment*>& comments() const { return _comments; }
    const std::set<GuiComment*>& free_comments() const { return _free_comments; }
    int z_counter() const { return _z_counter; }
    void advance_z_counter() { _z_counter += 2; }
    // The left edge of the default grid's rightmost column.
    int grid_right() const { return _grid_right; }

    GuiNode* add_node(Component* component, float x, float y);
    GuiPort* add_port(Port* port, float x, float y);
    void _add_port_item(GuiPort* item, float x, float y);
    GuiNetStub* add_net_stub(NetStub* net_stub, float x, float y);
    GuiNet* add_net(Net* net, bool stored_shape_follows = false);
    void _add_all_nets(bool layout_follows);

    GuiNode* find_node(const std::string& instance_name) const;
    // "port" at circuit level, "instance.port" on a node; further dotted
    // parts are ignored.
    GuiPort* find_port(const std::string& path) const;
    // Throws Error for a null port.
    GuiPort* find_port_item(const Port* port) const;
    GuiNet* find_net(const std::string& name) const;
    // The circuit-level and node port items whose bare display name matches
    // the shell wildcard.
    std::set<GuiPort*> find_ports(const std::string& pattern) const;

    void _forget_net(GuiNet* net) { _nets.erase(net); }
    void delete_net_item(GuiNet* net) { _delete_net_item(net); }
    void _delete_net_item(GuiNet* net);
    // Deletes every net item left with fewer than two port items, and its
    // core net when the circuit still has one; no signal.
    void remove_unconnected_nets();
    // Each net drawn anew with a default wiring.
    void _renew_nets(const std::set<GuiNet*>& nets);

    void update_port_flags();
    void _delete_node(GuiNode* node);
    // Off its net item, its comment and the scene.
    void _detach_circuit_port_item(GuiPort* item);
    void _forget_port_item(GuiPort* item) { _ports.erase(item); }

    // Removal steps (GuiCircuitEditing.cpp). Each changes the document and
    // leaves the undoable edit to its caller.
    void _remove_circuit_port(GuiPort* item);
    // The port of a shown sub-circuit leaves every instance of its type; the
    // wires outside that led to it keep their stored shapes without it.
    void _forget_port_in_outer_layout(GuiPort* item);
    void _remove_port_from_circuit(GuiPort* item);
    void _delete_circuit_port_item(GuiPort* item);
    void _remove_node_component(GuiNode* node);
    void _remove_net(GuiNet* net);
    // A sub-circuit's port leaves the sub-circuit itself: every instance of
    // its type on the canvas, the type's declaration, and their port items.
    void remove_sub_circuit_port(GuiNode* node, const std::string& port_name);
    // The port's own "Delete": a node port through its sub-circuit type, a
    // circuit-level port from the shown circuit.
    void remove_port_item(GuiPort* item);

    // Creates every item at its default place, then applies the stored layout;
    // a layout that cannot be applied is reported and leaves the canvas usable.
    void build();
    void clear();
    void store_layout();
    void store_layout_and_clear();

    // With `layout_follows`, the caller restores the layout next, through
    // `restore_layout_reporting_errors`.
    void _create_items(bool layout_follows = false);
    // Throws Error on a layout record that cannot be applied. A port or stub
    // record that cannot be applied is reported only once everything else
    // is restored, so that the wires ending at it keep their shape.
    void _restore_layout();
    // The same, with such an Error shown in a box: the items keep the places
    // they had reached and the canvas stays usable.
    void restore_layout_reporting_errors();
    // The scroll position and zoom of the shown circuit's view record;
    // without one the drawing shows from its top left corner.
    void restore_view();
    // Once an opened file's circuit shows in the laid-out window: a view
    // record of the whole drawing, at natural size or smaller and starting
    // at or before its top left corner, shows it whole in this window too,
    // scrolled or zoomed out no more than needed; the record stays as it
    // came, and undo and redo keep the view unless the user moved it. A
    // record of a detail, zoomed in or scrolled into the drawing, stays as
    // it was restored.
    void fit_opened_view();

    // An imported sub-circuit the user has not unlocked. Locking the shown
    // circuit locks every instance of its type in the parent as well.
    bool is_read_only() const;
    void set_read_only(bool read_only);

    // Selection.
    void clear_selection();
    void select_all();
    // Selects the items whose reference point lies in the rectangle, adding
    // to the selection when `additive`; a net is selected exactly when more
    // than one of its ends is.
    void select_in_rect(const QRectF& rect, bool additive);
    // Anything selected, leaving out the circuit-level port item `ignore`.
    bool has_selection(const GuiElement* ignore = nullptr) const;
    // Selected port items of nodes and of the circuit itself.
    int selected_port_count() const;
    // The rest of the selection follows the item the mouse acts on.
    void forward_mouse_press(QGraphicsSceneMouseEvent* event, GuiElement* pressed);
    void drag_selection_to(QPointF mouse_scene_pos, GuiElement* dragged);

    // Nothing countable selected records no edit; anything else goes in the
    // one undoable edit "Delete selection".
    void delete_selection();
    // The selected ports, nets, nodes and comments leave the circuit, in that
    // order, inside the caller's edit (Cut runs it inside its own).
    void delete_selected_items();
    // The first selected port, node, port of a writable sub-circuit node or
    // net starts its in-place rename.
    void rename_selected();
    static bool is_writable_sub_circuit(const GuiNode* node);

    // Comments.
    void register_comment(GuiComment* comment);
    void unregister_comment(GuiComment* comment);
    // A new free comment "<Note>\n" at the scene point; the caller wraps it in
    // its undoable edit.
    GuiComment* add_comment(QPointF scene_pos);
    GuiComment* _add_comment_item(Comment* comment);
    void _remove_free_comment(GuiComment* comment);

    // The extent of everything on the scene except its corner markers; empty
    // when there is nothing.
    QRectF bounding_rect() const;

    // The canvas's clipboard: copy takes the selected nodes, circuit ports
    // and stubs, free comments and nets; each paste of one copy lands 25
    // units further down and right, under fresh names, with the copied nets
    // rebuilt between the pasted ports, and is what is selected afterwards.
    // The caller opens the edit; an Error leaves what was pasted so far.
    void copy_selection();
    void paste();
    // The name when the shown circuit has no part (port) of it, else its
    // text with the first free number from its trailing one on.
    std::string unique_component_name(const std::string& name) const;
    std::string unique_port_name(const std::string& name) const;

signals:
    // The canvas shows the current circuit anew, or is about to be emptied.
    void built();
    void about_to_clear();
    void component_renamed(Component* component);
    void component_removed(Component* component);
    void circuit_changed();
    void layout_changed();

private:
    LaidOutCircuit* _shown_circuit() const;
    // Every node with its port items, then the circuit-level port items.
    template <class Action>
    void _for_each_element(Action action) const;
    // What follows a drag besides `except`: selected nodes, selected port
    // items of unselected nodes, selected circuit-level ports and free comments.
    template <class Action>
    void _for_each_moving(const GuiElement* except, Action action) const;
    // Runs `draw` with port items found by their core port, unless that is
    // so already: many nets drawn at once then find their items without a
    // walk over all of them each. No port item may come or go meanwhile.
    void _with_port_index(const std::function<void()>& draw);
    // No live object is selected, or only the item.
    static bool _nothing_selected_but(const GuiElement* item);
    void _place_nodes_in_grid();
    void _place_ports();
    // The shown circuit's stubs in id order, one below the other left of the
    // grid; their records move them where they belong.
    void _place_net_stubs();
    // A net whose trees name a port that exists nowhere is drawn anew, and
    // the names are reported in one box.
    void _restore_net_layouts();
    void _add_free_comments();
    int _count_deletable() const;
    void _delete_selected_ports();
    void _delete_selected_nets();
    void _delete_selected_nodes();
    void _delete_selected_comments();
    void _show_from_top_left();
    void _store_view();

    // What a view record stands for once shown: scroll values, zoom and the
    // main window's size, of one circuit.
    struct ViewState {
        const LaidOutCircuit* circuit;
        int vertical;
        int horizontal;
        double scale;
        int width;
        int height;
        bool operator==(const ViewState&) const = default;
    };
    std::optional<ViewState> _view_state(const LaidOutCircuit* circuit) const;

    class FreshNames;
    FreshNames _fresh_component_names() const;
    FreshNames _fresh_port_names() const;
    // The pasted items, and the extent of those scrolled into view.
    QRectF _paste_records(const CopyBuffer& buffer, QPointF offset);
    GuiNode* _paste_node(const CopiedNode& record, QPointF offset, FreshNames& names);
    GuiPort* _paste_port(const CopiedPort& record, QPointF offset, FreshNames& names);
    GuiComment* _paste_comment(const CopiedComment& record, QPointF offset);
    GuiNet* _paste_net(const CopiedNet& record, QPointF offset, PortConnector& connector);
    void _restore_pasted_comment(CommentableGuiElement& owner, const CopiedComment& copied);
    // A copied port path in the pasted circuit; empty for one not pasted.
    std::string _map_pasted_port_path(const std::string& path) const;
    Port* _pasted_port(const std::string& copied_path) const;
    std::pair<Port*, Port*> _find_pasted_net_ends(Dict& layout) const;
    void _connect_pasted_net_ports(Dict& layout, Net* net, const Port* first, const Port* second) const;
    void _relocate_pasted_net_layout(Dict& layout, QPointF offset) const;
    void _prune_pasted_net(GuiNet* net);

    ShellHost& _host;
    CoreModel& _document;
    QPointer<CircuitScene> _scene;
    std::set<GuiNode*> _nodes;
    std::set<GuiPort*> _ports;
    std::set<GuiNet*> _nets;
    // Present only while `_with_port_index` runs.
    std::unique_ptr<PortItemIndex> _port_index;
    std::set<GuiComment*> _comments;
    std::set<GuiComment*> _free_comments;
    GuiNodeFactory _node_factory;
    int _grid_right = 0;
    int _z_counter = 0;
    // The view as the last restore, or the first view of an opened file,
    // left it. A store that finds it unmoved keeps the record it came from:
    // a window other than the one it was saved in clamps the scroll bars or
    // shows the drawing anew, and opening and saving a file would otherwise
    // change the record without the user touching the view.
    std::optional<ViewState> _restored_view;
    // The record the last restore read, of which circuit file and instance.
    struct RecordedView {
        std::string circuit;
        double vertical;
        double horizontal;
        double scale;
        bool operator==(const RecordedView&) const = default;
    };
    std::optional<RecordedView> _restored_record;
    // Copied names to pasted ones, of the latest paste of the current copy.
    std::map<std::string, std::string> _pasted_node_names;
    std::map<std::string, std::string> _pasted_port_names;
    // The clipboard is the canvas's: the document never reads it.
    CopyBuffer _copy_buffer{&_document};
};

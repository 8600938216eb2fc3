// The canvas model's edits of the selection: deleting and renaming it, and
// the removal steps that deleting a single item goes through as well.

#include "canvas/GuiCircuit.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "CommentableObject.h"
#include "Components/Component.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "canvas/CanvasEdit.h"
#include "canvas/CommentableGuiElement.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNetStub.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "common/ShellHost.h"

#include <algorithm>
#include <vector>

namespace {

// The port leaves one definition of a sub-circuit. A stored wire inside
// that led to it keeps its shape without it.
void remove_named_port(Component& holder, const std::string& name)
{
    // A holder without the port is left untouched, so callers may pass any instance or declaration
    // of the type.
    Port* port = holder.find_port(name);
    if (!port)
        return;
    // The inside net is reached through the port, so its layout is marked before `remove_port`
    // takes the port away.
    if (Net* inside = port->get_net(NetSide::Inside))
        GuiNet::mark_port_deleted_in_layout(*inside, name);
    holder.remove_port(port);
}

} // namespace

// A node that stands for no laid-out circuit gives a null `circuit` and counts as not writable, so
// callers can ask about any node.
bool GuiCircuit::is_writable_sub_circuit(const GuiNode* node)
{
    const LaidOutCircuit* circuit = node->as_laid_out_circuit();
    return circuit && !circuit->is_read_only();
}

// Counts what the delete steps will take. The ports of a selected node are left out because they
// go with it: with two selected ports, a selected node counts 1, an unselected writable one 2 and
// an unselected read-only one 0.
int GuiCircuit::_count_deletable() const
{
    const auto selected = [](const auto* item) { return item->is_selected(); };
    auto count = std::count_if(_nets.begin(), _nets.end(), selected)
                 + std::count_if(_ports.begin(), _ports.end(), selected)
                 + std::count_if(_comments.begin(), _comments.end(), selected);
    for (const GuiNode* node : _nodes) {
        if (node->is_selected())
            ++count;
        else if (is_writable_sub_circuit(node))
            count += std::count_if(node->port_items().begin(), node->port_items().end(), selected);
    }
    return static_cast<int>(count);
}

void GuiCircuit::delete_selection()
{
    // No edit is opened for nothing, for instance when only ports of a read-only sub-circuit are
    // selected.
    if (_count_deletable() == 0)
        return;
    run_canvas_edit(_host, _document, "Delete selection", [this] { delete_selected_items(); });
}

void GuiCircuit::delete_selected_items()
{
    // Each step reads the item sets afresh when it starts, so an item that an earlier step took
    // out is not visited again.
    _delete_selected_ports();
    _delete_selected_nets();
    _delete_selected_nodes();
    _delete_selected_comments();
}

void GuiCircuit::_delete_selected_ports()
{
    // Loops over a copy, because `_delete_circuit_port_item` erases from `_ports` during the loop.
    for (GuiPort* item : std::vector<GuiPort*>(_ports.begin(), _ports.end()))
        if (item->is_selected())
            _delete_circuit_port_item(item);
    // Selected nodes are passed over here, as `_delete_selected_nodes` removes them whole
    // afterwards.
    for (GuiNode* node : _nodes)
        if (!node->is_selected() && is_writable_sub_circuit(node))
            node->remove_selected_port_items();
}

void GuiCircuit::_delete_selected_nets()
{
    for (GuiNet* net : std::vector<GuiNet*>(_nets.begin(), _nets.end())) {
        if (!net->is_selected())
            continue;
        _remove_net(net);
        // The callback is emptied while the item still exists, so the core net cannot call it once
        // the item is gone.
        net->get_net()->set_deletion_callback({});
        _delete_net_item(net);
    }
}

void GuiCircuit::_delete_selected_nodes()
{
    // Collected first, because the removal loop below erases from `_nodes`.
    std::vector<GuiNode*> doomed;
    for (GuiNode* node : _nodes)
        if (node->is_selected())
            doomed.push_back(node);
    if (doomed.empty())
        return;
    // The same steps as `_remove_node_component` for each node, with the
    // nets that the nodes leave behind swept once for all of them.
    std::vector<Component*> components;
    for (GuiNode* node : doomed)
        components.push_back(node->get_component());
    _shown_circuit()->remove_components(components);
    _document.get_root_circuit()->remove_small_nets(2);
    for (GuiNode* node : doomed) {
        // The component is read through the node, so the signal goes out before `_delete_node`.
        emit component_removed(node->get_component());
        _delete_node(node);
        _nodes.erase(node);
    }
    emit circuit_changed();
}

void GuiCircuit::_delete_selected_comments()
{
    // Picked out first, so that the walk over `_comments` has ended before the first removal.
    std::vector<GuiComment*> doomed;
    for (GuiComment* comment : _comments)
        if (comment->is_selected())
            doomed.push_back(comment);
    for (GuiComment* comment : doomed) {
        CommentableGuiElement* owner = comment->get_owner();
        if (!owner) {
            _remove_free_comment(comment);
            continue;
        }
        // The box shows the owner's comment: without the text it would come
        // back at the next build.
        if (CommentableObject* core = owner->commentable_object())
            core->set_comment_text("");
        owner->remove_comment();
    }
}

// The order matters: the outer layout is marked while the item still has its port, whose name
// leads to the outside nets. The last step removes the port and clears the item's pointer to it.
void GuiCircuit::_remove_circuit_port(GuiPort* item)
{
    _forget_port_in_outer_layout(item);
    _detach_circuit_port_item(item);
    _remove_port_from_circuit(item);
}

void GuiCircuit::_forget_port_in_outer_layout(GuiPort* item)
{
    // An item without a port, or a shown circuit without a parent, has no outer wires to mark.
    Port* port = item->port();
    LaidOutCircuit* shown = _shown_circuit();
    LaidOutCircuit* parent = shown->get_parent_circuit();
    if (!port || !parent)
        return;
    const std::string name = port->name();
    for (Component* instance : parent->get_components()) {
        if (instance->get_type() != shown->get_type() || !dynamic_cast<Circuit*>(instance))
            continue;
        // The path is asked for while the instance still holds the port. The shown instance keeps
        // its own port here; `_remove_port_from_circuit` removes it later.
        Port* held = instance->find_port(name);
        if (Net* outside = held ? held->get_net(NetSide::Outside) : nullptr)
            GuiNet::mark_port_deleted_in_layout(*outside, parent->port_path(held));
        // The edit renews the other instances from the shown one, keeping
        // their places by their ports' records: none may name the port.
        if (instance != shown)
            remove_named_port(*instance, name);
    }
}

void GuiCircuit::_remove_port_from_circuit(GuiPort* item)
{
    Port* port = item->port();
    LaidOutCircuit* shown = _shown_circuit();
    // A net stub gives up only its record: no core port is removed and no net is swept, so the
    // signal is `layout_changed` rather than `circuit_changed`.
    if (auto* stub = dynamic_cast<GuiNetStub*>(item)) {
        if (NetStub* record = stub->net_stub())
            shown->remove_net_stub(record);
        stub->set_net_stub(nullptr);
        stub->set_port(nullptr);
        emit layout_changed();
        return;
    }
    if (!port)
        return;
    // A port has a net on its inside and one on its outside, so both the shown circuit and its
    // parent are swept once it is gone.
    shown->remove_port(port);
    shown->remove_small_nets(2);
    if (LaidOutCircuit* parent = shown->get_parent_circuit())
        parent->remove_small_nets(2);
    // Comes after the removal and the sweeps, so that what is propagated is the finished state.
    _document.propagate_edits(shown);
    item->set_port(nullptr);
    emit circuit_changed();
}

// The core steps need the live item, so they run first. The item leaves `_ports` before it is
// discarded, so the set does not list a discarded item.
void GuiCircuit::_delete_circuit_port_item(GuiPort* item)
{
    _remove_circuit_port(item);
    _ports.erase(item);
    GuiElement::discard(item);
}

// Changes the core side only; the node's item and its entry in `_nodes` are left to the caller.
// Deleting several nodes goes through `_delete_selected_nodes` instead, which sweeps the nets
// once.
void GuiCircuit::_remove_node_component(GuiNode* node)
{
    Component* component = node->get_component();
    _shown_circuit()->remove_component(component);
    _document.get_root_circuit()->remove_small_nets(2);
    emit component_removed(component);
    emit circuit_changed();
}

// Takes out the core net only; the caller still has to delete the canvas item, as
// `_delete_selected_nets` does.
void GuiCircuit::_remove_net(GuiNet* net)
{
    _shown_circuit()->remove_net(net->get_net());
    emit circuit_changed();
}

void GuiCircuit::remove_sub_circuit_port(GuiNode* node, const std::string& port_name)
{
    // A sub-circuit from a file of its own loses the port in that file.
    if (LaidOutCircuit* sub_circuit = node->as_laid_out_circuit())
        _document.edit_also_changes(*sub_circuit);
    LaidOutCircuit* shown = _shown_circuit();
    const std::string type = node->get_component()->get_type();
    // All canvas nodes of the same type lose the port, not just `node`. In each, the port's item
    // goes before the core port it shows.
    for (GuiNode* instance : _nodes) {
        if (!instance->is_circuit() || instance->get_component()->get_type() != type)
            continue;
        if (GuiPort* item = instance->find_port(port_name))
            instance->remove_port_item(item);
        remove_named_port(*instance->get_component(), port_name);
    }
    // The declaration is what a save writes and a reopen builds from; the
    // other instances of the shown level take it when the edit is refreshed
    // into theirs.
    shown->hold_own_declarations();
    if (Circuit* declaration = shown->find_declaration(type)) {
        remove_named_port(*declaration, port_name);
        declaration->remove_small_nets(2);
    }
    shown->remove_small_nets(2);
    emit circuit_changed();
}

void GuiCircuit::remove_port_item(GuiPort* item)
{
    // A port item on a node belongs to a sub-circuit and is removed by name from the whole type;
    // without a core port there is no name, and nothing happens. An item without a node is a port
    // of the shown circuit itself.
    if (GuiNode* node = item->get_node()) {
        if (Port* port = item->port())
            remove_sub_circuit_port(node, port->name());
        return;
    }
    _delete_circuit_port_item(item);
}

void GuiCircuit::rename_selected()
{
    // Only one item is renamed: the first selected one found among ports, then nodes with their
    // port items, then nets.
    for (GuiPort* item : _ports) {
        if (item->is_selected()) {
            item->start_rename();
            return;
        }
    }
    for (GuiNode* node : _nodes) {
        if (node->is_selected()) {
            node->start_rename();
            return;
        }
        if (!node->is_circuit())
            continue;
        for (GuiPort* item : node->port_items()) {
            if (!item->is_selected())
                continue;
            if (!is_writable_sub_circuit(node)) {
                // The search goes on after the message, so a selected item further along can still
                // be renamed.
                _host.show_status(QStringLiteral("Circuit is read-only"));
                continue;
            }
            item->start_rename();
            return;
        }
    }
    for (GuiNet* net : _nets) {
        if (net->is_selected()) {
            // A selected net without a segment has nowhere to edit the name, and the search ends
            // there all the same.
            if (GuiNetSegment* segment = net->first_segment())
                segment->start_rename();
            return;
        }
    }
}

/*
 * Turns selected canvas items into records of text, JSON and positions that a later paste can read
 * without the items. Each add function appends one record, after having nodes and nets write their
 * present layout to the core object it is then read from. Nodes of declared types also share one
 * copy of the shown circuit's declarations, made on first need and kept until the buffer is
 * cleared or another circuit is shown.
 */
#include "canvas/CopyBuffer.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Comment.h"
#include "Components/Component.h"
#include "Components/ComponentTypeTable.h"
#include "Dict.h"
#include "document/CoreModel.h"
#include "document/DictJson.h"
#include "document/LaidOutCircuit.h"
#include "canvas/CommentableGuiElement.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"

void CopyBuffer::clear()
{
    _paste_count = 0;
    _nodes.clear();
    _ports.clear();
    _comments.clear();
    _nets.clear();
    // Drops only the buffer's own share; a record copied elsewhere keeps its circuit alive. The
    // next copy then takes the declarations afresh.
    _circuit_copy.reset();
    _copied_from = nullptr;
}

CopiedComment CopyBuffer::_copy_comment(GuiComment* item)
{
    Dict layout;
    // The layout goes into a local dictionary, which lives on only as JSON in the record.
    item->store_layout(&layout);
    return {item->get_dict()->text(), dict_to_json(layout), item->pos().x(), item->pos().y()};
}

CopiedComment CopyBuffer::_attached_comment(const CommentableGuiElement& owner)
{
    // An element without a box gives a blank record: no text, an empty layout and position 0, 0.
    return owner.has_comment() ? _copy_comment(owner.get_comment()) : CopiedComment{};
}

std::shared_ptr<LaidOutCircuit> CopyBuffer::_shown_circuit_copy()
{
    LaidOutCircuit* shown = _document->get_current_circuit();
    // Circuits are compared by address alone, so declarations changed since the copy are not
    // noticed until a clear.
    if (!_circuit_copy || _copied_from != shown) {
        // A paste reads only the declarations: a copy of the parts, nets and
        // drawing as well would cost as much as the circuit is large.
        _circuit_copy = std::make_shared<LaidOutCircuit>(shown->get_type(), shown->get_name(), nullptr);
        for (const Circuit* declaration : shown->get_declarations())
            _circuit_copy->add_declaration_copy(declaration);
        _copied_from = shown;
    }
    return _circuit_copy;
}

void CopyBuffer::add_node(GuiNode* node)
{
    // Must come before the layout is read from the component below, or the record could hold an
    // outdated one.
    node->store_layout();
    Component* component = node->get_component();
    CopiedNode record;
    record.type_name = node->type_name();
    record.instance_name = node->instance_name();
    record.parameters = component->get_parameters().to_text();
    record.node_layout = NodeLayout::to_json(*component);
    record.comment = _attached_comment(*node);
    // Only a part of a declared type needs the declarations of its circuit,
    // and copying the circuit costs as much as the circuit is large.
    if (!is_component_type(record.type_name))
        record.circuit = _shown_circuit_copy();
    _nodes.push_back(std::move(record));
}

void CopyBuffer::add_port(GuiPort* item)
{
    CopiedPort record;
    if (Port* port = item->port()) {
        // The order matches the direction numbers 0 and 1, and every other value counts as "Inout
        // ". Direction 1 with width 1 gives "Output Pin", direction 0 with width 8 gives "Input
        // Port".
        static const char* const directions[] = {"Input ", "Output ", "Inout "};
        const int direction = item->direction();
        record.kind = std::string(directions[direction == 0 || direction == 1 ? direction : 2])
                      + (port->width() == 1 ? "Pin" : "Port");
        record.name = item->display_name();
        record.width = port->width();
    } else {
        record.kind = "NetStub";
        record.name = item->get_name();
    }
    record.x = item->pos().x();
    record.y = item->pos().y();
    record.comment = _attached_comment(*item);
    _ports.push_back(std::move(record));
}

void CopyBuffer::add_comment(GuiComment* item)
{
    _comments.push_back(_copy_comment(item));
}

void CopyBuffer::add_net(GuiNet* net)
{
    Net* core_net = net->get_net();
    CopiedNet record;
    record.name = core_net->get_name();
    // A net without segments keeps the position 0, 0.
    if (GuiNetSegment* first = net->first_segment()) {
        record.x = first->scenePos().x();
        record.y = first->scenePos().y();
    }
    record.comment_text = core_net->comment().text();
    // Brings the core net's "layout" dictionary up to date before the next line reads it.
    net->store_layout();
    record.layout = dict_to_json(core_net->get_or_add_dict("layout"));
    _nets.push_back(std::move(record));
}

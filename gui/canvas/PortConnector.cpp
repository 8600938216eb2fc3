/*
 * Turns a drag that ends on a port item or a wire piece into changes of the core circuit and of
 * its drawing. The port ends are first boiled down to plain ConnectionRules::End values,
 * ConnectionRules picks an action from them, and the work goes to one helper or to _refuse. Where
 * a helper changes both sides, the core net comes first and the drawing after it, so a port the
 * core refuses leaves no new wire on the canvas. Canvas, scene and circuit are taken once, at
 * construction: a connector works on the circuit that was current then.
 */
#include "canvas/PortConnector.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/MessageBoxes.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNetStub.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "canvas/NetChooser.h"

#include <utility>
#include <vector>

namespace {

using Action = ConnectionRules::Action;
using Role = ConnectionRules::Role;

// Sideways shift, in scene units, that _push_first_bend gives a bend.
constexpr double bend_push = 15;
// Distance _make_loop keeps outside the wire points of both ports and below the box.
constexpr double loop_clearance = 15;

// The circuit's own ports meet their nets inside, a part's ports outside.
NetSide side_of(const GuiPort* port)
{
    return port->get_node() ? NetSide::Outside : NetSide::Inside;
}

// Counts the parents above the piece: one without a parent gives 0, its child 1, its grandchild 2.
int depth_of(GuiNetSegment* segment)
{
    int depth = 0;
    for (GuiNetSegment* up = segment->parent(); up; up = up->parent())
        ++depth;
    return depth;
}

// The piece a new branch hangs from when `segment` was hit. FirstChild needs a child to exist, so
// the rule is told whether there is one. Null means no anchor, and _attach_to_segment then changes
// nothing.
GuiNetSegment* anchor_of(GuiNetSegment* segment)
{
    switch (ConnectionRules::anchor_for(depth_of(segment), segment->child_count() > 0)) {
    case ConnectionRules::Anchor::Self:
        return segment;
    case ConnectionRules::Anchor::Parent:
        return segment->parent();
    case ConnectionRules::Anchor::FirstChild:
        return segment->child(0);
    case ConnectionRules::Anchor::None:
        break;
    }
    return nullptr;
}

} // namespace

// The lambda keeps the circuit pointer, the same one _circuit gets, and asks it anew for each
// candidate name.
PortConnector::PortConnector(GuiCircuit& canvas)
    : PortConnector(canvas, [circuit = canvas.document().get_current_circuit()](const std::string& name) {
          return circuit->has_net_by_path(name);
      })
{
}

PortConnector::PortConnector(GuiCircuit& canvas, NameTaken taken)
    : _canvas(&canvas), _scene(canvas.scene()), _circuit(canvas.document().get_current_circuit()),
      _name_taken(std::move(taken))
{
}

Net* PortConnector::_net_of(GuiPort* port) const
{
    // A stub's net is the one it is drawn in or bound to.
    return port->net(side_of(port));
}

// A stub takes its width from its net: on a net 8 wide it reports 8, without a net 0. `has_net`
// and `drawn` are told apart because a core net can exist before it has a drawing.
ConnectionRules::End PortConnector::_end_of(GuiPort* port) const
{
    ConnectionRules::End end;
    end.stub = !port->port();
    Net* net = _net_of(port);
    end.has_net = net != nullptr;
    end.drawn = port->gui_net() != nullptr;
    end.width = end.stub ? (net ? net->width() : 0) : port->port()->width();
    return end;
}

void PortConnector::connect_to_port(GuiPort* source, GuiPort* target)
{
    // Two of the circuit's own ports both have a null node; without the first test they would pass
    // for ports of one node.
    const bool same_node = source->get_node() && source->get_node() == target->get_node();
    const bool opposite = source->get_component_side() != target->get_component_side();
    const ConnectionRules::Plan plan = ConnectionRules::to_port(_end_of(source), _end_of(target), same_node, opposite);
    GuiPort* mover = plan.mover == Role::Source ? source : target;
    GuiPort* holder = plan.mover == Role::Source ? target : source;
    switch (plan.action) {
    // Returns past the bend push below, since _make_loop places the bends itself.
    case Action::Loop:
        _make_loop(source, target);
        return;
    case Action::NewNet:
        _join_net(source, target, nullptr);
        break;
    case Action::JoinNet:
        _join_net(mover, holder, _net_of(holder));
        break;
    case Action::AttachToWire:
        _attach_to_segment(mover, holder->get_segment());
        break;
    case Action::ChooseNet:
        // The cast gives null for a mover that is no stub, and nothing is bound then.
        _join_chosen_net(dynamic_cast<GuiNetStub*>(mover), holder);
        return;
    case Action::InternalError:
        throw Error("Internal error: a GuiNet exists without a Net in CircuitScene::_add_net");
    default:
        _refuse(plan, source, target);
        return;
    }
    // Reached only after a new net, a join or an attach. After a refused one the target may have
    // no drawing, which _push_first_bend checks.
    if (plan.push_bend)
        _push_first_bend(target);
}

void PortConnector::connect_to_wire(GuiPort* source, GuiNetSegment* segment)
{
    Net* net = segment->net()->get_net();
    // A drawing without a core net counts as 0 wide.
    const ConnectionRules::Plan plan = ConnectionRules::to_wire(_end_of(source), net ? net->width() : 0);
    if (plan.action != Action::AttachToWire) {
        _refuse(plan, source, nullptr);
        return;
    }
    _attach_to_segment(source, segment);
}

// Neither end is drawn: the user names the net the two join.
void PortConnector::_join_chosen_net(GuiNetStub* stub, GuiPort* port)
{
    Net* net = choose_net(_canvas->document(), "Connect port");
    if (!stub || !net)
        return;
    try {
        stub->bind_to_port(port, net);
    } catch (const Error& error) {
        DisplayCritical("Port attach error", error.message);
    }
}

// Two stubs get only the flash with its message; the other refusals also open a dialog.
void PortConnector::_refuse(const ConnectionRules::Plan& plan, GuiPort* source, GuiPort* target)
{
    switch (plan.action) {
    case Action::RefuseStubPair:
        _scene->flash_error(QStringLiteral("Can't connect net stubs."));
        return;
    case Action::RefuseWidth: {
        _scene->flash_error();
        Net* wire = target ? nullptr : _net_of(source);
        const std::string target_name = target ? target->display_name() : std::string();
        const int target_width = target ? _end_of(target).width : (wire ? wire->width() : 0);
        DisplayCritical(ConnectionRules::width_refusal_title().toStdString(),
                        ConnectionRules::width_refusal_text(target_name, target_width, source->display_name(),
                                                            _end_of(source).width)
                            .toStdString());
        return;
    }
    default:
        if (plan.flash)
            _scene->flash_error();
        DisplayCritical(ConnectionRules::merge_refusal_title().toStdString(),
                        ConnectionRules::merge_refusal_text().toStdString());
    }
}

GuiNet* PortConnector::_join_net(GuiPort* y, GuiPort* x, Net* net)
{
    if (!net)
        return _create_net(y, x);
    try {
        // A stub has no core port to add, and a port that already has a net on this side is passed
        // over, so a port already on `net` is not added twice.
        for (GuiPort* port : {y, x})
            if (port->port() && !port->port()->get_net(side_of(port)))
                net->add_port(port->port(), side_of(port));
    } catch (const Error& error) {
        DisplayCritical("Port attach error", error.message);
        return nullptr;
    }
    // One drawing per net: an earlier one is drawn anew with the ports.
    if (GuiNet* old = _canvas->find_net(net->get_name()))
        _canvas->delete_net_item(old);
    return _canvas->add_net(net);
}

GuiNet* PortConnector::_create_net(GuiPort* a, GuiPort* b)
{
    Net* net = new_core_net(a, b);
    if (!net)
        return nullptr;
    // At the level of every other wire: one lifted over the boxes crossed
    // them until the next undo drew it under them.
    return _canvas->add_net(net);
}

// The name must be free beforehand, because the clean-up after a failure removes the net found
// under it.
Net* PortConnector::new_core_net(GuiPort* a, GuiPort* b)
{
    const std::string name = ConnectionRules::net_name_for(a->display_name(), _name_taken);
    // Stubs are left out: two core ports give a list of two, a port and a stub a list of one.
    std::vector<Port*> ports;
    for (GuiPort* port : {a, b})
        if (port->port())
            ports.push_back(port->port());
    try {
        return _circuit->connect_ports(name, ports);
    } catch (const Error& error) {
        if (Net* half_made = _circuit->find_net_by_path(name))
            _circuit->remove_net(half_made);
        DisplayCritical("Port attach error", error.message);
        return nullptr;
    }
}

void PortConnector::_attach_to_segment(GuiPort* port, GuiNetSegment* segment)
{
    // Looked up before the core net is touched, so without an anchor neither side changes.
    GuiNetSegment* anchor = anchor_of(segment);
    if (!anchor)
        return;
    GuiNet* net = segment->net();
    // The core net first: a refused port leaves no branch behind.
    if (Port* core = port->port())
        net->get_net()->add_port(core, side_of(port));
    net->add_branch(port, anchor);
    net->_add_port(port);
}

// Out of the left port to the left, under the node and into the right port
// from the right, so that the wire crosses neither the box nor its ports.
void PortConnector::_make_loop(GuiPort* source, GuiPort* target)
{
    // The target goes first, so the new net is named after it.
    GuiNet* net = _create_net(target, source);
    GuiNetSegment* first = net ? net->first_segment() : nullptr;
    GuiNetSegment* near = first ? first->child(0) : nullptr;
    if (!near)
        return;
    // Splitting at the halfway point gives the chain first, near, middle, far: two upright pieces
    // with a level one between them to run under the box.
    GuiNetSegment* middle = near->split_at((near->scenePos() + near->end_point()) / 2);
    GuiNetSegment* far = middle->child(0);
    const bool source_left = source->scenePos().x() < target->scenePos().x();
    GuiPort* left = source_left ? source : target;
    GuiPort* right = source_left ? target : source;
    // `near` hangs from the piece at first->port(). If that is the right port, the two swap, so
    // that `near` belongs to the left one from here on.
    if (first->port() != left)
        std::swap(near, far);
    // With the box ending at y 200 and wire points at x 100 and 180, the level piece goes to y 215
    // and the upright ones to x 85 and 195.
    const double below = left->get_node()->sceneBoundingRect().bottom() + loop_clearance;
    near->set_position(QPointF(left->wire_point().x() - loop_clearance, near->y()), true);
    middle->set_position(QPointF(middle->x(), below), true);
    far->set_position(QPointF(right->wire_point().x() + loop_clearance, far->y()), true);
}

void PortConnector::_push_first_bend(GuiPort* target)
{
    GuiNet* net = target->gui_net();
    GuiNetSegment* first = net ? net->first_segment() : nullptr;
    // A wire without a second piece has no bend to push.
    if (!first || first->child_count() == 0)
        return;
    GuiNetSegment* bend = first->child(0);
    // On side 1 a bend at x 100 goes to 115, on another side to 85.
    const double push = target->get_component_side() == 1 ? bend_push : -bend_push;
    // From where the piece starts: its middle, where a comment would hang,
    // would move its top end down with it, away from the wire it joins.
    bend->set_position(bend->scenePos() + QPointF(push, 0), true);
}

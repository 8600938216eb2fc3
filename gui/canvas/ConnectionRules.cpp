/*
 * Chooses the plan for a connection drag from the facts of its ends, without keeping state or
 * touching an item. A port-to-port drop first tries the loop round one node, then sends pairs with
 * a stub to their own rule and judges two real ports by width before nets. Wire drops and ports
 * meeting a drawn stub share one joining rule. The remaining functions pick the branching segment,
 * a free net name and the refusal text.
 */
#include "canvas/ConnectionRules.h"

#include "Support/TextUtils.h"

namespace {

using Action = ConnectionRules::Action;
using Plan = ConnectionRules::Plan;
using Role = ConnectionRules::Role;

Role other(Role role)
{
    return role == Role::Source ? Role::Target : Role::Source;
}

// A port about to join the drawn or undrawn net of the other end.
Plan join(const ConnectionRules::End& mover, Role role, bool other_drawn, int net_width)
{
    // The net comes before the width: a port already on a net gets the merge refusal even when the
    // widths differ too.
    if (mover.has_net)
        return {Action::RefuseMerge, role};
    // A stub skips the width check, and so does a net width of 0. A port of width 8 is refused on
    // a net of width 4.
    if (!mover.stub && net_width && mover.width != net_width)
        return {Action::RefuseWidth, role};
    return {other_drawn ? Action::AttachToWire : Action::JoinNet, role};
}

// Expects at least one stub; with two it refuses before sorting the ends into stub and port.
Plan stub_rule(const ConnectionRules::End& source, const ConnectionRules::End& target)
{
    if (source.stub && target.stub)
        return {Action::RefuseStubPair};
    const Role stub_role = source.stub ? Role::Source : Role::Target;
    const ConnectionRules::End& stub = source.stub ? source : target;
    const ConnectionRules::End& port = source.stub ? target : source;
    if (stub.drawn) {
        if (port.drawn)
            return {Action::RefuseMerge, other(stub_role), false};
        return join(port, other(stub_role), true, stub.width);
    }
    // Here the stub is the one that moves, onto the port's wire, and no widths are compared.
    if (port.drawn)
        return {Action::AttachToWire, stub_role};
    return {Action::ChooseNet, stub_role};
}

} // namespace

ConnectionRules::Plan ConnectionRules::to_port(const End& source, const End& target, bool same_node,
                                               bool opposite_sides)
{
    const bool loop_case = same_node && !source.drawn && !target.drawn && !source.stub && !target.stub;
    if (loop_case && opposite_sides) {
        if (source.width != target.width)
            return {Action::RefuseWidth};
        return {Action::Loop};
    }
    Plan plan = source.stub || target.stub ? stub_rule(source, target) : Plan{Action::NewNet};
    if (!source.stub && !target.stub) {
        if (source.width != target.width)
            plan = {Action::RefuseWidth};
        else if (source.has_net && target.has_net)
            plan = {Action::RefuseMerge};
        else if (source.has_net || target.has_net) {
            // The end without a net moves to the one that has it: a source on an undrawn net and a
            // free target give JoinNet with the target as mover.
            const Role holder = source.has_net ? Role::Source : Role::Target;
            const End& held = source.has_net ? source : target;
            plan = {held.drawn ? Action::AttachToWire : Action::JoinNet, other(holder)};
        } else if (target.drawn)
            plan = {Action::InternalError};
    }
    // Opposite sides have returned above, so the loop case now means two ports on the same side.
    plan.push_bend = loop_case;
    return plan;
}

ConnectionRules::Plan ConnectionRules::to_wire(const End& source, int wire_width)
{
    return join(source, Role::Source, true, wire_width);
}

ConnectionRules::Anchor ConnectionRules::anchor_for(int depth, bool has_children)
{
    // The anchor is at an odd depth whenever there is one: depth 3 gives the segment itself, depth
    // 2 its parent at depth 1, and a root its first child at depth 1.
    if (depth == 0)
        return has_children ? Anchor::FirstChild : Anchor::None;
    return depth % 2 ? Anchor::Self : Anchor::Parent;
}

std::string ConnectionRules::net_name_for(const std::string& port_name,
                                          const std::function<bool(const std::string&)>& taken)
{
    const std::string base = port_name + "_net";
    std::string name = base;
    // Ends only when a name is free: with "a_net" and "a_net1" taken, the result is "a_net2".
    for (int i = 1; taken(name); ++i)
        name = base + std::to_string(i);
    return name;
}

QString ConnectionRules::width_refusal_text(const std::string& target, int target_width, const std::string& source,
                                            int source_width)
{
    return QStringLiteral("Size of port '%1'==%2, size of port '%3'==%4")
        .arg(QString::fromStdString(visible_text(target)))
        .arg(target_width)
        .arg(QString::fromStdString(visible_text(source)))
        .arg(source_width);
}

#pragma once

#include <QString>

#include <functional>
#include <string>

// What a connection drag may join and how, decided from the facts of its two
// ends alone: the scene gathers them from the items and carries the plan out.
// Nets are never merged from the canvas, and nothing is drawn before every
// check has passed, so a refusal changes nothing.
class ConnectionRules {
public:
    struct End {
        bool stub = false;    // a net stub: no core port of its own
        bool has_net = false; // a core net on its side; for a stub, drawn or bound
        bool drawn = false;   // it ends a segment of a drawn net
        int width = 0;        // the core port's width; for a stub, its net's
    };

    enum class Action {
        Loop,              // opposite sides of one node: a new net round the node
        NewNet,            // neither end on a net: a new net named after the source
        JoinNet,           // `mover` joins the other end's undrawn net
        AttachToWire,      // `mover` branches off the other end's drawn wire
        ChooseNet,         // stub and port, neither drawn: the user picks the net
        RefuseMerge,       // both on nets
        RefuseWidth,       // the widths differ
        RefuseStubPair,    // two stubs
        InternalError,     // a drawn target without a core net
    };
    enum class Role { Source, Target };

    struct Plan {
        Action action;
        Role mover = Role::Source;
        // A net-merge refusal flashes the canvas, except for a stub pair of
        // drawn ends.
        bool flash = true;
        // Two ports on one side of a node: the first bend is pushed out.
        bool push_bend = false;
    };

    // `same_node`: both ends are ports of one node item (never true for the
    // circuit's own ports); `opposite_sides`: on its left and right columns.
    static Plan to_port(const End& source, const End& target, bool same_node, bool opposite_sides);
    // A drop on a wire whose core net is `wire_width` wide.
    static Plan to_wire(const End& source, int wire_width);

    enum class Anchor { Self, Parent, FirstChild, None };
    // Which segment of a tree a new branch leaves from, by the depth of the
    // segment under the mouse (0 for a root).
    static Anchor anchor_for(int depth, bool has_children);

    // "a_net", then "a_net1", "a_net2", ... while `taken` says the name is used.
    static std::string net_name_for(const std::string& port_name, const std::function<bool(const std::string&)>& taken);

    static QString merge_refusal_title() { return QStringLiteral("Net merge error"); }
    static QString merge_refusal_text()
    {
        return QStringLiteral("Ports already belong to nets. No functionality to merge nets via the GUI at this point.");
    }
    static QString width_refusal_title() { return QStringLiteral("Port size mismatch"); }
    // The target first: it is the port under the mouse.
    static QString width_refusal_text(const std::string& target, int target_width, const std::string& source,
                                      int source_width);
};

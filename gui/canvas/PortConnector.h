#pragma once

#include "canvas/ConnectionRules.h"

#include <functional>
#include <string>

class CircuitScene;
class GuiCircuit;
class GuiNet;
class GuiNetSegment;
class GuiNetStub;
class GuiPort;
class LaidOutCircuit;
class Net;

// Carries out a connection drag's plan on the shown circuit and its drawing:
// the caller has opened the edit. A port item without a core port is a net
// stub: only the drawing grows for it.
class PortConnector {
public:
    using NameTaken = std::function<bool(const std::string&)>;

    explicit PortConnector(GuiCircuit& canvas);
    // New nets are named after their first port with `taken` telling which
    // names the circuit has: one that knows them by heart saves a look
    // through every net for each candidate when many nets are made at once.
    PortConnector(GuiCircuit& canvas, NameTaken taken);

    void connect_to_port(GuiPort* source, GuiPort* target);
    void connect_to_wire(GuiPort* source, GuiNetSegment* segment);

    // Adds both ports to `net` (or to a new net named after `y` without one)
    // and gives that net one drawing; none after a refused attach, which the
    // user has been told of.
    GuiNet* _join_net(GuiPort* y, GuiPort* x, Net* net);
    // Only the core net of the two, named after `a`, without a drawing; null
    // after a refused attach, which the user has been told of.
    Net* new_core_net(GuiPort* a, GuiPort* b);

private:
    ConnectionRules::End _end_of(GuiPort* port) const;
    Net* _net_of(GuiPort* port) const;
    void _refuse(const ConnectionRules::Plan& plan, GuiPort* source, GuiPort* target);
    void _join_chosen_net(GuiNetStub* stub, GuiPort* port);
    GuiNet* _create_net(GuiPort* a, GuiPort* b);
    void _attach_to_segment(GuiPort* port, GuiNetSegment* segment);
    void _make_loop(GuiPort* source, GuiPort* target);
    void _push_first_bend(GuiPort* target);

    GuiCircuit* _canvas;
    CircuitScene* _scene;
    LaidOutCircuit* _circuit;
    NameTaken _name_taken;
};

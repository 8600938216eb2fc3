#pragma once

#include "canvas/GuiPort.h"

#include <QPainterPath>

class NetStub;

// The canvas item of a net stub: a rounded tag standing for a net without a
// wire to it. It has no core port; it belongs to a net by ending one of the
// net's wires or, while it ends none, by being bound to a core net. Its place
// lives in the stub record's "circuit_layout", and the record outlives the
// item.
class GuiNetStub : public GuiPort {
    Q_OBJECT

public:
    static constexpr int stub_size = 17;

    GuiNetStub(GuiNode* node, GuiCircuit* gui_circuit, NetStub* net_stub);

    // The core net of the wire the stub ends, else the bound one while the
    // shown circuit still has it; the side does not matter.
    Net* net(NetSide side) const override;
    // The name of the drawn net; empty while the stub ends no wire.
    std::string display_name() const override;
    // The stub's id.
    std::string get_name() const override;
    // Leaves its net, as the one edit "Disconnect"; no core net changes.
    void disconnect(bool ask) override;
    // A stub shows its net's name: renaming it renames the drawn net, at the
    // wire the stub ends. A stub in no drawn net has nothing to rename.
    void start_rename() override;
    void store_layout() override;
    // Throws Error when the record lacks "x" or "y".
    void load_layout() override;
    void tooltip_text() override;
    Value value_at(int time) const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void set_net(Net* net) { _net = net; }
    NetStub* net_stub() const { return _net_stub; }
    void set_net_stub(NetStub* net_stub) { _net_stub = net_stub; }

    // Binds the stub to the net, puts the port on it on the port's own side
    // (Error when the net refuses the port) and, when the net is drawn,
    // wires the stub to the port.
    void bind_to_port(GuiPort* port, Net* net);

    // Whether the menu's "Disconnect" may take the stub off its wire: not
    // at either end of a net drawn as one unbranched wire.
    bool can_disconnect() const;
    // The far end of the wire when the stub ends a net drawn as one
    // unbranched wire; null otherwise.
    GuiNetSegment* single_wire_far_end() const;

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private:
    QPainterPath _tag() const;

    Net* _net = nullptr;
    NetStub* _net_stub;
};

#pragma once

class Net;

// The drawing of one net of the shown circuit. The wire drawing comes with
// the canvas items; until then a drawn net has the ports of its core net and
// can be selected.
class GuiNet {
public:
    explicit GuiNet(Net* net) : _net(net) {}

    Net* get_net() const { return _net; }
    int port_count() const;

    bool is_selected() const { return _selected; }
    void set_selected(bool selected) { _selected = selected; }

private:
    Net* _net;
    bool _selected = false;
};

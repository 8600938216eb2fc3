#pragma once

#include "canvas/SelectableObject.h"

class Net;

// The drawing of one net of the shown circuit. The wire drawing comes with
// the canvas items; until then a drawn net has the ports of its core net and
// can be selected as a whole.
class GuiNet : public SelectableObject {
public:
    explicit GuiNet(Net* net) : _net(net) {}

    Net* get_net() const { return _net; }
    int port_count() const;
    // The ends of the net's segment trees whose port item, or that item's
    // node, is selected. A net without drawn segments has none.
    int selected_end_count() const { return 0; }

private:
    Net* _net;
};

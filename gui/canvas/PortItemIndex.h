#pragma once

#include <unordered_map>
#include <vector>

class GuiPort;
class Net;
class Port;

// The port items of a canvas by their core port, for while many nets are
// drawn at once (a build, a paste): each net then finds its items through
// its own ports instead of a walk over every item of the canvas. It holds
// the items it was made from, so no item may come or go while it is in use;
// the nets may change.
class PortItemIndex {
public:
    explicit PortItemIndex(const std::vector<GuiPort*>& items);

    // The first of the items showing the port; null when none does.
    GuiPort* item_of(const Port* port) const;
    // The items on the net, on either side.
    std::vector<GuiPort*> items_on(const Net* net) const;

private:
    std::unordered_map<const Port*, GuiPort*> _by_port;
    // Net stubs: they have no core port and find their net through the drawing.
    std::vector<GuiPort*> _without_port;
};

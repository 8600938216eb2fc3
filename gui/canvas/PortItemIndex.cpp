/*
 * Sorts port items into a hash by core port and a short list of those without one, so that finding
 * a net's items takes one lookup per port of the net plus a walk over that list.
 */
#include "canvas/PortItemIndex.h"

#include "Circuit/Net.h"
#include "canvas/GuiPort.h"

namespace {

// `net` must not be null: an item with a free side would match it.
bool is_on(const GuiPort* item, const Net* net)
{
    return item->net(NetSide::Outside) == net || item->net(NetSide::Inside) == net;
}

} // namespace

PortItemIndex::PortItemIndex(const std::vector<GuiPort*>& items)
{
    _by_port.reserve(items.size());
    for (GuiPort* item : items) {
        if (item->port())
            _by_port.try_emplace(item->port(), item);
        else
            _without_port.push_back(item);
    }
}

GuiPort* PortItemIndex::item_of(const Port* port) const
{
    const auto found = _by_port.find(port);
    return found != _by_port.end() ? found->second : nullptr;
}

std::vector<GuiPort*> PortItemIndex::items_on(const Net* net) const
{
    std::vector<GuiPort*> items;
    for (const Port* port : net->get_ports())
        if (GuiPort* item = item_of(port); item && is_on(item, net))
            items.push_back(item);
    for (GuiPort* item : _without_port)
        if (is_on(item, net))
            items.push_back(item);
    return items;
}

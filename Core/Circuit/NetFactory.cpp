#include "Circuit/NetFactory.h"

#include "Circuit/Net.h"

#include <memory>

NetFactory::~NetFactory()
{
    for (Net* net : _nets)
        delete net;
}

Net* NetFactory::create_net(const std::string& name, int width)
{
    // Held by the pointer until the list has it, so that a failed push_back
    // does not leak the net; the list grows by doubling, as a circuit of tens
    // of thousands of nets needs.
    auto net = std::make_unique<Net>(name, width);
    _nets.push_back(net.get());
    return net.release();
}

void NetFactory::delete_unconnected_nets()
{
    std::erase_if(_nets, [](Net* net) {
        if (!net->get_ports().empty())
            return false;
        delete net;
        return true;
    });
}

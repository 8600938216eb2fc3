#include "Circuit/NetFactory.h"

#include "Circuit/Net.h"

NetFactory::~NetFactory()
{
    for (Net* net : _nets)
        delete net;
}

Net* NetFactory::create_net(const std::string& name, int width)
{
    _nets.reserve(_nets.size() + 1);
    Net* net = new Net(name, width);
    _nets.push_back(net);
    return net;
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

#include "canvas/GuiNet.h"

#include "Circuit/Net.h"

int GuiNet::port_count() const
{
    return static_cast<int>(_net->get_ports().size());
}

/*
 * Answers questions about width, value and change for either a port or a net: each factory sets
 * just one of the two pointers, and the queries test the port first.
 */
#include "simulation/TraceSignal.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"

TraceSignal TraceSignal::of_port(const Port& port, bool in_shown_circuit)
{
    if (port.get_direction() == PortDirection::Inout) {
        // Only the changes come from this net; value_at still asks the port.
        const Net* seen = port.get_net(in_shown_circuit ? NetSide::Outside : NetSide::Inside);
        if (seen)
            return TraceSignal(&port, nullptr, *seen);
    }
    return TraceSignal(&port, nullptr, port);
}

TraceSignal TraceSignal::of_net(const Net& net)
{
    return TraceSignal(nullptr, &net, net);
}

int TraceSignal::width() const
{
    return _port ? _port->width() : _net->width();
}

Value TraceSignal::value_at(int time) const
{
    return _port ? _port->get_value(time) : _net->get_value_seen_by(time, nullptr);
}

bool TraceSignal::has_change_between(int from, int to) const
{
    return !_changes->stable_between(from, to);
}

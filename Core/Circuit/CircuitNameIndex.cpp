/*
 * Answers name lookups from hash maps filled in list order, and checks each hit against the
 * object's present name before giving it out. A name that no longer fits yields `unsure`, with
 * `found` untouched, and the caller scans its list.
 */
#include "Circuit/CircuitNameIndex.h"

#include "Circuit/Net.h"
#include "Components/Component.h"

CircuitNameIndex::CircuitNameIndex(const std::vector<Component*>& instances, const std::vector<Net*>& nets)
{
    for (Component* instance : instances)
        add_instance(instance);
    for (Net* net : nets)
        add_net(net, net->name());
}

void CircuitNameIndex::add_instance(Component* instance)
{
    // An entry already there is kept, so of several instances with one name the first stays.
    _first_instance.try_emplace(instance->get_name(), instance);
}

void CircuitNameIndex::add_net(Net* net, const std::string& name)
{
    // A net entered again keeps its first position, though it is also listed under the new name;
    // `find_net` therefore compares positions instead of taking the last entry.
    _net_positions.try_emplace(net, _net_positions.size());
    _nets_by_name[name].push_back(net);
}

CircuitNameIndex::Answer CircuitNameIndex::find_instance(const std::string& name, Component*& found) const
{
    const auto entry = _first_instance.find(name);
    if (entry == _first_instance.end())
        return Answer::absent;
    if (entry->second->get_name() != name)
        return Answer::unsure;
    found = entry->second;
    return Answer::found;
}

CircuitNameIndex::Answer CircuitNameIndex::find_net(const std::string& name, Net*& found) const
{
    const auto entry = _nets_by_name.find(name);
    if (entry == _nets_by_name.end())
        return Answer::absent;
    Net* latest = nullptr;
    std::size_t latest_position = 0;
    for (Net* net : entry->second) {
        if (net->name() != name)
            return Answer::unsure;
        const std::size_t position = _net_positions.at(net);
        if (!latest || position > latest_position) {
            latest = net;
            latest_position = position;
        }
    }
    found = latest;
    return Answer::found;
}

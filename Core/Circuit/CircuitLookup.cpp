// The lookups of Circuit by name, by dotted path and by id.
#include "Circuit/Circuit.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"

#include <algorithm>
#include <functional>

namespace {

// Cuts at every "."; empty elements stay, so "a..b" and "a." name nothing.
std::vector<std::string> path_elements(const std::string& path)
{
    std::vector<std::string> elements;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = path.find('.', start);
        if (dot == std::string::npos) {
            // The text after the last dot is added even when it is empty, so the list holds at
            // least one element: "" gives one empty element, "a..b" gives "a", "" and "b". The
            // callers' `back()` and `size() - 1` depend on this.
            elements.push_back(path.substr(start));
            return elements;
        }
        elements.push_back(path.substr(start, dot - start));
        start = dot + 1;
    }
}

// Walks the first `count` elements as instance names from the circuit down;
// only the last of them may name a component that is not a circuit.
const Component* walk(const Circuit& top, const std::vector<std::string>& elements, std::size_t count)
{
    // With a count of 0 the loop is skipped and the circuit itself is the result; that is how a
    // path without a dot reaches the circuit's own ports and nets.
    const Component* found = &top;
    for (std::size_t i = 0; i < count; ++i) {
        // The cast is tested before each step down, not after it, so the last element may name a
        // plain part, while a plain part earlier in the path ends the walk with null.
        const auto* circuit = dynamic_cast<const Circuit*>(found);
        if (!circuit)
            return nullptr;
        found = circuit->find_component(elements[i]);
        if (!found)
            return nullptr;
    }
    return found;
}

using Names = std::vector<std::string>;

// Depth first over the instances in order: `direct` answers for what the
// circuit holds itself (its own ports or nets), `at` for an instance as seen
// from its circuit; a sub-circuit is searched after `at` found nothing in it.
// The result is the list of path elements, empty when nothing was found.
Names search_path(const Circuit& circuit, const std::function<Names(const Circuit&)>& direct,
                  const std::function<Names(const Component&)>& at)
{
    Names found = direct(circuit);
    if (!found.empty())
        return found;
    for (const Component* instance : circuit.get_components()) {
        found = at(*instance);
        if (!found.empty())
            return found;
        if (const auto* sub = dynamic_cast<const Circuit*>(instance)) {
            found = search_path(*sub, direct, at);
            if (!found.empty()) {
                // Names go in front as the recursion returns, so the outermost ends up first: "A"
                // found in "u2" inside "u1" grows to "u2", "A" and then "u1", "u2", "A".
                found.insert(found.begin(), instance->get_name());
                return found;
            }
        }
    }
    return {};
}

std::string joined(const Names& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : ".") + names[i];
    return text;
}

Names nothing_held(const Circuit&)
{
    return {};
}

Names not_an_instance(const Component&)
{
    return {};
}

}

Component* Circuit::find_component(const std::string& name) const
{
    // An absent answer leaves `found` null and is returned without a scan; only an unsure one
    // falls through to the list.
    if (_build_index) {
        Component* found = nullptr;
        const auto answer = _build_index->find_instance(name, found);
        if (answer != CircuitNameIndex::Answer::unsure)
            return found;
    }
    for (Component* instance : _instances) {
        if (instance->get_name() == name)
            return instance;
    }
    return nullptr;
}

int Circuit::count_components_named(const std::string& name) const
{
    // Counted from the list even during a build, as the index keeps a single instance per name.
    return static_cast<int>(std::count_if(_instances.begin(), _instances.end(),
                                          [&](const Component* instance) { return instance->get_name() == name; }));
}

Component* Circuit::find_component_by_path(const std::string& path) const
{
    const auto elements = path_elements(path);
    return const_cast<Component*>(walk(*this, elements, elements.size()));
}

Port* Circuit::find_port_by_path(const std::string& path) const
{
    const auto elements = path_elements(path);
    // The last element names the port, so the walk stops before it: for "u1.g1.A" the holder is
    // g1.
    const Component* holder = walk(*this, elements, elements.size() - 1);
    return holder ? holder->find_port(elements.back()) : nullptr;
}

Net* Circuit::find_net_by_path(const std::string& path) const
{
    const auto elements = path_elements(path);
    // The cast yields null both for a failed walk and for a holder that is a plain part, which has
    // no nets to search.
    const auto* holder = dynamic_cast<const Circuit*>(walk(*this, elements, elements.size() - 1));
    if (!holder)
        return nullptr;
    // The index asked is the holder's own, since the holder may be a sub-circuit rather than this
    // circuit.
    if (holder->_build_index) {
        Net* found = nullptr;
        const auto answer = holder->_build_index->find_net(elements.back(), found);
        if (answer != CircuitNameIndex::Answer::unsure)
            return found;
    }
    const auto& nets = holder->_nets;
    // Searched from the back so that the latest of several nets with one name wins, as it does in
    // the index.
    const auto latest = std::find_if(nets.rbegin(), nets.rend(),
                                     [&](const Net* net) { return net->name() == elements.back(); });
    return latest == nets.rend() ? nullptr : *latest;
}

std::string Circuit::port_path(const Port* port) const
{
    return joined(search_path(
        *this, [&](const Circuit& c) { return c.has_port(port) ? Names{port->name()} : Names(); },
        [&](const Component& part) {
            // A sub-circuit is passed over here because the search enters it next, where `direct`
            // answers for its ports. A plain part is not entered, so its name and the port's are
            // given together.
            return !dynamic_cast<const Circuit*>(&part) && part.has_port(port) ? Names{part.get_name(), port->name()}
                                                                               : Names();
        }));
}

std::string Circuit::net_path(const Net* net) const
{
    return joined(search_path(
        *this,
        [&](const Circuit& c) {
            return std::find(c._nets.begin(), c._nets.end(), net) != c._nets.end() ? Names{net->name()} : Names();
        },
        not_an_instance));
}

std::vector<std::string> Circuit::get_path_to(const Component* target) const
{
    // This circuit's name is given only when it is itself the target; a path to anything inside it
    // starts with the instance below.
    if (target == this)
        return {get_name()};
    return search_path(*this, nothing_held,
                       [&](const Component& part) { return &part == target ? Names{part.get_name()} : Names(); });
}

std::vector<std::string> Circuit::get_instance_path() const
{
    std::vector<std::string> names;
    // The circuit without a parent is left out, so it gets an empty list. Names are gathered from
    // the inside out, hence the reversal.
    for (const Component* c = this; c->get_parent(); c = c->get_parent())
        names.push_back(c->get_name());
    std::reverse(names.begin(), names.end());
    return names;
}

#include "ObjectFollowing.h"

#include "Circuit/Circuit.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Support/TextUtils.h"

#include <set>

namespace {

using Kind = ObjectFollowing::Kind;

// The object of that kind at the path below the circuit, with its id.
struct Found {
    const void* object = nullptr;
    std::string id;
};

Found found_at(Kind kind, const Circuit& circuit, const std::string& path)
{
    switch (kind) {
    case Kind::port:
        if (const Port* port = circuit.find_port_by_path(path))
            return {port, port->id()};
        break;
    case Kind::net:
        if (const Net* net = circuit.find_net_by_path(path))
            return {net, net->id()};
        break;
    case Kind::component:
        if (const Component* component = circuit.find_component_by_path(path); component && component != &circuit)
            return {component, component->id()};
        break;
    }
    return {};
}

std::string joined(const std::vector<std::string>& elements, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t i = from; i < to; ++i)
        text += (i == from ? "" : ".") + elements[i];
    return text;
}

// Where the object at that address lies below the circuit now: "" when no
// object of the circuit has that address, or the one there is another.
std::string path_of(Kind kind, const Circuit& circuit, const void* object, const std::string& id)
{
    std::string path;
    const BaseObject* live = nullptr;
    switch (kind) {
    case Kind::port: {
        const auto* port = static_cast<const Port*>(object);
        path = circuit.port_path(port);
        live = port;
        break;
    }
    case Kind::net: {
        const auto* net = static_cast<const Net*>(object);
        path = circuit.net_path(net);
        live = net;
        break;
    }
    case Kind::component: {
        const auto* component = static_cast<const Component*>(object);
        if (component != &circuit) {
            const std::vector<std::string> names = circuit.get_path_to(component);
            path = joined(names, 0, names.size());
        }
        live = component;
        break;
    }
    }
    // Found by the search, so alive: it may be read.
    return !path.empty() && live->id() == id ? path : std::string();
}

// For each circuit on the way from the root down to the edited one, the
// names of its instances of the next one's type: each is made anew from
// the next one when the edit is carried over.
std::vector<std::set<std::string>> instances_on_the_way(const Circuit& root, const std::vector<std::string>& path)
{
    std::vector<std::set<std::string>> levels;
    const Circuit* circuit = &root;
    for (const std::string& name : path) {
        const auto* next = dynamic_cast<const Circuit*>(circuit->find_component(name));
        if (!next)
            return {};
        std::set<std::string>& names = levels.emplace_back();
        for (const Component* instance : circuit->get_components())
            if (dynamic_cast<const Circuit*>(instance) && instance->get_type() == next->get_type())
                names.insert(instance->get_name());
        circuit = next;
    }
    return levels;
}

// How many leading elements of a name lead through instances that stand
// for the edited circuit: all the levels on the way down when each names
// one and something inside follows, else none.
std::size_t mirrored_levels(const std::vector<std::set<std::string>>& levels,
                            const std::vector<std::string>& elements)
{
    if (levels.empty() || elements.size() <= levels.size())
        return 0;
    for (std::size_t level = 0; level < levels.size(); ++level)
        if (!levels[level].count(elements[level]))
            return 0;
    return levels.size();
}

} // namespace

ObjectFollowing::ObjectFollowing(const std::vector<Named>& entries, const Circuit& root, const Circuit& edited)
    : _edited_path(&edited == &root ? std::vector<std::string>() : edited.get_instance_path())
{
    const std::vector<std::set<std::string>> levels = instances_on_the_way(root, _edited_path);
    for (const Named& entry : entries) {
        const std::vector<std::string> elements = split(entry.path, '.');
        const std::size_t mirrored = mirrored_levels(levels, elements);
        const Found found = mirrored ? found_at(entry.kind, edited, joined(elements, mirrored, elements.size()))
                                     : found_at(entry.kind, root, entry.path);
        if (found.object)
            _held.emplace(entry.entry, Held{entry.kind, found.object, found.id, mirrored});
    }
}

ObjectFollowing::Followed ObjectFollowing::followed(EntrySerial entry, const std::string& path,
                                                    const Circuit& root) const
{
    const auto held = _held.find(entry);
    if (held == _held.end() || found_at(held->second.kind, root, path).object)
        return {};
    const Held& was = held->second;
    const auto* frame = !was.mirrored ? &root
                                      : dynamic_cast<const Circuit*>(root.find_component_by_path(
                                            joined(_edited_path, 0, _edited_path.size())));
    if (!frame)
        return {};
    std::string now = path_of(was.kind, *frame, was.object, was.id);
    if (now.empty())
        return {Outcome::gone, {}};
    if (was.mirrored)
        now = joined(split(path, '.'), 0, was.mirrored) + "." + now;
    return {Outcome::renamed, now};
}

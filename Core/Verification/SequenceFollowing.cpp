#include "SequenceFollowing.h"

#include "Circuit/Circuit.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "Support/TextUtils.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceTextRules.h"

#include <set>

namespace {

using Kind = SequenceFollowing::Kind;
using List = SequenceChange::List;

struct Entry {
    List list;
    Kind kind;
    std::string name;
    EntrySerial serial;
};

// Every entry that names an object, in the order of the file.
std::vector<Entry> entries_of(const TestSequence& sequence)
{
    std::vector<Entry> entries;
    if (const TestVectorHeader* header = sequence.header()) {
        for (const TestVectorField& input : header->inputs())
            entries.push_back({List::inputs, Kind::port, input.text, input.serial});
        for (const TestVectorField& output : header->outputs())
            entries.push_back({List::outputs, output.is_net ? Kind::net : Kind::port, output.text, output.serial});
    }
    for (const auto& assignment : sequence.port_assignments())
        entries.push_back({List::port_assignments, Kind::port, assignment->port_name(), assignment->serial()});
    for (const auto& options : sequence.component_options_list())
        entries.push_back({List::component_options, Kind::component, options->component_name(), options->serial()});
    // The example columns of a new sequence name no signal.
    std::erase_if(entries, [](const Entry& entry) { return entry.name == TestVectorHeader::example_title; });
    return entries;
}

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

bool writable(const Entry& entry, const std::string& path)
{
    try {
        switch (entry.list) {
        case List::inputs:
        case List::outputs:
            check_column_name(path);
            break;
        case List::port_assignments:
            check_line_path("port", path);
            break;
        case List::component_options:
            check_line_path("component", path);
            break;
        }
        return true;
    } catch (const Error&) {
        return false;
    }
}

} // namespace

SequenceFollowing::SequenceFollowing(const TestSequence& sequence, const Circuit& root, const Circuit& edited,
                                     EntrySerial first)
    : _edited_path(&edited == &root ? std::vector<std::string>() : edited.get_instance_path())
{
    const std::vector<std::set<std::string>> levels = instances_on_the_way(root, _edited_path);
    for (const Entry& entry : entries_of(sequence)) {
        if (entry.serial < first)
            continue;
        const std::vector<std::string> elements = split(entry.name, '.');
        const std::size_t mirrored = mirrored_levels(levels, elements);
        const Found found = mirrored ? found_at(entry.kind, edited, joined(elements, mirrored, elements.size()))
                                     : found_at(entry.kind, root, entry.name);
        if (found.object)
            _held.emplace(entry.serial, Held{entry.kind, found.object, found.id, mirrored});
    }
}

SequenceChange SequenceFollowing::changes(const TestSequence& sequence, const Circuit& root) const
{
    SequenceChange change;
    const auto* edited =
        _edited_path.empty() ? &root : dynamic_cast<const Circuit*>(root.find_component_by_path(joined(
                                           _edited_path, 0, _edited_path.size())));
    int inputs_left = sequence.header() ? sequence.header()->input_count() : 0;
    for (const Entry& entry : entries_of(sequence)) {
        const auto held = _held.find(entry.serial);
        if (held == _held.end() || found_at(entry.kind, root, entry.name).object)
            continue;
        const Held& was = held->second;
        const Circuit* frame = was.mirrored ? edited : &root;
        if (!frame)
            continue;
        std::string path = path_of(was.kind, *frame, was.object, was.id);
        if (path.empty()) {
            if (entry.list == List::inputs && inputs_left-- <= 1)
                continue;
            change.remove(entry.list, entry.serial);
            continue;
        }
        if (was.mirrored)
            path = joined(split(entry.name, '.'), 0, was.mirrored) + "." + path;
        if (writable(entry, path))
            change.rename(entry.list, entry.serial, entry.name, path);
    }
    return change;
}

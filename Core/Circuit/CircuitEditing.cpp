// The edits of Circuit: instances, nets, comments, metadata and import paths.
#include "Circuit/Circuit.h"

#include "Circuit/DirectoryPaths.h"
#include "Circuit/MetaDataLine.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Circuit/UnitLine.h"
#include "Components/ComponentTypeTable.h"
#include "ThreadContract.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

// A component type is looked for first, so a declaration with the same type name is never used.
// For a declaration the text serves as the plain instance name, and an empty one becomes the
// declaration's name plus "_copy". The part made here is owned but not yet listed: add_component
// does that.
Component* Circuit::create_component(const std::string& type_name, const std::string& instance_text)
{
    if (is_component_type(type_name))
        return _owned_components.create_component(type_name, instance_text);
    if (find_declaration(type_name))
        return instantiate_declaration(type_name, instance_text);
    throw Error("Error: Cannot create component '%s' of type '%s'.", instance_text.c_str(), type_name.c_str());
}

// Leaves the declarations out and does not throw here for an unknown type, so a caller has to test
// the result for null.
Component* Circuit::create_registry_component(const std::string& type_name, const std::string& instance_text)
{
    return _owned_components.create_component(type_name, instance_text);
}

// Both checks come before the first change, so a refused part leaves the lists as they were.
// Ownership is not touched. Copying passes `declare` as false, because it has already copied the
// declarations.
void Circuit::add_component(Component* part, bool declare)
{
    thread_contract::check_between_runs("Circuit::add_component");
    if (has_component(part->get_name()))
        throw Error("Error: Duplicated component instance name: '%s'.", part->get_name().c_str());
    // A part whose parent is already this circuit passes: clones are made with the parent set
    // before they are listed.
    const Component* current = part->get_parent_circuit();
    if (current && current != this)
        throw Error("Component '%s' already belongs to parent circuit '%s', cannot be added to circuit '%s'",
                    part->get_name().c_str(), current->get_name().c_str(), get_name().c_str());
    part->set_parent(this);
    _instances.push_back(part);
    // Additions keep the index in step with the list; edits that remove or rename drop it instead.
    if (_build_index)
        _build_index->add_instance(part);
    if (auto* sub = dynamic_cast<Circuit*>(part); sub && declare)
        declare_if_missing(sub);
}

// Gives the type of a sub-circuit a declaration here, copied from the instance itself. Types of
// the component table need none.
void Circuit::declare_if_missing(Circuit* instance)
{
    if (is_component_type(instance->get_type()) || find_declaration(instance->get_type()))
        return;
    // Cleared before the copy is made, because the copy takes over the path: instance and
    // declaration then both count as local sub-circuits.
    instance->clear_file_path();
    add_declaration_copy(instance);
}

// Repeats the duplicate check of add_component only to name the file and line in the message;
// without a line the plain message is thrown.
void Circuit::add_component_from_line(Component* part, const UnitLine* line)
{
    if (line && has_component(part->get_name()))
        throw Error("Error in %s:%d: Duplicated component instance name: '%s'.", line->file_path.c_str(),
                    line->line_number, part->get_name().c_str());
    add_component(part, true);
}

// Moves the listing and the parent, not the ownership: the part stays in the store of the circuit
// that made it, which is_self_contained later recognises as lent.
void Circuit::adopt_component(Component* part)
{
    if (Component* current = part->get_parent_circuit()) {
        if (auto* circuit = dynamic_cast<Circuit*>(current))
            circuit->remove_component(part);
        // Removal leaves the parent set, and add_component would refuse a part that still names
        // another circuit.
        part->set_parent(nullptr);
    }
    add_component_from_line(part);
}

void Circuit::remove_component(Component* part)
{
    remove_components({part});
}

// Unlinks the parts without deleting them or clearing their parent.
void Circuit::remove_components(const std::vector<Component*>& parts)
{
    thread_contract::check_between_runs("Circuit::remove_components");
    _build_index.reset();
    for (Component* part : parts)
        part->disconnect_ports();
    // A set lets one sweep of the list take out all the parts, instead of one search for each.
    const std::unordered_set<const Component*> leaving(parts.begin(), parts.end());
    std::erase_if(_instances, [&leaving](const Component* instance) { return leaving.contains(instance); });
    _purge_nets();
}

// Puts the replacement on the outside nets of the old part, matching ports by name. A port without
// a counterpart just leaves its net. The old part is unlisted but not deleted, so the caller still
// has to dispose of it.
void Circuit::replace_component(Component* old_part, Component* replacement)
{
    thread_contract::check_between_runs("Circuit::replace_component");
    for (Port* old_port : old_part->get_ports()) {
        Net* net = old_port->get_net(NetSide::Outside);
        if (!net)
            continue;
        if (Port* counterpart = replacement->find_port(old_port->name())) {
            // The counterpart takes over the id as well as the place in the net.
            counterpart->set_id(old_port->id());
            net->replace_port(old_port, counterpart);
        } else {
            net->remove_port(old_port);
        }
    }
    _build_index.reset();
    // The replacement takes the old part's place, where the file lists it.
    const auto place = std::find(_instances.begin(), _instances.end(), old_part) - _instances.begin();
    std::erase(_instances, old_part);
    add_component_from_line(replacement);
    // Moves the new last entry to the old place: replacing B in A, B, C gives place 1, the list A,
    // C, X after the add, and A, X, C after the rotation. If the old part was not listed, the
    // replacement stays last.
    std::rotate(_instances.begin() + place, _instances.end() - 1, _instances.end());
    // Ports without a counterpart may have left nets with one port or none, which connect nothing.
    remove_small_nets(2);
}

// The old part is deleted last, because the replacement step still reads its ports; pointers to it
// are invalid afterwards.
Component* Circuit::replace_owned_component(Component* old_part, std::unique_ptr<Component> replacement)
{
    Component* part = _owned_components.append(std::move(replacement));
    replace_component(old_part, part);
    _owned_components.remove(old_part);
    return part;
}

// Joins the ports into one net called `net_name`. With a on N1, b on N2 and c on no net, and N1
// listed first, N1 survives under the new name and c is added to it. The name must be free, even
// if the net holding it is one of those to be merged.
Net* Circuit::connect_ports(const std::string& net_name, const std::vector<Port*>& ports)
{
    thread_contract::check_between_runs("Circuit::connect_ports");
    if (has_net_by_path(net_name))
        throw Error("Duplicate net names: '%s', in circuit '%s'.", net_name.c_str(), get_name().c_str());
    // The nets met are merged into the oldest of them, so the same edit always
    // keeps the same net, whatever the objects' addresses.
    std::vector<Net*> met;
    for (const Port* port : ports) {
        Net* net = port->get_net(_side_for(port));
        if (net && std::find(met.begin(), met.end(), net) == met.end())
            met.push_back(net);
    }
    const auto age = [this](const Net* net) {
        const auto found = std::find(_nets.begin(), _nets.end(), net);
        // A net missing from the list counts as youngest, so it survives only if none of the nets
        // met is listed.
        return found == _nets.end() ? std::numeric_limits<std::ptrdiff_t>::max() : found - _nets.begin();
    };
    std::stable_sort(met.begin(), met.end(), [&](const Net* a, const Net* b) { return age(a) < age(b); });

    Net* net = met.empty() ? _net_factory.create_net(net_name, 0) : merge_nets(net_name, met);
    // Only ports without a net on their side are added; the others came with the nets just merged.
    for (Port* port : ports) {
        const NetSide side = _side_for(port);
        if (!port->get_net(side))
            net->add_port(port, side);
    }
    add_net(net, net_name);
    return net;
}

Net* Circuit::connect_ports_named_after_first(const std::vector<Port*>& ports)
{
    return ports.empty() ? nullptr : connect_ports(ports.front()->name(), ports);
}

// The first net survives, so the list must not be empty and its order decides. The other nets are
// not unlisted here.
Net* Circuit::merge_nets(const std::string& name, const std::vector<Net*>& nets)
{
    Net* survivor = nets.front();
    survivor->set_name(name);
    for (std::size_t i = 1; i < nets.size(); ++i)
        survivor->move_ports_to(nets[i]);
    return survivor;
}

// Adding a listed net again is allowed and does not list it twice. The name serves the duplicate
// check and the index; the net itself is not renamed.
void Circuit::add_net(Net* net, const std::string& name)
{
    thread_contract::check_between_runs("Circuit::add_net");
    if (!net)
        throw Error("Internal error: net is NULL in %s:%d", __FILE__, __LINE__);
    const std::string& key = name.empty() ? net->name() : name;
    const Net* existing = find_net_by_path(key);
    if (existing && existing != net)
        throw Error("Error: There is already a net called '%s' in circuit '%s'/'%s'. ", key.c_str(),
                    get_type().c_str(), get_name().c_str());
    // The index answers without a walk through the whole list.
    const bool listed =
        _build_index ? _build_index->holds_net(net) : std::find(_nets.begin(), _nets.end(), net) != _nets.end();
    if (!listed)
        _nets.push_back(net);
    if (_build_index)
        _build_index->add_net(net, key);
}

void Circuit::remove_net(Net* net)
{
    thread_contract::check_between_runs("Circuit::remove_net");
    _build_index.reset();
    net->disconnect_all();
    std::erase(_nets, net);
}

void Circuit::rename_net(Net* net, const std::string& name)
{
    thread_contract::check_between_runs("Circuit::rename_net");
    if (!net)
        throw Error("Internal error: net is NULL in %s:%d", __FILE__, __LINE__);
    // An index would still find the net under its old name.
    _build_index.reset();
    net->set_name(name);
}

// Passes on the name only: ports stay on the nets they are on. A new net not yet listed goes to
// the end, not to the old one's place.
void Circuit::replace_net(Net* old_net, Net* new_net)
{
    thread_contract::check_between_runs("Circuit::replace_net");
    if (!old_net)
        throw Error("Internal error: old_net is NULL in %s:%d", __FILE__, __LINE__);
    if (!new_net)
        throw Error("Internal error: new_net is NULL in %s:%d", __FILE__, __LINE__);
    _build_index.reset();
    std::erase(_nets, old_net);
    if (std::find(_nets.begin(), _nets.end(), new_net) == _nets.end())
        _nets.push_back(new_net);
    // Reads the old net after it was unlisted, so it must still exist.
    new_net->set_name(old_net->name());
}

// Drops the nets with fewer than `n` ports, here and in the sub-circuits below: 2 drops nets with
// one port or none and keeps those with two.
void Circuit::remove_small_nets(int n)
{
    thread_contract::check_between_runs("Circuit::remove_small_nets");
    _build_index.reset();
    // Taken out of the list in one sweep: one by one costs the list's length
    // for each net.
    std::unordered_set<const Net*> small;
    for (Net* net : _nets) {
        // A copy, because disconnecting changes the net's ports during the loop.
        const PortList ports = net->get_ports();
        // A negative `n` counts as 0; cast directly it would become a huge number and drop every
        // net.
        if (ports.size() >= static_cast<std::size_t>(std::max(n, 0)))
            continue;
        // A port can have a net on each side, and only the side that holds this one may be cut.
        for (Port* port : ports)
            port->disconnect(port->get_net(NetSide::Inside) == net ? NetSide::Inside : NetSide::Outside);
        small.insert(net);
    }
    std::erase_if(_nets, [&small](const Net* net) { return small.contains(net); });
    for (Component* instance : _instances) {
        if (auto* sub = dynamic_cast<Circuit*>(instance))
            sub->remove_small_nets(n);
    }
    _purge_nets();
}

// The circuit owns the comment. The pointer stays valid while others are added, until this one is
// removed.
Comment* Circuit::add_comment(const std::string& text)
{
    _comments.push_back(std::make_unique<Comment>(text));
    return _comments.back().get();
}

void Circuit::remove_comment(Comment* comment)
{
    std::erase_if(_comments, [&](const std::unique_ptr<Comment>& held) { return held.get() == comment; });
}

// The index must be below comment_count().
void Circuit::set_comment_text_at(std::size_t index, const std::string& text)
{
    _comments[index]->set_text(text);
}

// Gives the first value only. A missing key and an empty first value both read as an empty string.
std::string Circuit::get_metadata(const std::string& key) const
{
    const auto found = _metadata.find(key);
    return found == _metadata.end() || found->second.empty() ? std::string() : found->second.front();
}

std::vector<std::string> Circuit::get_metadata_values(const std::string& key) const
{
    const auto found = _metadata.find(key);
    return found == _metadata.end() ? std::vector<std::string>() : found->second;
}

std::vector<std::string> Circuit::get_metadata_keys() const
{
    std::vector<std::string> keys;
    for (const auto& entry : _metadata)
        keys.push_back(entry.first);
    return keys;
}

// Replaces all values of the key, where append_metadata adds one more: after appending a and b,
// setting c leaves c alone.
void Circuit::set_metadata(const std::string& key, const std::string& value)
{
    _metadata[key] = {value};
}

void Circuit::append_metadata(const std::string& key, const std::string& value)
{
    _metadata[key].push_back(value);
}

void Circuit::append_metadata(const MetaDataLine& line)
{
    append_metadata(line.key, line.value);
}

void Circuit::remove_metadata(const std::string& key)
{
    _metadata.erase(key);
}

void Circuit::add_import_path(const std::string& directory)
{
    _import_paths.insert(relative_to_file_directory(directory));
}

// Expects the path as stored, relative to the file's directory; unlike add_import_path it converts
// nothing.
void Circuit::remove_import_path(const std::string& directory)
{
    _import_paths.erase(directory);
}

// Measured from the circuit's own file path, not from get_resolved_file_path.
bool Circuit::is_in_file_directory(const std::string& path) const
{
    return is_inside_directory(path, directory_part(get_file_path()));
}

std::string Circuit::relative_to_file_directory(const std::string& path) const
{
    return relative_to_directory(path, directory_part(get_file_path()));
}

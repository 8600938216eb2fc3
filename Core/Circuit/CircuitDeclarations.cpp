// Copying a Circuit, its sub-circuit declarations and their refreshing.
#include "Circuit/Circuit.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Components/ComponentTypeTable.h"
#include "ThreadContract.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace {

void collect_made_parts(const Circuit& circuit, std::set<const Component*>& made)
{
    const ComponentList& owned = circuit.get_owned_components();
    for (std::size_t i = 0; i < owned.size(); ++i) {
        made.insert(owned.at(i));
        if (const auto* sub = dynamic_cast<const Circuit*>(owned.at(i)))
            collect_made_parts(*sub, made);
    }
}

bool holds_only_made_parts(const Circuit& circuit, const std::set<const Component*>& made)
{
    const auto held_below = [&](const Component* part) {
        const auto* sub = dynamic_cast<const Circuit*>(part);
        return made.contains(part) && (!sub || holds_only_made_parts(*sub, made));
    };
    // Declarations read from the type's declaration are that declaration's.
    return std::all_of(circuit.get_components().begin(), circuit.get_components().end(), held_below)
           && std::all_of(circuit.held_declarations().begin(), circuit.held_declarations().end(), held_below);
}

// Whether the circuit made every instance and declaration below it and lent
// nothing it made to another circuit (`adopt_component`): only then does
// deleting it leave no object anywhere with a dangling parent or a part gone.
// Parents are compared, never followed: an unlinked part may outlive its parent.
bool is_self_contained(const Circuit& circuit)
{
    std::set<const Component*> made{&circuit};
    collect_made_parts(circuit, made);
    const auto lent = [&](const Component* part) {
        return part != &circuit && part->get_parent() && !made.contains(part->get_parent());
    };
    return std::none_of(made.begin(), made.end(), lent) && holds_only_made_parts(circuit, made);
}

}

Circuit::Circuit(const Circuit& source, Circuit* parent, CircuitCopyRole role)
    : Component(CopyOf{}, source),
      _file_path(source._file_path),
      _import_paths(source._import_paths),
      _keeps_stand_ins(role.declaration)
{
    set_parent(parent);
    if (role.maker && role.maker->find_declaration(get_type()))
        _maker = role.maker;
    // Inside a declaration a copy of each level below would make every
    // declaration cost the whole tree under it: the maker's declaration of
    // the type stands for the contents until a copy is made for use.
    _stand_in = _maker && _maker->_keeps_stand_ins;
    if (_stand_in)
        return;
    if (!source._stand_in) {
        _copy_contents_of(source);
        return;
    }
    const Circuit* declaration = source.type_declaration();
    if (!declaration)
        throw Error("Cannot make a copy of sub-circuit '%s': its type '%s' is no longer declared.",
                    source.get_name().c_str(), source.get_type().c_str());
    _copy_contents_of(*declaration);
}

void Circuit::_copy_contents_of(const Circuit& source)
{
    // The declarations come first: the copies of sub-circuit instances read
    // theirs from them.
    if (!_maker)
        _copy_declarations(source.get_declarations());

    // A copy looks up every instance and net by name, as a build from a file
    // does: without the index a large circuit copies in quadratic time.
    with_name_index([&] { _copy_instances_and_nets_of(source); });

    for (const auto& comment : source._comments)
        add_comment(comment->text());
}

void Circuit::_copy_declarations(const std::vector<Circuit*>& declarations)
{
    for (const Circuit* original : declarations) {
        Circuit* copy = _owned_components.append_clone(original, this, {.declaration = true});
        for (std::size_t i = 0; i < original->comment_count() && i < copy->comment_count(); ++i)
            copy->set_comment_text_at(i, original->get_comment(i)->text());
        add_declaration(copy);
    }
}

void Circuit::hold_own_declarations()
{
    if (!_maker || _stand_in)
        return;
    // A copy of the list: the lent declarations stay where they are.
    const std::vector<Circuit*> lent = get_declarations();
    _maker = nullptr;
    _copy_declarations(lent);
}

void Circuit::_copy_instances_and_nets_of(const Circuit& source)
{
    for (const Component* original : source._instances) {
        Component* part = nullptr;
        if (is_component_type(original->get_type())) {
            part = _owned_components.create_component(original->get_type(), original->get_name_with_parameters());
            if (part)
                part->copy_state_from(*original);
        } else if (const auto* sub = dynamic_cast<const Circuit*>(original)) {
            part = _owned_components.append_clone(sub, this, {.maker = this});
        }
        if (!part)
            throw Error("Cannot make a copy of component '%s' in circuit '%s'.", original->get_name().c_str(),
                        get_name().c_str());
        part->set_comment_text(original->comment_text());
        add_component(part, false);
    }

    // The source instance holding each port of an instance: the path a search
    // through the whole source would give such a port, without the search.
    std::unordered_map<const Port*, const Component*> holders;
    for (const Component* original : source._instances)
        for (const Port* port : original->get_ports())
            holders.emplace(port, original);

    for (const Net* original : source._nets) {
        std::vector<Port*> ports;
        for (const Port* port : original->get_ports()) {
            const auto holder = holders.find(port);
            const std::string path = holder == holders.end() ? source.port_path(port)
                                                             : holder->second->get_name() + "." + port->name();
            Port* counterpart = find_port_by_path(path);
            if (!counterpart)
                throw Error("Cann't find port path '%s' in circuit '%s'", path.c_str(), get_name().c_str());
            ports.push_back(counterpart);
        }
        connect_ports(original->name(), ports)->set_comment_text(original->comment_text());
    }
}

Component* Circuit::instantiate_declaration(const std::string& type_name, const std::string& name)
{
    const Circuit* declaration = _first_declaration_of_type(type_name);
    if (!declaration)
        return nullptr;
    Circuit* instance = _owned_components.append_clone(declaration, nullptr, {.maker = this});
    instance->set_name(name.empty() ? declaration->get_name() + "_copy" : name);
    return instance;
}

Circuit* Circuit::add_declaration(Circuit* declaration)
{
    thread_contract::check_between_runs("Circuit::add_declaration");
    hold_own_declarations();
    // A declaration is what its instances read their declarations from.
    declaration->hold_own_declarations();
    if (find_declaration(declaration->get_type()))
        throw Error("Ooops, already has that type pf declaration '%s'", declaration->get_type().c_str());
    declaration->set_parent(this);
    _declarations.push_back(declaration);
    return declaration;
}

Circuit* Circuit::add_declaration_copy(const Circuit* source)
{
    return add_declaration(_owned_components.append_clone(source, this, {.declaration = true}));
}

void Circuit::remove_declaration(Circuit* declaration)
{
    thread_contract::check_between_runs("Circuit::remove_declaration");
    // The declaration may be one this circuit reads from its type's: the
    // copy in the same place goes.
    const std::vector<Circuit*>& declarations = get_declarations();
    const auto found = std::find(declarations.begin(), declarations.end(), declaration);
    if (found == declarations.end())
        return;
    const auto place = found - declarations.begin();
    hold_own_declarations();
    _declarations.erase(_declarations.begin() + place);
}

void Circuit::refresh_declaration(Circuit* edited)
{
    replace_declaration(edited);
    reinstantiate_declaration(edited);
    _lend_declarations_to(edited);
}

void Circuit::_lend_declarations_to(Circuit* instance)
{
    // Only an instance this circuit keeps can read from it for its whole life.
    const bool kept = std::find(_instances.begin(), _instances.end(), instance) != _instances.end()
                      && _owned_components.contains(instance);
    if (instance->_maker || !kept)
        return;
    // The new declaration of its type holds copies of them: an edit leaves
    // one copy of a declaration per type, not one more per edited instance.
    std::vector<Circuit*> held;
    held.swap(instance->_declarations);
    instance->_maker = this;
    for (Circuit* declaration : held)
        instance->_delete_replaced(declaration, instance);
}

void Circuit::replace_declaration(Circuit* edited)
{
    hold_own_declarations();
    Circuit* old_declaration = find_declaration(edited->get_type());
    // The copy takes the old declaration's place, where the file lists it.
    const auto place = std::find(_declarations.begin(), _declarations.end(), old_declaration) - _declarations.begin();
    // Copied while the old declaration is still in place: the edited
    // instance may read its own declarations through it.
    Circuit* copy = _owned_components.append_clone(edited, this, {.declaration = true});
    if (old_declaration)
        remove_declaration(old_declaration);
    add_declaration(copy);
    std::rotate(_declarations.begin() + place, _declarations.end() - 1, _declarations.end());
    if (old_declaration)
        _delete_replaced(old_declaration, edited);
}

void Circuit::reinstantiate_declaration(Circuit* edited)
{
    Circuit* declaration = find_declaration(edited->get_type());
    if (!declaration)
        throw Error("Can't find a declaration of circuit of type '%s'.", edited->get_type().c_str());
    std::vector<Component*> stale;
    for (Component* instance : _instances) {
        if (instance != edited && instance->get_type() == edited->get_type() && dynamic_cast<Circuit*>(instance))
            stale.push_back(instance);
    }
    for (Component* instance : stale) {
        reinstantiate(instance, declaration);
        _delete_replaced(instance, edited);
    }
}

void Circuit::_delete_replaced(Component* replaced, const Circuit* edited)
{
    // The edited circuit may be the old declaration itself, or lie inside it.
    if (is_same_or_ancestor(edited, replaced))
        return;
    const auto* circuit = dynamic_cast<const Circuit*>(replaced);
    if (circuit && !is_self_contained(*circuit))
        return;
    _owned_components.remove(replaced);
}

Component* Circuit::reinstantiate(Component* old_instance, Circuit* declaration)
{
    // A name no instance can carry (instance names are words without blanks),
    // held only while both the old and the new instance are in the circuit.
    static const char* const temporary_name = "reinstantiation in progress 7f3c9a2e5b81";
    Circuit* fresh = _owned_components.append_clone(declaration, nullptr, {.maker = this});
    fresh->set_name(temporary_name);
    replace_component(old_instance, fresh);
    fresh->set_name(old_instance->get_name());
    return fresh;
}

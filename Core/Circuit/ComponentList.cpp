/*
 * Makes components and keeps them alive. Both ways of making one, from a type and instance text or
 * by cloning, end in `append`, which takes ownership and hands back a plain pointer. That pointer
 * holds until `remove`, `delete_all` or the list's end.
 */
#include "Circuit/ComponentList.h"

#include "Circuit/Circuit.h"
#include "Components/ComponentTypeTable.h"

#include <algorithm>

ComponentList::~ComponentList()
{
    delete_all();
}

Component* ComponentList::create_component(const std::string& type_name, const std::string& instance_text)
{
    const auto [name, parameter_text] = split_instance_spec(instance_text);
    if (type_name != _last_type || parameter_text != _last_parameter_text) {
        ParaMap parsed = component_default_options(type_name);
        parsed.parse(parameter_text);
        // Parsed into a local first, so a parse that throws leaves the remembered type, text and
        // parameters matching each other.
        _last_parameters = std::move(parsed);
        _last_type = type_name;
        _last_parameter_text = parameter_text;
    }
    const ParaMap parameters = _last_parameters;
    const ComponentTypeEntry* row = find_component_type(type_name);
    if (!row)
        return nullptr;
    // Held by a unique_ptr at once, so the part is freed if setting its parameters throws.
    std::unique_ptr<Component> part(row->create(name, parameters));
    if (parameters.size() > 0)
        part->set_parameters(parameters);
    return append(std::move(part));
}

Circuit* ComponentList::append_clone(const Circuit* source, Circuit* parent, CircuitCopyRole role)
{
    std::unique_ptr<Circuit> copy(source->clone(*source, parent, role));
    Circuit* result = copy.get();
    append(std::move(copy));
    return result;
}

Component* ComponentList::append(std::unique_ptr<Component> part)
{
    _parts.push_back(std::move(part));
    return _parts.back().get();
}

void ComponentList::delete_all()
{
    _parts.clear();
}

void ComponentList::remove(const Component* part)
{
    // Matched by address, not by name, so other parts of the same name stay.
    std::erase_if(_parts, [&](const std::unique_ptr<Component>& held) { return held.get() == part; });
}

bool ComponentList::contains(const Component* part) const
{
    return std::any_of(_parts.begin(), _parts.end(),
                       [&](const std::unique_ptr<Component>& held) { return held.get() == part; });
}

/*
 * Turns a type name and an instance text into a part the list owns. The text is split into name
 * and parameters, the parameters are laid over the type's defaults, and the part made by the table
 * row is appended to the list. Callers get a plain pointer that stays valid until delete_all or
 * the end of the list.
 */
#include "Components/ComponentList.h"

#include "Components/Component.h"
#include "Error.h"

#include <memory>

std::pair<std::string, std::string> split_instance_spec(const std::string& instance_text)
{
    const std::size_t open = instance_text.find('(');
    if (open == std::string::npos)
        return {instance_text, std::string()};
    std::string parameters = instance_text.substr(open);
    if (parameters.back() != ')')
        throw Error("Parse error: trailing characters or unmatched paranthesis in instance specification '%s'.",
                    instance_text.c_str());
    return {instance_text.substr(0, open), std::move(parameters)};
}

ComponentList::ComponentList(const ComponentTypeTable& table)
    : _table(&table)
{
}

ComponentList::~ComponentList()
{
    delete_all();
}

Component* ComponentList::create_component(const std::string& type_name, const std::string& instance_text)
{
    const auto [name, parameter_text] = split_instance_spec(instance_text);
    ParaMap parameters = _table->default_options(type_name);
    parameters.parse(parameter_text);
    const ComponentTypeEntry* row = _table->find(type_name);
    if (!row)
        return nullptr;
    // The unique_ptr lets go of the part only once the list holds it, so an exception from
    // set_parameters or from growing the vector deletes the part and leaves no entry behind.
    std::unique_ptr<Component> part(row->create(name, parameters));
    if (parameters.size() > 0)
        part->set_parameters(parameters);
    _components.reserve(_components.size() + 1);
    _components.push_back(part.get());
    return part.release();
}

void ComponentList::delete_all()
{
    for (Component* part : _components)
        delete part;
    _components.clear();
}

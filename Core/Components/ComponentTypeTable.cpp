#include "Components/ComponentTypeTable.h"

#include "Error.h"

#include <vector>

namespace {

// The part models of the library, in search order. Each model adds its row
// here as it is built.
const std::vector<ComponentTypeEntry> built_in_rows;

std::vector<ComponentTypeEntry>& registered_rows()
{
    static std::vector<ComponentTypeEntry> rows;
    return rows;
}

const ComponentTypeEntry* find_in(const std::vector<ComponentTypeEntry>& rows, const std::string& type_name)
{
    for (const ComponentTypeEntry& row : rows) {
        if (row.type_name() == type_name)
            return &row;
    }
    return nullptr;
}

}

const ComponentTypeEntry* find_component_type(const std::string& type_name)
{
    const ComponentTypeEntry* row = find_in(built_in_rows, type_name);
    return row ? row : find_in(registered_rows(), type_name);
}

bool is_component_type(const std::string& type_name)
{
    return find_component_type(type_name) != nullptr;
}

ParaMap component_default_options(const std::string& type_name)
{
    const ComponentTypeEntry* row = find_component_type(type_name);
    return row ? row->default_options() : ParaMap();
}

std::string component_help_text(const std::string& type_name)
{
    const ComponentTypeEntry* row = find_component_type(type_name);
    return row ? row->help_text() : std::string();
}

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

ComponentTypeRegistration::ComponentTypeRegistration(const ComponentTypeEntry& entry)
{
    registered_rows().push_back(entry);
}

ComponentTypeRegistration::~ComponentTypeRegistration()
{
    registered_rows().pop_back();
}

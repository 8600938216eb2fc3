#include "Components/ComponentTypeTable.h"

#include <array>

namespace {

// The part models, in search order. Each model adds its row here as
// component_type_entry<Model>() when it joins the library.
constexpr std::array<ComponentTypeEntry, 0> builtin_rows{};

constinit const ComponentTypeTable builtin_table{builtin_rows};

}

const ComponentTypeEntry* ComponentTypeTable::find(const std::string& type_name) const
{
    for (const ComponentTypeEntry& row : _rows)
        if (row.type_name() == type_name)
            return &row;
    return nullptr;
}

ParaMap ComponentTypeTable::default_options(const std::string& type_name) const
{
    const ComponentTypeEntry* row = find(type_name);
    return row ? row->default_options() : ParaMap();
}

std::string ComponentTypeTable::help_text(const std::string& type_name) const
{
    const ComponentTypeEntry* row = find(type_name);
    return row ? row->help_text() : std::string();
}

const ComponentTypeTable& component_type_table()
{
    return builtin_table;
}

bool is_component_type(const std::string& name)
{
    return builtin_table.is_component_type(name);
}

ParaMap component_default_options(const std::string& type_name)
{
    return builtin_table.default_options(type_name);
}

std::string component_help_text(const std::string& type_name)
{
    return builtin_table.help_text(type_name);
}

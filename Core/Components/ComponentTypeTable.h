#pragma once

#include "ParaMap.h"
#include "TextUtils.h"

#include <span>
#include <string>

class Component;

// One row of the component-type table: how to name, make and describe one
// part model. The type name is the model's class name after the part-name
// normalisation, the name that parts of the class carry.
struct ComponentTypeEntry {
    std::string (*type_name)();
    // A new part made by the model's (instance name, parameters) constructor;
    // the caller owns it.
    Component* (*create)(const std::string& instance_name, const ParaMap& parameters);
    ParaMap (*default_options)();
    std::string (*help_text)();
};

// The row of a part model. The model provides `class_name` (its class name as
// text), a constructor from (instance name, ParaMap) and the two static
// functions `default_options` and `help_text`.
template <typename Model>
constexpr ComponentTypeEntry component_type_entry()
{
    return {
        [] { return normalize_part_name(Model::class_name); },
        [](const std::string& instance_name, const ParaMap& parameters) -> Component* {
            return new Model(instance_name, parameters);
        },
        [] { return Model::default_options(); },
        [] { return Model::help_text(); },
    };
}

// Rows searched in order by exact type name; the first match wins. There is
// no index: the table is small and used while building circuits, never while
// simulating.
class ComponentTypeTable {
public:
    constexpr explicit ComponentTypeTable(std::span<const ComponentTypeEntry> rows)
        : _rows(rows)
    {
    }

    const ComponentTypeEntry* find(const std::string& type_name) const;
    bool is_component_type(const std::string& name) const { return find(name) != nullptr; }
    // Empty for a name that is not in the table.
    ParaMap default_options(const std::string& type_name) const;
    std::string help_text(const std::string& type_name) const;
    std::span<const ComponentTypeEntry> rows() const { return _rows; }

private:
    std::span<const ComponentTypeEntry> _rows;
};

// The built-in table of every part model, built before main runs.
const ComponentTypeTable& component_type_table();

bool is_component_type(const std::string& name);
ParaMap component_default_options(const std::string& type_name);
std::string component_help_text(const std::string& type_name);

#pragma once

#include "ParaMap.h"

#include <string>
#include <utility>
#include <vector>

class Component;

// One part type that circuits can create by name: the type name is the part's
// class name after normalize_part_name, `create` makes a new part (the caller
// owns it) from an instance name and its parameters.
struct ComponentTypeEntry {
    std::string (*type_name)();
    Component* (*create)(const std::string& instance_name, const ParaMap& parameters);
    ParaMap (*default_options)();
    std::string (*help_text)();
};

// The library's own rows, in search order; rows added by a
// ComponentTypeRegistration follow them and are not listed here.
const std::vector<ComponentTypeEntry>& component_type_table();

// The lookups compare the name with each row's type name exactly, in row
// order; the first match wins. The name is not normalised.
const ComponentTypeEntry* find_component_type(const std::string& type_name);
bool is_component_type(const std::string& type_name);
// Empty for a name that is not in the table.
ParaMap component_default_options(const std::string& type_name);
std::string component_help_text(const std::string& type_name);

// "u1(size=4)" gives "u1" and "(size=4)"; text after the closing parenthesis,
// or a missing one, is refused with an Error.
std::pair<std::string, std::string> split_instance_spec(const std::string& instance_text);

// Adds a row after the built-in ones for as long as the object lives, for part
// models that live outside the library (test parts). Registrations must end in
// the reverse order of their start, like the scopes that hold them.
class ComponentTypeRegistration {
public:
    explicit ComponentTypeRegistration(const ComponentTypeEntry& entry);
    ComponentTypeRegistration(const ComponentTypeRegistration&) = delete;
    ComponentTypeRegistration& operator=(const ComponentTypeRegistration&) = delete;
    ~ComponentTypeRegistration();
};

#pragma once

#include "Components/ComponentTypeTable.h"

#include <string>
#include <utility>
#include <vector>

class Component;

// Splits "u1(delay=10)" into the name "u1" and the parameter text
// "(delay=10)". A parameter text that does not end with ")" is refused.
std::pair<std::string, std::string> split_instance_spec(const std::string& instance_text);

// The parts a circuit made by type name; it owns them and deletes them all
// when it is destroyed. Nothing else removes entries.
class ComponentList {
public:
    explicit ComponentList(const ComponentTypeTable& table = component_type_table());
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;
    virtual ~ComponentList();

    // Makes a part of the type from an instance text: the type's default
    // parameters overlaid by those of the text. Null for a type that is not in
    // the table; Errors for a malformed text or parameters the model refuses,
    // with nothing appended.
    Component* create_component(const std::string& type_name, const std::string& instance_text);
    void delete_all();
    const std::vector<Component*>& components() const { return _components; }

private:
    const ComponentTypeTable* _table;
    std::vector<Component*> _components;
};

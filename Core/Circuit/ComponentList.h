#pragma once

#include "Circuit/CircuitCopyRole.h"
#include "ParaMap.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class Circuit;
class Component;

// The component objects a circuit has made, by type name or by cloning; the
// list owns them, whether or not they are still instances of the circuit, so
// that an instance taken out of a circuit survives for an undo.
class ComponentList {
public:
    ComponentList() = default;
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;
    ~ComponentList();

    // A new part of a table type from an instance text "name(key=value,...)":
    // the type's default parameters overlaid by the given ones. Null, with
    // nothing appended, for a type that is not in the table.
    Component* create_component(const std::string& type_name, const std::string& instance_text);
    // A copy of the source made by the source's own class (so a subclass of
    // Circuit copies into its own kind), under the given parent, to be what
    // the role says (see Circuit's copy constructor).
    Circuit* append_clone(const Circuit* source, Circuit* parent, CircuitCopyRole role);
    Component* append(std::unique_ptr<Component> part);
    void delete_all();
    // Deletes one part; nothing when the list does not hold it.
    void remove(const Component* part);

    std::size_t size() const { return _parts.size(); }
    Component* at(std::size_t index) const { return _parts[index].get(); }
    bool contains(const Component* part) const;

private:
    std::vector<std::unique_ptr<Component>> _parts;
    // The parameters of the part made last, with the type and text they
    // came from: the next part of the same type and text shares them (see
    // ParaMap), as the gates of a file mostly repeat their neighbours'.
    std::string _last_type;
    std::string _last_parameter_text;
    ParaMap _last_parameters;
};

/*
 * Turns paths into ids by passing what the circuit finds to one shared template, which yields an
 * empty optional for a null pointer.
 */
#include "CircuitBindingLookup.h"

#include "Circuit/Circuit.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"

namespace {

template <typename Object>
std::optional<std::string> id_of(const Object* object)
{
    if (!object)
        return std::nullopt;
    // Returned as a string of its own, so the result does not depend on the object's lifetime.
    return object->id();
}

} // namespace

std::optional<std::string> CircuitBindingLookup::component_id(const std::string& path) const
{
    return id_of(_circuit.find_component_by_path(path));
}

std::optional<std::string> CircuitBindingLookup::port_id(const std::string& path) const
{
    return id_of(_circuit.find_port_by_path(path));
}

std::optional<std::string> CircuitBindingLookup::net_id(const std::string& path) const
{
    return id_of(_circuit.find_net_by_path(path));
}

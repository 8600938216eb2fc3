#pragma once

#include <optional>
#include <string>

// What binding a test sequence needs of a circuit: the id of the component,
// port or net that a dotted path names, or nothing when the path names none.
// The test-sequence records store names and ids only; a circuit answers
// through this interface, so the records never depend on the circuit model.
class BindingLookup {
public:
    virtual ~BindingLookup() = default;

    virtual std::optional<std::string> component_id(const std::string& path) const = 0;
    virtual std::optional<std::string> port_id(const std::string& path) const = 0;
    virtual std::optional<std::string> net_id(const std::string& path) const = 0;
};

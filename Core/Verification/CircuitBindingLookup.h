#pragma once

#include "TestSequence/BindingLookup.h"

class Circuit;

// Lets a test sequence bind its columns, option lines and assignments to a
// live circuit: each dotted path is looked up below the circuit and answered
// with the id of what it names.
class CircuitBindingLookup : public BindingLookup {
public:
    explicit CircuitBindingLookup(const Circuit& circuit) : _circuit(circuit) {}

    std::optional<std::string> component_id(const std::string& path) const override;
    std::optional<std::string> port_id(const std::string& path) const override;
    std::optional<std::string> net_id(const std::string& path) const override;

private:
    const Circuit& _circuit;
};

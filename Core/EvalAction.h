#pragma once

#include "Value.h"

#include <cstdint>

class Component;
class Net;
class Port;

// One scheduled action: the evaluation of a component (component set, net
// null) or the update of a net (net set, component null). For an evaluation
// the port is the input whose change caused it, or null, and the value is
// empty (every evaluation carries the same marker, shown as Q); for a net
// update the port drove the value. Two actions are equal when they name the
// same objects and carry equal values.
struct EvalAction {
    Component* component = nullptr;
    Net* net = nullptr;
    Port* port = nullptr;
    Value value;

    EvalAction() = default;
    // An evaluation of `part`, caused by a change at `cause` (or null).
    EvalAction(Component* part, Port* cause)
        : component(part)
        , port(cause)
    {
    }
    // An update of `target` with the value `driver` drives.
    EvalAction(Net* target, Port* driver, const Value& driven)
        : net(target)
        , port(driver)
        , value(driven)
    {
    }

    bool is_evaluation() const { return component != nullptr; }
    // An action whose objects were destroyed while it was queued; it does nothing.
    bool is_cancelled() const { return component == nullptr && net == nullptr; }
    bool refers_to(const void* object) const
    {
        return static_cast<const void*>(component) == object || static_cast<const void*>(net) == object
            || static_cast<const void*>(port) == object;
    }
    void cancel() { component = nullptr, net = nullptr, port = nullptr; }
    bool operator==(const EvalAction& other) const
    {
        return component == other.component && net == other.net && port == other.port && value == other.value;
    }
};

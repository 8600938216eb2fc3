#pragma once

#include "Value.h"

class Component;
class Net;
class Port;

// One scheduled action: the evaluation of a component or the update of a
// net. For an evaluation the port is the input whose change caused it, or
// null, and the value is empty (every evaluation carries the same marker,
// shown as Q); for a net update the port drove the value. Two actions are
// equal when they name the same objects and carry equal values.
//
// The component or the net is kept in one pointer with a flag for which it
// is: the action takes 40 bytes instead of 48, and the queues move and
// store a great many of them.
class EvalAction {
public:
    EvalAction() = default;
    // An evaluation of `part`, caused by a change at `cause` (or null).
    EvalAction(Component* part, Port* cause)
        : _object(part)
        , _port(cause)
        , _evaluation(part != nullptr)
    {
    }
    // An update of `target` with the value `driver` drives.
    EvalAction(Net* target, Port* driver, const Value& driven)
        : _object(target)
        , _port(driver)
        , _value(driven)
    {
    }
    // The same for a one-bit level.
    EvalAction(Net* target, Port* driver, char level)
        : _object(target)
        , _port(driver)
        , _value(level, 1)
    {
    }

    bool is_evaluation() const { return _evaluation; }
    Component* component() const { return _evaluation ? static_cast<Component*>(_object) : nullptr; }
    Net* net() const { return _evaluation ? nullptr : static_cast<Net*>(_object); }
    // The component or the net, whichever the action is for.
    const void* object() const { return _object; }
    Port* port() const { return _port; }
    const Value& value() const { return _value; }
    // An action whose objects were destroyed while it was queued; it does nothing.
    bool is_cancelled() const { return _object == nullptr; }
    void cancel() { _object = nullptr, _port = nullptr, _evaluation = false; }
    bool operator==(const EvalAction& other) const
    {
        return _object == other._object && _port == other._port && _evaluation == other._evaluation
            && _value == other._value;
    }

private:
    void* _object = nullptr;
    Port* _port = nullptr;
    Value _value;
    bool _evaluation = false;
};

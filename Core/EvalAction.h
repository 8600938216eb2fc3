#pragma once

#include "LogicLevel.h"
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
    // Agrees with operator== (levels compare without regard to case).
    // Inline, as every action posted for the current time is hashed.
    std::uint64_t hash() const
    {
        std::uint64_t h = _address(component) * 3 + _address(net) * 5 + _address(port) * 7;
        const char* text = value.c_str();
        for (int i = 0; i < value.width(); ++i)
            h = h * 31 + static_cast<unsigned char>(LogicLevel::lower(text[i]));
        return _mix(h);
    }

private:
    static std::uint64_t _mix(std::uint64_t h)
    {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h;
    }
    static std::uint64_t _address(const void* p)
    {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    }
};

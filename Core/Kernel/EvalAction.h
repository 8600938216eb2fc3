#pragma once

#include "Kernel/ValueHistory.h"
#include "Value.h"

#include <cstdint>
#include <cstring>

class Component;
class Net;
class Port;

// One scheduled action: the evaluation of a component or the update of a
// net. For an evaluation the port is the input whose change caused it, or
// null, and the value is empty (every evaluation carries the same marker,
// shown as Q); for a net update the port drove the value, as text or packed
// for the port's width (a bus driver's word goes on without building its
// text). Two actions are equal when they name the same objects and carry
// equal values, whichever form each value has.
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
        , _kind(part != nullptr ? Kind::evaluation : Kind::update)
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
    // The same for a value packed for the width of `driver`.
    EvalAction(Net* target, Port* driver, ValueHistory::Packed driven)
        : _object(target)
        , _port(driver)
        , _kind(Kind::packed_update)
    {
        std::memcpy(_payload, &driven.payload, sizeof _payload);
    }

    bool is_evaluation() const { return _kind == Kind::evaluation; }
    Component* component() const { return is_evaluation() ? static_cast<Component*>(_object) : nullptr; }
    Net* net() const { return is_evaluation() ? nullptr : static_cast<Net*>(_object); }
    // The component or the net, whichever the action is for.
    const void* object() const { return _object; }
    Port* port() const { return _port; }
    // Equal to the evaluation of `part` caused by `cause`, without making it.
    bool is_evaluation_of(const Component* part, const Port* cause) const
    {
        return _object == part && _port == cause && _kind == Kind::evaluation;
    }
    // The value as text; a packed one is decoded.
    Value value() const { return _kind == Kind::packed_update ? _unpacked() : _value; }
    // An action whose objects were destroyed while it was queued; it does nothing.
    bool is_cancelled() const { return _object == nullptr; }
    void cancel() { _object = nullptr, _port = nullptr, _kind = Kind::update; }
    bool operator==(const EvalAction& other) const
    {
        if (_object != other._object || _port != other._port)
            return false;
        if (_kind == other._kind)
            return _kind != Kind::packed_update ? _value == other._value
                                                : _packed_payload() == other._packed_payload() || _same_text(other);
        // One update packed, the other not (an evaluation never names a net).
        return _kind != Kind::evaluation && other._kind != Kind::evaluation && _same_text(other);
    }
    // Equal, with the values spelled alike (equal levels may differ in case).
    bool is_copy_of(const EvalAction& other) const;

private:
    enum class Kind : std::uint8_t { update, evaluation, packed_update };

    std::uint32_t _packed_payload() const
    {
        std::uint32_t payload;
        std::memcpy(&payload, _payload, sizeof payload);
        return payload;
    }
    Value _unpacked() const;
    // Whether the values are equal when one or both are packed: words that
    // differ may still hold levels that differ only in case.
    bool _same_text(const EvalAction& other) const;
    static bool _spelled_alike(const Value& a, const Value& b);

    void* _object = nullptr;
    Port* _port = nullptr;
    Value _value;
    Kind _kind = Kind::update;
    // The value of a packed update (`_value` is then empty); left unset by
    // the other kinds, which never read it, so that making an action costs
    // no store more. Bytes, which may be copied unset.
    unsigned char _payload[4];
};

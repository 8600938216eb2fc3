#pragma once

#include "Kernel/ValueHistory.h"
#include "Value.h"

#include <cstdint>
#include <cstring>
#include <utility>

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
// The action takes 32 bytes, so that the queues, which move and store a
// great many of them, index them by a shift: the component or the net in
// one pointer (the kind says which), the port, and 16 bytes that hold the
// kind and the value: a packed word, or a text of up to `inline_width`
// levels with its width. A wider text that does not pack (rare: a wide bus
// is nearly always driven packed) is kept on the heap. The bytes that the
// value leaves unused are zero, so that two actions whose 16 bytes are
// alike carry the same value in the same form, which is compared first.
class EvalAction {
public:
    static constexpr int inline_width = 14;

    EvalAction() = default;
    // An evaluation of `part`, caused by a change at `cause` (or null).
    EvalAction(Component* part, Port* cause)
        : _object(part)
        , _port(cause)
    {
        _tail.kind = part != nullptr ? Kind::evaluation : Kind::update;
    }
    // An update of `target` with the value `driver` drives.
    EvalAction(Net* target, Port* driver, const Value& driven)
        : _object(target)
        , _port(driver)
    {
        if (driven.width() > inline_width) {
            _set_wide(driven);
            return;
        }
        std::memcpy(_tail.bytes, driven.c_str(), static_cast<std::size_t>(driven.width()));
        _tail.width = static_cast<std::uint8_t>(driven.width());
    }
    // The same for a one-bit level.
    EvalAction(Net* target, Port* driver, char level)
        : _object(target)
        , _port(driver)
    {
        _tail.bytes[0] = static_cast<unsigned char>(level);
        _tail.width = 1;
    }
    // The same for a value packed for the width of `driver`.
    EvalAction(Net* target, Port* driver, ValueHistory::Packed driven)
        : _object(target)
        , _port(driver)
    {
        std::memcpy(_tail.bytes, &driven.payload, sizeof driven.payload);
        _tail.kind = Kind::packed_update;
    }
    EvalAction(const EvalAction& other)
        : _object(other._object)
        , _port(other._port)
        , _tail(other._tail)
    {
        if (_tail.kind == Kind::wide_update)
            _copy_wide(other);
    }
    EvalAction(EvalAction&& other) noexcept
        : _object(other._object)
        , _port(other._port)
        , _tail(other._tail)
    {
        if (_tail.kind == Kind::wide_update)
            other._tail = Tail{};
    }
    EvalAction& operator=(const EvalAction& other)
    {
        if (this != &other) {
            EvalAction copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    EvalAction& operator=(EvalAction&& other) noexcept
    {
        if (this != &other) {
            _release();
            _object = other._object;
            _port = other._port;
            _tail = other._tail;
            if (_tail.kind == Kind::wide_update)
                other._tail = Tail{};
        }
        return *this;
    }
    ~EvalAction() { _release(); }

    bool is_evaluation() const { return _tail.kind == Kind::evaluation; }
    Component* component() const { return is_evaluation() ? static_cast<Component*>(_object) : nullptr; }
    Net* net() const { return is_evaluation() ? nullptr : static_cast<Net*>(_object); }
    // The component or the net, whichever the action is for.
    const void* object() const { return _object; }
    Port* port() const { return _port; }
    // Equal to the evaluation of `part` caused by `cause`, without making it.
    bool is_evaluation_of(const Component* part, const Port* cause) const
    {
        return _object == part && _port == cause && _tail.kind == Kind::evaluation;
    }
    // The value as text; a packed one is decoded.
    Value value() const;
    // A wide text that does not pack, which the action keeps on the heap.
    bool keeps_heap_text() const { return _tail.kind == Kind::wide_update; }
    // An action whose objects were destroyed while it was queued; it does nothing.
    bool is_cancelled() const { return _object == nullptr; }
    // A text stays, so that the action can still be told apart.
    void cancel()
    {
        _object = nullptr;
        _port = nullptr;
        if (_tail.kind == Kind::evaluation || _tail.kind == Kind::packed_update)
            _tail = Tail{};
    }
    bool operator==(const EvalAction& other) const
    {
        return _object == other._object && _port == other._port
            && (_same_bytes(other) || _equal_in_other_form(other));
    }
    // Equal, with the values spelled alike (equal levels may differ in case).
    bool is_copy_of(const EvalAction& other) const
    {
        return _object == other._object && _port == other._port && (_same_bytes(other) || _copy_in_other_form(other));
    }

private:
    // `update` holds its text in place, `wide_update` on the heap.
    enum class Kind : std::uint8_t { update, evaluation, packed_update, wide_update };

    // The kind, the width and the value's bytes are alike.
    bool _same_bytes(const EvalAction& other) const
    {
        std::uint64_t mine[2];
        std::uint64_t theirs[2];
        std::memcpy(mine, &_tail, sizeof mine);
        std::memcpy(theirs, &other._tail, sizeof theirs);
        return mine[0] == theirs[0] && mine[1] == theirs[1];
    }
    // operator== and is_copy_of for 16 bytes that differ.
    bool _equal_in_other_form(const EvalAction& other) const;
    bool _copy_in_other_form(const EvalAction& other) const;
    std::uint32_t _packed_payload() const
    {
        std::uint32_t payload;
        std::memcpy(&payload, _tail.bytes, sizeof payload);
        return payload;
    }
    const Value& _wide() const
    {
        const Value* wide;
        std::memcpy(&wide, _tail.bytes, sizeof wide);
        return *wide;
    }
    void _set_wide(const Value& value);
    void _copy_wide(const EvalAction& other);
    void _release()
    {
        if (_tail.kind == Kind::wide_update)
            _free_wide();
    }
    void _free_wide();

    struct Tail {
        // The packed word, the text, or the pointer to the wide text.
        alignas(8) unsigned char bytes[inline_width] = {};
        // The width of a text kept in place.
        std::uint8_t width = 0;
        Kind kind = Kind::update;
    };

    void* _object = nullptr;
    Port* _port = nullptr;
    Tail _tail;
};

static_assert(sizeof(EvalAction) == 32, "the queues index actions by a shift");

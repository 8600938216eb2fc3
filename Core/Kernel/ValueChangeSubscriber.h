#pragma once

#include "Value.h"

#include <cstdint>

class Component;
class ValueHistory;

// What a history hands its subscribers when a recorded value differs from the
// one in force at that time. Most subscribers (every one-delay part) need
// only the time, so neither value is built unless asked for.
class ValueChange {
public:
    // The value in force at the time before this record.
    Value old_value() const; // simulation thread
    // The value being recorded.
    Value new_value() const // simulation thread
    {
        if (_new_value)
            return *_new_value;
        return _new_level ? Value(_new_level, 1) : _packed_new_value();
    }

    const int time;

private:
    friend class ValueHistory;

    // `had_entry`: an entry was in force at the time, holding `payload`.
    ValueChange(const ValueHistory& source, bool had_entry, std::uint32_t payload, const Value& new_value, int time)
        : time(time)
        , _source(source)
        , _had_entry(had_entry)
        , _payload(payload)
        , _new_value(&new_value)
    {
    }
    // A one-bit value made of this level.
    ValueChange(const ValueHistory& source, bool had_entry, std::uint32_t payload, char new_level, int time)
        : time(time)
        , _source(source)
        , _had_entry(had_entry)
        , _payload(payload)
        , _new_level(new_level)
    {
    }

    // A value packed for the source's width (ValueHistory::Packed): no value
    // and no level.
    ValueChange(const ValueHistory& source, bool had_entry, std::uint32_t payload, bool, std::uint32_t new_payload,
                int time)
        : time(time)
        , _source(source)
        , _had_entry(had_entry)
        , _payload(payload)
        , _new_payload(new_payload)
    {
    }
    Value _packed_new_value() const;

    const ValueHistory& _source;
    const bool _had_entry;
    const std::uint32_t _payload;
    const Value* const _new_value = nullptr;
    const char _new_level = 0;
    // Set, and read, only for a packed value: the other changes, which are
    // nearly all, skip the store.
    std::uint32_t _new_payload;
};

class ValueChangeSubscriber {
public:
    ValueChangeSubscriber() = default;
    // A copy posts nothing by itself: the part it would post is the source's.
    ValueChangeSubscriber(const ValueChangeSubscriber&) {}
    ValueChangeSubscriber& operator=(const ValueChangeSubscriber&) = delete;
    virtual ~ValueChangeSubscriber() = default;

    // Called on the simulation thread, before the new value is stored, so the
    // source still answers the old value for that time; except for a source
    // that shares its net's record (see ValueHistory), which the net has
    // already written: the change carries the old value for both.
    virtual void value_changed(ValueHistory* source, const ValueChange& change) = 0; // simulation thread

protected:
    // For a subscriber whose value_changed does nothing but post one
    // evaluation of `part`, keyed by the part alone, `delay` after the
    // change (a one-delay part reading only earlier inputs): a history with
    // this one subscriber posts it itself, without the call. Null: every
    // change goes to value_changed.
    void _post_after_change(Component* part, int delay) // between runs
    {
        _posted_part = part;
        _posted_delay = delay;
    }

private:
    friend class ValueHistory;

    Component* _posted_part = nullptr;
    int _posted_delay = 0;
};

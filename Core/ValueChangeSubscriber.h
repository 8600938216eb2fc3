#pragma once

#include "Value.h"

#include <cstdint>

class ValueHistory;

// What a history hands its subscribers when a recorded value differs from the
// one in force at that time. Most subscribers (every one-delay part) need
// only the time, so the old value is decoded only when asked for.
class ValueChange {
public:
    // The value in force at the time before this record.
    Value old_value() const;

    const Value& new_value;
    const int time;

private:
    friend class ValueHistory;

    // `had_entry`: an entry was in force at the time, holding `payload`.
    ValueChange(const ValueHistory& source, bool had_entry, std::uint32_t payload, const Value& new_value, int time)
        : new_value(new_value)
        , time(time)
        , _source(source)
        , _had_entry(had_entry)
        , _payload(payload)
    {
    }

    const ValueHistory& _source;
    const bool _had_entry;
    const std::uint32_t _payload;
};

class ValueChangeSubscriber {
public:
    virtual ~ValueChangeSubscriber() = default;

    // Called before the new value is stored, so the source still answers the
    // old value for that time.
    virtual void value_changed(ValueHistory* source, const ValueChange& change) = 0;
};

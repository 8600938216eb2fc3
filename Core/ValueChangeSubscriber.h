#pragma once

#include "Value.h"

class ValueHistory;

// What a history hands its subscribers when a recorded value differs from the
// one in force at that time.
struct ValueChange {
    Value old_value;
    Value new_value;
    int time = 0;
};

class ValueChangeSubscriber {
public:
    virtual ~ValueChangeSubscriber() = default;

    // Called before the new value is stored, so the source still answers the
    // old value for that time.
    virtual void value_changed(ValueHistory* source, const ValueChange& change) = 0;
};

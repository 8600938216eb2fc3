#pragma once

#include "Value.h"
#include "Kernel/ValueHistory.h"

// The count of a counter chip, kept as a timed history: an evaluation at t
// counts from the state at t - 1 and records the result at t, so two
// evaluations at one time count once. An empty history reads as all u.
class CounterState {
public:
    explicit CounterState(int width) : _history(width) {}

    Value at(int time) const { return _history.value_at(time); }
    void record(const Value& value, int time) { _history.record(value, time); }
    // One step up or down from the state at time - 1, wrapping around at
    // both ends, recorded at the time. A state that is not fully defined
    // cannot count: nothing is recorded and the answer is false.
    bool count(bool up, int time);
    void clear() { _history.clear(); }
    const ValueHistory& history() const { return _history; }

private:
    ValueHistory _history;
};

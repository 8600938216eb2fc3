#pragma once

#include "Kernel/ValueHistory.h"

#include <climits>

// What a part knows of one of its one-bit inputs between evaluations: a level
// it read there and the span of times over which that level holds, kept up
// to date from the changes the input's history tells the part. A processor
// reads its clock, reset and interrupt lines at every clock edge, and they
// change far less often than it reads them.
//
// A read at a time at or after the history's latest entry holds from that
// time on (an empty history, or a level kept as text, is read every time).
// A change told later ends the span at its time; one at or before the
// span's start forgets it. An entry that repeats the level in force is told
// to nobody, and may become a change when an entry is put in before it; the
// span never reaches over such an entry, since it begins after every entry
// there was, and an entry put in between is a change told. The owner
// forgets the span when the history is cleared, which tells nothing.
class HeldLevel {
public:
    // Whether the held level is the level at the time.
    bool holds(int time) const { return _from <= time && time < _until; }
    char level() const { return _level; }

    // The level just read from the history at the time. It is held where
    // the history repeats it: its latest entry lies at or before the time
    // (and holds that level).
    void read(const ValueHistory& history, int time, char level)
    {
        if (history.repeats_level(level, time)) {
            _from = time;
            _until = INT_MAX;
            _level = level;
        }
    }

    // The input's history told a change at the time.
    void changed(int time)
    {
        if (time <= _from)
            forget();
        else if (time < _until)
            _until = time;
    }

    void forget()
    {
        _from = INT_MAX;
        _until = INT_MIN;
    }

private:
    // The span [_from, _until) over which `_level` holds; empty when unknown.
    int _from = INT_MAX;
    int _until = INT_MIN;
    char _level = 0;
};

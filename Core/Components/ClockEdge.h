#pragma once

#include "Circuit/Port.h"
#include "LogicLevel.h"

// The two clock levels a clocked part compares to decide whether its clock
// made an edge.
struct ClockLevels {
    char before;
    char now;

    bool rising() const { return LogicLevel::is_low(before) && LogicLevel::is_high(now); }
    bool falling() const { return LogicLevel::is_high(before) && LogicLevel::is_low(now); }
    // Both levels H or L; an edge at an undefined level is no edge.
    bool defined() const { return LogicLevel::is_strong(before) && LogicLevel::is_strong(now); }
};

// Edge detection between two evaluations of a part: the clock one delay
// before the previous evaluation against the clock one delay before this one.
// A part evaluated twice at one time compares the clock with itself the
// second time, so it acts on one edge once. The part says when it evaluated
// and where the previous time starts after construction and after a reset.
//
// Inline: clocked parts ask it on every evaluation.
class ClockEdge {
public:
    explicit ClockEdge(int last_time) : _last_time(last_time) {}

    ClockLevels levels(const Port& clock, int time, int delay) const
    {
        return {clock.get_value(_last_time - delay).as_char(), clock.get_value(time - delay).as_char()};
    }
    void set_last_time(int time) { _last_time = time; }
    int last_time() const { return _last_time; }

private:
    int _last_time;
};

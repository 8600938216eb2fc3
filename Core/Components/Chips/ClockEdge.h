#pragma once

class Port;

// The two clock levels a clocked part compares to decide whether its clock
// made an edge.
struct ClockLevels {
    char before;
    char now;

    bool rising() const;
    bool falling() const;
    // Both levels H or L; an edge at an undefined level is no edge.
    bool defined() const;
};

// Edge detection between two evaluations of a part: the clock one delay
// before the previous evaluation against the clock one delay before this one.
// A part evaluated twice at one time compares the clock with itself the
// second time, so it acts on one edge once. The part says when it evaluated
// and where the previous time starts after construction and after a reset.
class ClockEdge {
public:
    explicit ClockEdge(int last_time) : _last_time(last_time) {}

    ClockLevels levels(const Port& clock, int time, int delay) const;
    void set_last_time(int time) { _last_time = time; }
    int last_time() const { return _last_time; }

private:
    int _last_time;
};

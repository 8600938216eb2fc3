#pragma once

#include <cstdint>

// How a slider or a scroll bar counts the times from 0 to an end. Qt's
// sliders and scroll bars compute in int, and some of their sums overflow
// near the largest int: a slider draws its tick marks up to its maximum plus
// one, which never ends for a maximum of 2147483646, and goes astray long
// before. So a widget that shows a time counts in steps of a unit, the
// smallest power of ten of nanoseconds that keeps its range within
// `most_steps`: a nanosecond up to a run of a millisecond, ten thousand
// nanoseconds for the longest run.
//
// Step s stands at s units, except the last, which stands at the end itself,
// so that the far end of the widget is the end. Steps before the first and
// after the last go on one unit apart, for the widget to clamp.
class TimeScale {
public:
    static constexpr std::int64_t most_steps = 1000000;

    // The scale of 0 to `end` (an end below 0 counts as 0).
    explicit TimeScale(std::int64_t end = 0) : TimeScale(end, end) {}
    // The same, in the unit that counts `span` (at least the end) within
    // `most_steps`: a scroll bar counts its page with its range.
    TimeScale(std::int64_t end, std::int64_t span);

    std::int64_t end() const { return _end; }
    // Nanoseconds per step.
    std::int64_t unit() const { return _unit; }
    // The step of the end: the widget's maximum.
    int last_step() const { return _last_step; }
    // Tick marks at round times: every 10^floor(log10(end)) ns (1 for an end
    // of 1 to 9, 1000 for 1000 to 9999), in steps; 0 for an end of 0.
    int tick_interval() const;

    // The step that stands nearest the time; of two as near, the later.
    int step_at(std::int64_t time) const;
    // `count` steps on from the time, as a key moves a slider: from the last
    // step at or before it for a count above 0, from the first at or after
    // it for one below, so that from a time between two steps one step goes
    // to the step beside it in that direction. Not held to the steps up to
    // the end.
    int step_from(std::int64_t time, int count) const;
    // Where the step stands.
    std::int64_t time_at(int step) const;
    // A length, such as a page, in whole steps; at least one step for any
    // length above 0.
    int steps_in(std::int64_t length) const;

private:
    // The last step at or before the time.
    int _step_below(std::int64_t time) const;

    std::int64_t _end = 0;
    std::int64_t _unit = 1;
    int _last_step = 0;
};

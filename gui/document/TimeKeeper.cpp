/*
 * Stores the time as it was set and limits it to the range when it is read, so a shorter range can
 * hide a time without losing it. Changes of the range go through _set_range, and plain fields
 * through _change, which announce only what really changed.
 */
#include "document/TimeKeeper.h"

#include <algorithm>
#include <climits>

TimeKeeper::Time TimeKeeper::displayable(std::int64_t time) const
{
    // With a latest time of 100, 250 gives 100 and -5 gives 0.
    return static_cast<Time>(std::clamp<std::int64_t>(time, 0, std::max(_latest_displayed_time, 0)));
}

void TimeKeeper::set_start_time(Time time)
{
    _change(_start_time, time);
}

void TimeKeeper::set_end_time(Time time)
{
    if (_range_end == RangeEnd::sequence)
        _change(_end_time, time);
    else
        _set_range(time, _range_end, time);
}

void TimeKeeper::set_view_start(Time time)
{
    _change(_view_start, time);
}

void TimeKeeper::set_view_end(Time time)
{
    _change(_view_end, time);
}

void TimeKeeper::set_current_time(Time time)
{
    _current_time = displayable(time);
    emit time_has_changed(this);
}

void TimeKeeper::step_current_time(Time delta)
{
    // From the time shown, where the range stops short of the time set.
    const std::int64_t from = std::min(_current_time, get_latest_displayed_time());
    // The 64-bit sum cannot overflow before it is limited. A step of -10 from 0 stores -10, and a
    // step of +10 then returns to 0.
    _current_time = static_cast<Time>(std::clamp<std::int64_t>(from + delta, INT_MIN, get_latest_displayed_time()));
    emit time_has_changed(this);
}

void TimeKeeper::set_displayed_range(Time latest, RangeEnd end)
{
    _set_range(latest, end, _end_time);
    // During a run a time of 80 stays stored while the run has only got to 30.
    if (end != RangeEnd::running)
        _current_time = std::min(_current_time, _latest_displayed_time);
}

void TimeKeeper::begin_run()
{
    _set_range(0, RangeEnd::running, 0);
}

void TimeKeeper::drop_results(Time sequence_end)
{
    _set_range(sequence_end, RangeEnd::sequence, 0);
}

void TimeKeeper::_set_range(Time latest, RangeEnd end, Time end_time)
{
    // Read before the fields change, to tell afterwards whether the displayed time moved.
    const Time shown = get_current_time();
    const Time before = _latest_displayed_time;
    const bool ended = _end_time != end_time;
    _latest_displayed_time = std::max(latest, 0);
    _range_end = end;
    _end_time = end_time;
    if (_latest_displayed_time != before)
        emit displayed_range_changed(this);
    if (ended || get_current_time() != shown)
        emit time_has_changed(this);
}

void TimeKeeper::_change(Time& stored, Time time)
{
    if (stored == time)
        return;
    stored = time;
    emit time_has_changed(this);
}

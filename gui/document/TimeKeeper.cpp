#include "document/TimeKeeper.h"

#include <algorithm>
#include <climits>

TimeKeeper::Time TimeKeeper::displayable(std::int64_t time) const
{
    return static_cast<Time>(std::clamp<std::int64_t>(time, 0, std::max(_latest_displayed_time, 0)));
}

void TimeKeeper::set_start_time(Time time)
{
    _change(_start_time, time);
}

void TimeKeeper::set_end_time(Time time)
{
    _change(_end_time, time);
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
    const std::int64_t stepped = std::int64_t(_current_time) + delta;
    _current_time = static_cast<Time>(std::clamp<std::int64_t>(stepped, INT_MIN, get_latest_displayed_time()));
    emit time_has_changed(this);
}

void TimeKeeper::set_displayed_range(Time latest, RangeEnd end)
{
    const Time shown = get_current_time();
    _latest_displayed_time = std::max(latest, 0);
    _range_end = end;
    _current_time = std::min(_current_time, _latest_displayed_time);
    if (get_current_time() != shown)
        emit time_has_changed(this);
}

void TimeKeeper::_change(Time& stored, Time time)
{
    if (stored == time)
        return;
    stored = time;
    emit time_has_changed(this);
}

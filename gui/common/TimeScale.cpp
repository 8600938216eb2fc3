/*
 * Converts between nanosecond times and int steps. The constructor fixes the unit and the last
 * step; _step_below() and time_at() work from these, and step_at() and step_from() combine the
 * two. With an end of 1000005 the unit is 10 and the last step 100001, only 5 ns after step
 * 100000.
 */
#include "common/TimeScale.h"

#include <algorithm>
#include <climits>

namespace {

std::int64_t ceiling_div(std::int64_t a, std::int64_t b)
{
    return a / b + (a % b != 0 ? 1 : 0);
}

std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
    // Division truncates towards zero, so -5 by 10 needs the correction to give -1.
    return a / b - (a % b < 0 ? 1 : 0);
}

int clamped_step(std::int64_t step)
{
    return static_cast<int>(std::clamp<std::int64_t>(step, INT_MIN, INT_MAX));
}

} // namespace

TimeScale::TimeScale(std::int64_t end, std::int64_t span) : _end(std::max<std::int64_t>(end, 0))
{
    const std::int64_t counted = std::max(span, _end);
    while (ceiling_div(counted, _unit) > most_steps)
        _unit *= 10;
    _last_step = static_cast<int>(ceiling_div(_end, _unit));
}

int TimeScale::tick_interval() const
{
    if (_end == 0)
        return 0;
    std::int64_t interval = 1;
    // Dividing the end, not multiplying the interval, keeps the test from overflowing.
    while (interval <= _end / 10)
        interval *= 10;
    return static_cast<int>(interval / _unit);
}

int TimeScale::_step_below(std::int64_t time) const
{
    return clamped_step(time >= _end ? _last_step + floor_div(time - _end, _unit) : floor_div(time, _unit));
}

int TimeScale::step_at(std::int64_t time) const
{
    const int step = _step_below(time);
    // There is no int step above this one to compare with.
    if (step == INT_MAX)
        return step;
    return time - time_at(step) < time_at(step + 1) - time ? step : step + 1;
}

int TimeScale::step_from(std::int64_t time, int count) const
{
    const int below = _step_below(time);
    // Going back starts from the step above: with an end of 1000005, time 1000003 and count -1
    // give 100001 - 1 = 100000.
    const std::int64_t from = count < 0 && time_at(below) < time ? std::int64_t(below) + 1 : below;
    return clamped_step(from + count);
}

std::int64_t TimeScale::time_at(int step) const
{
    if (step < _last_step)
        return std::int64_t(step) * _unit;
    return _end + (std::int64_t(step) - _last_step) * _unit;
}

int TimeScale::steps_in(std::int64_t length) const
{
    if (length <= 0)
        return 0;
    // Rounds half up: in units of 10, a length of 14 gives 1 step and 15 gives 2.
    return clamped_step(std::max<std::int64_t>((length + _unit / 2) / _unit, 1));
}

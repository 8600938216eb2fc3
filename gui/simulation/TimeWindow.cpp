/*
 * Computes new windows and scroll distances from the window now shown, without any shared state.
 * The zooms work in doubles and return to whole nanoseconds through `truncated`; their results,
 * like the fitted range, become none in `unless_empty` when under 1 ns wide. Those windows, and
 * the one from `around`, are not brought into the time keeper's limits here, whereas
 * `between_markers` and `typed` end in `clamped`.
 */
#include "simulation/TimeWindow.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace time_window {

namespace {

std::optional<TimeWindow> unless_empty(TimeWindow window)
{
    if (window.width() < 1)
        return std::nullopt;
    return window;
}

int clamped_int(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

bool is_typeable(std::int64_t time)
{
    return time >= 0 && time <= longest_stop_time;
}

} // namespace

int wheel_direction(int angle_delta)
{
    return angle_delta < 0 ? 1 : angle_delta > 0 ? -1 : 0;
}

std::optional<TimeWindow> zoomed_in(TimeWindow shown)
{
    const std::int64_t w = shown.width();
    if (w <= 10)
        return std::nullopt;
    // A window from 100 to 200 has a margin of 15 and becomes 115 to 185.
    const double m = double(w) * 0.15;
    return unless_empty({truncated(double(shown.start) + m), truncated(double(shown.end) - m)});
}

std::optional<TimeWindow> zoomed_out(TimeWindow shown, std::int64_t first, std::int64_t last)
{
    const double m = double(shown.width()) * 0.15;
    // With a range of 0 to 205, 100 to 200 becomes 85 to 205. A window wholly outside the range
    // ends up with its start past its end, and gives none.
    const std::int64_t start = std::max(truncated(double(shown.start) - m), first);
    const std::int64_t end = std::min(truncated(double(shown.end) + m), last);
    return unless_empty({start, end});
}

std::optional<TimeWindow> fitted(std::int64_t first, std::int64_t last)
{
    return unless_empty({first, last});
}

TimeWindow between_markers(std::int64_t a, std::int64_t b)
{
    return clamped({std::min(a, b), std::max(a, b)});
}

std::optional<TimeWindow> typed(std::int64_t a, std::int64_t b)
{
    if (!is_typeable(a) || !is_typeable(b))
        return std::nullopt;
    return clamped({a, b});
}

std::optional<TimeWindow> around(TimeWindow shown, std::int64_t t)
{
    if (shown.start < t && t < shown.end)
        return std::nullopt;
    const std::int64_t half = std::max<std::int64_t>(shown.width(), 1) / 2;
    // A width of 1 has a half of 0; the max then still leaves 1 ns, so that t = 500 gives 500 to
    // 501.
    return TimeWindow{t - half, std::max(t + half, t - half + 1)};
}

std::optional<TimeWindow> wheel_zoomed(TimeWindow shown, int direction, std::int64_t time_under_mouse)
{
    const std::int64_t w = shown.width();
    if (w <= 0 || (w <= 10 && direction <= 0))
        return std::nullopt;
    const double g = direction * (double(w) * 0.15);
    // The mouse's share of the width splits the change between the two sides. For 100 to 200 with
    // the mouse at 125 and direction -1, h is 0.25 and g is -15: the start moves to 103.75 and the
    // end to 188.75, truncated to 103 and 188.
    const double h = double(time_under_mouse - shown.start) / double(w);
    return unless_empty({truncated(double(shown.start) - g * h), truncated((1 - h) * g + double(shown.end))});
}

TimeWindow after_run(TimeWindow shown, std::int64_t first, std::int64_t last)
{
    if (shown.start < last)
        return {shown.start, last};
    // A window from 350 to 400 after a run over 0 to 300 becomes 250 to 300.
    return clamped({std::max(last - std::max<std::int64_t>(shown.width(), 0), first), last});
}

std::int64_t row_wheel_scroll(TimeWindow shown, int direction)
{
    return truncated(static_cast<float>(direction * double(shown.width()) * 0.04));
}

std::int64_t dock_wheel_scroll(std::int64_t range, TimeWindow shown, int direction)
{
    const std::int64_t part = truncated(static_cast<float>(double(range) * direction * 0.03));
    // For a range of 10000 and a window 100 wide, the 3 % would be 300 and is cut to 100. The
    // floor of 0 keeps the clamp's bounds in order.
    const std::int64_t most = std::max<std::int64_t>(shown.width(), 0);
    return std::clamp(part, -most, most);
}

std::int64_t arrow_scroll(TimeWindow shown, int direction)
{
    return direction * std::max<std::int64_t>(shown.width() / 10, 1);
}

std::int64_t page_scroll(TimeWindow shown, int direction)
{
    return direction * std::max<std::int64_t>(shown.width(), 1);
}

ScrollRange scroll_range(std::int64_t first, std::int64_t last, TimeWindow shown)
{
    const std::int64_t width = std::max<std::int64_t>(shown.width(), 0);
    // A run from 0 to 1000 with a window 100 wide inside it gives a maximum of 900. A window wider
    // than the run cannot push the maximum below the minimum.
    const std::int64_t maximum = std::max(std::max(last, shown.end) - width, first);
    return {clamped_int(first), clamped_int(maximum), clamped_int(width)};
}

TimeScale scroll_scale(const ScrollRange& range)
{
    const std::int64_t length = std::int64_t(range.maximum) - range.minimum;
    return TimeScale(length, length + range.page);
}

std::int64_t truncated(double time)
{
    // Just under the largest 64-bit integer, about 9.22e18, because converting a double beyond
    // that range is undefined.
    constexpr double limit = 9.0e18;
    return static_cast<std::int64_t>(std::clamp(time, -limit, limit));
}

TimeWindow clamped(TimeWindow window)
{
    // The width is limited first, so that the latest start, `longest_stop_time - width`, cannot be
    // negative. A window from -30 to 70 becomes 0 to 100.
    const std::int64_t width = std::clamp<std::int64_t>(window.width(), 1, longest_stop_time);
    const std::int64_t start = std::clamp<std::int64_t>(window.start, 0, longest_stop_time - width);
    return {start, start + width};
}

std::int32_t clamped_time(std::int64_t time)
{
    return clamped_int(time);
}

} // namespace time_window

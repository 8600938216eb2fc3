#pragma once

#include "Support/TimeUtils.h"
#include "common/TimeScale.h"

#include <cstdint>
#include <optional>

// The stretch of time the signal analyzer shows, in whole nanoseconds, and
// the rules by which its buttons, fields, scroll bar and wheel move it. The
// rules are plain functions of the window they start from, so that each one
// is checked by a table. Times are 64-bit here: a window near the end of the
// 32-bit range grows past it while it is computed, and only `clamped` brings
// it back to what the time keeper holds.
//
// A rule that would leave a window less than 1 ns wide gives none: the
// window then stays as it was, since a waveform cannot be drawn over it.
// What the time keeper takes is `clamped`: no time before 0 or after the
// longest run, and at least 1 ns.
struct TimeWindow {
    std::int64_t start = 0;
    std::int64_t end = 0;

    std::int64_t width() const { return end - start; }
    bool operator==(const TimeWindow&) const = default;
};

namespace time_window {

// +1 for a wheel turned towards the user (later times, a wider window),
// -1 away from the user, 0 for no turn.
int wheel_direction(int angle_delta);

// Each side 15 % of the width inwards; only for a window wider than 10 ns.
std::optional<TimeWindow> zoomed_in(TimeWindow shown);
// Each side 15 % outwards, kept inside the simulated range [first, last].
std::optional<TimeWindow> zoomed_out(TimeWindow shown, std::int64_t first, std::int64_t last);
// The whole simulated range; none before anything was simulated.
std::optional<TimeWindow> fitted(std::int64_t first, std::int64_t last);
// From the earlier marker to the later; 1 ns from a marker when both stand
// at one time, as `clamped` keeps it.
TimeWindow between_markers(std::int64_t a, std::int64_t b);
// The two typed times: (a, b), or 1 ns from a when b is not after it, as
// `clamped` keeps it. None when either lies outside 0 to longest_stop_time.
std::optional<TimeWindow> typed(std::int64_t a, std::int64_t b);
// Centred on t when t does not lie strictly inside the window, the width
// kept (at least 1 ns); none when it does.
std::optional<TimeWindow> around(TimeWindow shown, std::int64_t t);
// The Ctrl wheel over a row: 15 % of the width in (direction -1) or out
// (+1) about the time under the mouse, which keeps its place. Not bounded by
// the simulated range; a window of 10 ns or less zooms no further in.
std::optional<TimeWindow> wheel_zoomed(TimeWindow shown, int direction, std::int64_t time_under_mouse);
// At the end of a run over [first, last]: the window ends where the run
// ends and keeps its start. A start at or past that end would leave no
// window: the run is shown then, its last stretch as wide as the window was,
// or the whole of it when it is shorter, as `clamped` keeps it.
TimeWindow after_run(TimeWindow shown, std::int64_t first, std::int64_t last);

// The plain wheel over a row scrolls 4 % of the width.
std::int64_t row_wheel_scroll(TimeWindow shown, int direction);
// The wheel off the rows scrolls 3 % of the scroll bar's range, but never
// more than the width: a narrow window of a long run would skip what lies
// between its places.
std::int64_t dock_wheel_scroll(std::int64_t range, TimeWindow shown, int direction);
// The scroll bar's arrows, and the wheel over it, move the window by a
// tenth of its width (at least 1 ns), and its paging by the width: in
// nanoseconds, whatever unit the bar counts in, so that no step skips a
// stretch of the run.
std::int64_t arrow_scroll(TimeWindow shown, int direction);
std::int64_t page_scroll(TimeWindow shown, int direction);

// What the horizontal scroll bar shows for the window over the simulated
// range [first, last], as start times of the window, one window per page:
// from the first simulated time to the last, or to the window's end where it
// reaches further. So the thumb is as long as the window's share of what can
// be scrolled to, fills the groove when the whole run is shown, and no value
// of the bar starts the window before the run (a window that does is moved
// to start with it).
struct ScrollRange {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    bool operator==(const ScrollRange&) const = default;
};
ScrollRange scroll_range(std::int64_t first, std::int64_t last, TimeWindow shown);
// How the bar counts those starts, from the minimum on: in steps whose unit
// keeps both its range and its page far below the largest int.
TimeScale scroll_scale(const ScrollRange& range);

// A computed time truncated toward zero, kept inside 64 bits whatever the
// double holds.
std::int64_t truncated(double time);
// The window as the time keeper holds it: at least 1 ns wide (a window
// that ends at or before its start goes 1 ns from its start), and within 0
// to longest_stop_time, the longest run, moved there with its width kept.
TimeWindow clamped(TimeWindow window);
// A time as the time keeper and the cursors hold it.
std::int32_t clamped_time(std::int64_t time);

} // namespace time_window

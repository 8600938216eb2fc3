#pragma once

#include <cstdint>

// Where a time stands across a signal analyzer row, and back. Every row is
// as wide as the view: a name column of `name_width` pixels at the left, then
// the waveform area, which ends 3 pixels short of the right edge and shows
// the window from `view_start` to `view_end`. Rulers, traces and cursors all
// map through it, so that a tick, an edge and a cursor at one time stand on
// one pixel column.
//
// A window of no width, or an area of no pixels (a name column wider than
// the view), maps nothing: `is_drawable` is false, and whoever paints draws
// no time-dependent part.
struct TraceAxis {
    double view_start = 0;
    double view_end = 0;
    double name_width = 0;
    double row_width = 0;

    // The width of the waveform area in pixels.
    double area() const { return row_width - name_width - 3; }
    bool is_drawable() const { return area() > 0 && view_end > view_start; }
    // The left edge of the name column when the axis is not drawable.
    double time_to_x(double time) const;
    // Truncated toward zero; the view start when the axis is not drawable.
    std::int64_t x_to_time(double x) const;
    // Rounded to the nearest nanosecond, as a dragged cursor takes it.
    std::int64_t x_to_nearest_time(double x) const;
};

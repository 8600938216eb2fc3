/*
 * Maps times to pixels and back by linear interpolation over the waveform area, testing
 * `is_drawable` first so that neither direction divides by zero.
 */
#include "simulation/TraceAxis.h"

#include "simulation/TimeWindow.h"

using time_window::truncated;

double TraceAxis::time_to_x(double time) const
{
    if (!is_drawable())
        return name_width;
    return (time - view_start) * area() / (view_end - view_start) + name_width;
}

std::int64_t TraceAxis::x_to_time(double x) const
{
    if (!is_drawable())
        return truncated(view_start);
    return truncated((x - name_width) * (view_end - view_start) / area() + view_start);
}

std::int64_t TraceAxis::x_to_nearest_time(double x) const
{
    if (!is_drawable())
        return truncated(view_start);
    // The added 0.5 makes truncation round: 7.6 becomes 8.1 and then 8.
    return truncated((x - name_width) * (view_end - view_start) / area() + view_start + 0.5);
}

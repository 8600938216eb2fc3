#pragma once

// The canvas grid of 23 pixels that Shift snaps dragged items to: the
// coordinate, truncated to an integer, goes to the nearest multiple of 23,
// halves rounding away from zero.
inline double snap_to_grid(double coordinate)
{
    const int n = static_cast<int>(coordinate);
    return n > 0 ? (n + 11) / 23 * 23 : (n - 11) / 23 * 23;
}

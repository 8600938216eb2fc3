#pragma once

#include <algorithm>
#include <cmath>

// Layout records come from files a person may have edited: a coordinate that
// is not a number, or one far beyond any drawing, is pulled into range before
// anything converts it to an integer.
inline constexpr double layout_coordinate_limit = 1e6;

// The least extent of the scene, which its corner markers hold open around
// the origin: a coordinate read beyond any drawing is brought onto its edge,
// in reach of the view.
inline constexpr double scene_half_width = 4000;
inline constexpr double scene_half_height = 2000;

// A coordinate as it is stored: in single precision, as the readers of node,
// port and comment records take it back. Stored so, a saved drawing reads
// back and saves again to the same text, and a whole number blurred by the
// view's scale (264.99999997 from a drag at a zoom) is stored whole.
inline double stored_coordinate(double value)
{
    // Through a volatile: g++ 12 at -O3 drops the narrowing when it
    // vectorises two of these side by side, as the two coordinates of a
    // point, and the value came back as it went in.
    const volatile float narrowed = static_cast<float>(value);
    return narrowed;
}

inline double sane_coordinate(double value)
{
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, -layout_coordinate_limit, layout_coordinate_limit);
}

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

inline double sane_coordinate(double value)
{
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, -layout_coordinate_limit, layout_coordinate_limit);
}

#pragma once

#include <cmath>

// The canvas zooms on the grid of powers of `zoom_base` (close to the cube
// root of 2, three steps to double), from zoom_base^-max_zoom_exponent to
// zoom_base^max_zoom_exponent: about 1/32 to 32.
inline constexpr double zoom_base = 1.25992105;
inline constexpr int max_zoom_exponent = 15;

inline double min_zoom_scale()
{
    return std::pow(zoom_base, -max_zoom_exponent);
}

inline double max_zoom_scale()
{
    return std::pow(zoom_base, max_zoom_exponent);
}

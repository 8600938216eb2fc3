#pragma once

#include <QPainter>
#include <QTransform>

#include <cmath>

// How much of an item's drawing is worth the painter's time at the present
// zoom. A canvas of thousands of parts seen whole pays for every call.
namespace detail_level {

// Device pixels per unit of the item where the painter draws now.
inline qreal device_scale(const QPainter* painter)
{
    return std::sqrt(std::abs(painter->worldTransform().determinant()));
}

// Below half a device pixel per unit, details one unit apart (shadows,
// double outlines, grips) melt into the outline: items draw their plain
// shapes without them.
inline bool is_coarse(const QPainter* painter)
{
    return device_scale(painter) < 0.5;
}

}

/*
 * Turns a symbol's description in symbol units into painter paths and scaled pins, bubbles and
 * labels. `build` does this once per shape and gathers the extents on the way, from which centre_x
 * and extent_rect are worked out; both mean something only after it. The lookup hands out the
 * table's own entry, so a build lasts for later callers.
 */
#include "canvas/SymbolShape.h"

#include <algorithm>
#include <cmath>

SymbolShape::SymbolShape(const Path& outline, const std::vector<SymbolPin>& pins,
                         const std::vector<SymbolCircle>& circles, const Path& strokes)
    : SymbolShape(outline, pins, circles, strokes, {})
{
}

SymbolShape::SymbolShape(const Path& outline, const std::vector<SymbolPin>& pins,
                         const std::vector<SymbolCircle>& circles, const Path& strokes,
                         const std::vector<SymbolText>& texts)
    : outline(outline), pins(pins), circles(circles), strokes(strokes), texts(texts)
{
}

void SymbolShape::append_path(QPainterPath& path, const Path& elements, double scale)
{
    for (const SymbolPathElement& element : elements) {
        const QPointF end(element.x * scale, element.y * scale);
        switch (element.kind) {
        case 0: path.moveTo(end); break;
        case 1: path.lineTo(end); break;
        case 3: path.quadTo(end, QPointF(element.x2 * scale, element.y2 * scale)); break;
        case 2: {
            const double half = element.angle / 2;
            // Near 0 the tangent vanishes and k grows without bound.
            if (half < 0.000001)
                break;
            const double k = 1 / std::tan(half * M_PI / 180);
            const QPointF start = path.currentPosition();
            const QPointF d = end - start;
            // The centre lies off the chord's middle by k/2 times the chord turned a quarter. From
            // (3.5, 4) to (3.5, 0) over 180 degrees, k is about 0, the centre (3.5, 2) and r 2;
            // arcTo starts at -90, the bottom, and sweeps 180 through the right side to the top.
            const QPointF centre(start.x() + (d.x() - k * d.y()) / 2, start.y() + (d.y() + k * d.x()) / 2);
            const double r = std::hypot(start.x() - centre.x(), start.y() - centre.y());
            const double a0 = std::atan2(start.y() - centre.y(), start.x() - centre.x()) * 180 / M_PI;
            const double a1 = std::atan2(end.y() - centre.y(), end.x() - centre.x()) * 180 / M_PI;
            path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), a1, a0 - a1);
            break;
        }
        default: break;
        }
    }
}

void SymbolShape::_include(const QRectF& rect)
{
    x_min = std::min(x_min, rect.left());
    x_max = std::max(x_max, rect.right());
    y_min = std::min(y_min, rect.top());
    y_max = std::max(y_max, rect.bottom());
}

// The rectangle has no size, yet its edges still count here, whereas QRectF::united would ignore
// it.
void SymbolShape::_include(const QPointF& point)
{
    _include(QRectF(point, point));
}

void SymbolShape::build(double size)
{
    if (built)
        return;
    built = true;
    // Size 8 gives scale 4, which puts the point (7.5, 2) at (30, 8).
    scale = size / 2;

    append_path(outline_path, outline, scale);
    if (!outline.empty()) {
        const QRectF bounds = outline_path.boundingRect();
        x_min = bounds.left();
        x_max = bounds.right();
        y_min = bounds.top();
        y_max = bounds.bottom();
    }
    for (const SymbolPin& pin : pins) {
        SymbolPin scaled{pin.name, {}};
        for (const QPointF& point : pin.points)
            scaled.points.push_back(point * scale);
        // Only the port's spot widens the extents, not the rest of the lead; bubbles and labels do
        // not either.
        if (!scaled.points.empty())
            _include(scaled.points.front());
        built_pins.push_back(std::move(scaled));
    }
    for (const SymbolCircle& circle : circles)
        built_circles.push_back({circle.x * scale, circle.y * scale, circle.r * scale});
    append_path(strokes_path, strokes, scale);
    if (!strokes.empty())
        _include(strokes_path.boundingRect());
    // Taken by value, so `texts` keeps its symbol units. The font size is not scaled.
    for (SymbolText text : texts) {
        text.x *= scale;
        text.y *= scale;
        built_texts.push_back(std::move(text));
    }
}

bool symbol_shape_exists(SymbolKind kind)
{
    return symbol_shape_table.count(kind) != 0;
}

SymbolShape& symbol_shape_lookup(SymbolKind kind)
{
    return symbol_shape_table.at(kind);
}

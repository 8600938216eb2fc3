#pragma once

#include "simulation/TraceAxis.h"

#include <QColor>
#include <QFontMetrics>
#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QVector>

class QPainter;
class TraceSignal;
class Value;

// Draws a signal's values across a trace's waveform area: for one bit a
// level line (high near the top) over an area in the value's colour, for a
// bus a band in the value's colour with the value in hexadecimal; slanted
// edges or crossings where the value changes. Lines of defined values are
// solid and 2 pixels wide, others dashed.
//
// The value is sampled once every three pixels, and a change is drawn in the
// sample step in which it happens. A value that changes and comes back
// between two samples is still drawn, as a spike or a crossing, because each
// step also asks the history whether anything changed within it. So the cost
// is a few binary searches of the history per three pixels, whatever the
// length of the history or the number of changes in view.
//
// With a change in nearly every step, drawing costs as much as reading. The
// solid lines and the areas under edges are filled rectangles, one per pixel
// column where they slant, since a line, even a thin one, costs the raster
// engine some twenty times a small filled rectangle, and a polygon more; all
// lines are drawn together at the end, in one call per kind.
class WaveformPainter {
public:
    WaveformPainter(QPainter& painter, const TraceAxis& axis);

    // The values up to the last run's end, as far as the window shows them.
    void paint(const TraceSignal& signal, double simulated_end);
    // The times of the window after the run's end, `height` pixels high,
    // plainly not simulated: hatched, with the run's end marked.
    static void mark_not_simulated(QPainter& painter, const TraceAxis& axis, double simulated_end, int height);
    // A line where the run ended, when the window shows its end.
    static void mark_run_end(QPainter& painter, const TraceAxis& axis, double simulated_end, int height);

    // The pixels between two samples.
    static constexpr int sample_pixels = 3;
    // The line of a value: low near the bottom, high near the top, anything
    // else (and every bus) in the middle.
    static double level_y(const Value& value);

private:
    // A straight line over a stretch of x, by its y at either end.
    struct Stretch {
        double from_x;
        double to_x;
        double from_y;
        double to_y;
    };

    void _segment(const Value& value, double from_x, double to_x, double level);
    void _transition(const Value& from, const Value& to, double from_x, double to_x, double from_level,
                     double to_level);
    // Solid and 2 pixels thick for defined values, else dashed and thin.
    void _level_line(int from_x, int to_x, int y, bool defined);
    void _edge(QPointF from, QPointF to, bool defined);
    // Every pixel column of the stretch between the two lines, in a colour
    // that runs from `from` to `to` across it.
    void _fill_columns(const Stretch& top, const Stretch& bottom, QRgb from, QRgb to);

    QPainter& _painter;
    TraceAxis _axis;
    QFontMetrics _metrics;
    // The narrowest text a band can hold: one digit.
    int _digit_width;
    // The lines, drawn together at the end: of defined values as filled
    // rectangles, of others as dashed lines.
    QVector<QRect> _solid_lines;
    QVector<QLineF> _dashed_lines;
};

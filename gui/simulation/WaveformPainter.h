#pragma once

#include "simulation/TraceAxis.h"

#include <QFontMetrics>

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
class WaveformPainter {
public:
    WaveformPainter(QPainter& painter, const TraceAxis& axis);

    void paint(const TraceSignal& signal);

    // The pixels between two samples.
    static constexpr int sample_pixels = 3;
    // The line of a value: low near the bottom, high near the top, anything
    // else (and every bus) in the middle.
    static double level_y(const Value& value);

private:
    void _segment(const Value& value, double from_x, double to_x, double level);
    void _transition(const Value& from, const Value& to, double from_x, double to_x, double from_level,
                     double to_level);
    void _line_pen(bool defined);

    QPainter& _painter;
    TraceAxis _axis;
    QFontMetrics _metrics;
    // The narrowest text a band can hold: one digit.
    int _digit_width;
};

#include "simulation/WaveformPainter.h"

#include "Value.h"
#include "app/ValueColour.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/TimeWindow.h"
#include "simulation/TraceSignal.h"
#include "simulation/TraceTexts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace {

constexpr double row_height = SignalAnalyzer::row_height;
constexpr double high_level = row_height * 0.2;
constexpr double low_level = row_height * 0.8;
constexpr double middle_level = row_height / 2;
// The band of a bus value.
constexpr int band_top = 6;
constexpr int band_bottom = 24;
constexpr int text_baseline = 19;

int sample_time(double time)
{
    return time_window::clamped_time(time_window::truncated(time));
}

} // namespace

WaveformPainter::WaveformPainter(QPainter& painter, const TraceAxis& axis)
    : _painter(painter), _axis(axis), _metrics(painter.fontMetrics()),
      _digit_width(_metrics.horizontalAdvance(QLatin1Char('0')))
{
}

double WaveformPainter::level_y(const Value& value)
{
    if (value.is('L'))
        return low_level;
    if (value.is('H'))
        return high_level;
    return middle_level;
}

void WaveformPainter::paint(const TraceSignal& signal)
{
    if (!_axis.is_drawable())
        return;
    const double vs = _axis.view_start;
    const double ve = _axis.view_end;
    const int samples = std::max(1, int((_axis.area() + 1) / sample_pixels));
    const double step = (ve - vs) / samples;

    Value previous = signal.value_at(sample_time(vs));
    int last_time = sample_time(vs - step);
    const double left = _axis.time_to_x(vs);
    double start = left;
    double level = level_y(previous);
    for (int i = 0; i <= samples; ++i) {
        const double g = i == samples ? ve : vs + i * step;
        const int time = sample_time(g);
        Value current = signal.value_at(time);
        // The stretch since the last sample: before it, nothing changed since
        // the last edge drawn, or it would have been drawn then.
        const int since = i == 0 ? last_time : sample_time(g - step);
        if (!(current == previous) || signal.has_change_between(std::max(since, last_time), time)) {
            const double to_x = _axis.time_to_x(time);
            const double from_x = _axis.time_to_x(sample_time(g - step));
            const double new_level = level_y(current);
            if (start >= left && from_x >= left) {
                _segment(previous, start, from_x, level);
                _transition(previous, current, from_x, to_x, level, new_level);
            }
            previous = std::move(current);
            last_time = time;
            start = to_x;
            level = new_level;
        }
    }
    _segment(previous, start, _axis.time_to_x(ve), level);
}

void WaveformPainter::_line_pen(bool defined)
{
    if (defined)
        _painter.setPen(QPen(Qt::black, 2, Qt::SolidLine));
    else
        _painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
}

void WaveformPainter::_segment(const Value& value, double from_x, double to_x, double level)
{
    const int a = int(from_x);
    const int b = int(to_x);
    const QColor colour = value_colour(value);
    if (value.width() == 1) {
        const int y = int(level);
        _painter.fillRect(QRect(a, y, b - a + 1, int(row_height) - y), colour);
        _line_pen(value.is_defined());
        _painter.drawLine(a, y, b, y);
        return;
    }
    _painter.fillRect(QRect(a, band_top, b - a + 1, band_bottom - band_top), colour);
    if (b - a >= _digit_width) {
        const QString text = QString::fromStdString(bus_value_text(value));
        const int text_width = _metrics.horizontalAdvance(text);
        if (b - a >= text_width) {
            _painter.setPen(Qt::black);
            _painter.drawText((a + b) / 2 - text_width / 2, text_baseline, text);
        }
    }
    _line_pen(value.is_defined());
    _painter.drawLine(a, band_top, b, band_top);
    _painter.drawLine(a, band_bottom, b, band_bottom);
}

void WaveformPainter::_transition(const Value& from, const Value& to, double from_x, double to_x, double from_level,
                                  double to_level)
{
    const bool defined = from.is_defined() && to.is_defined();
    _painter.setPen(Qt::NoPen);
    if (from.width() != 1) {
        const QPolygonF crossing(QVector<QPointF>{
            {from_x, double(band_top)}, {to_x, double(band_bottom)}, {to_x, double(band_top)}, {from_x, double(band_bottom)}});
        _painter.setBrush(value_colour(from));
        _painter.drawPolygon(crossing, Qt::OddEvenFill);
        _line_pen(defined);
        _painter.drawLine(QPointF(from_x, band_top), QPointF(to_x, band_bottom));
        _painter.drawLine(QPointF(to_x, band_top), QPointF(from_x, band_bottom));
        return;
    }
    // A value that left and came back within the step: a spike towards the
    // opposite level.
    const bool spike = std::abs(from_level - to_level) < 0.05;
    const QPointF mid((from_x + to_x) / 2, row_height - to_level);
    QPolygonF area(QVector<QPointF>{{from_x, from_level}, {from_x, row_height}, {to_x, row_height}, {to_x, to_level}});
    if (spike)
        area << mid;
    QLinearGradient gradient(from_x, 0, to_x, 0);
    gradient.setColorAt(0, value_colour(from));
    gradient.setColorAt(1, value_colour(to));
    _painter.setBrush(gradient);
    _painter.drawPolygon(area, Qt::OddEvenFill);
    _line_pen(defined);
    if (spike)
        _painter.drawPolyline(QPolygonF(QVector<QPointF>{{from_x, from_level}, mid, {to_x, to_level}}));
    else
        _painter.drawLine(QPointF(from_x, from_level), QPointF(to_x, to_level));
}

#include "simulation/WaveformPainter.h"

#include "Value.h"
#include "common/ValueColour.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/TimeWindow.h"
#include "simulation/TraceSignal.h"
#include "simulation/TraceTexts.h"

#include <QPainter>

#include <algorithm>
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
// Past the run's end: a hatch, and a line where the run ended.
const QColor not_simulated_colour(0xA8A8B8);
const QColor run_end_colour(0x303078);

// The colour a share t of the way from one colour to the other.
QRgb mixed(QRgb from, QRgb to, double t)
{
    const auto channel = [t](int a, int b) { return a + int((b - a) * t); };
    return qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)), channel(qBlue(from), qBlue(to)));
}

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

void WaveformPainter::paint(const TraceSignal& signal, double simulated_end)
{
    const double vs = _axis.view_start;
    const double ve = _axis.view_end;
    // Nothing for the times the last run did not reach.
    const double until = std::min(ve, simulated_end);
    if (!_axis.is_drawable() || until < vs)
        return;
    const int samples = std::max(1, int((_axis.area() + 1) / sample_pixels));
    const double step = (ve - vs) / samples;
    // The samples stand where they stand over the whole window; the last
    // one is at the run's end.
    const int last_sample = until >= ve ? samples : std::min(samples, int((until - vs) / step) + 1);

    Value previous = signal.value_at(sample_time(vs));
    int last_time = sample_time(vs - step);
    const double left = _axis.time_to_x(vs);
    double start = left;
    double level = level_y(previous);
    for (int i = 0; i <= last_sample; ++i) {
        const double g = i == last_sample ? until : vs + i * step;
        const int time = sample_time(g);
        // The stretch since the last sample: before it, nothing changed since
        // the last edge drawn, or it would have been drawn then. Asked before
        // the value: the history's search then starts from the previous
        // sample's entry, and the value's from this one's.
        const int since = i == 0 ? last_time : sample_time(g - step);
        const bool stirred = signal.has_change_between(std::max(since, last_time), time);
        Value current = signal.value_at(time);
        if (stirred || !(current == previous)) {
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
    _segment(previous, start, _axis.time_to_x(until), level);
    // The lines go on top of every area, each kind in one call.
    _painter.setPen(Qt::NoPen);
    _painter.setBrush(Qt::black);
    _painter.drawRects(_solid_lines);
    _painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    _painter.drawLines(_dashed_lines);
}

void WaveformPainter::mark_not_simulated(QPainter& painter, const TraceAxis& axis, double simulated_end,
                                         int height)
{
    if (!axis.is_drawable() || simulated_end >= axis.view_end)
        return;
    const int right = int(axis.name_width + axis.area());
    const int end = int(axis.time_to_x(std::max(simulated_end, axis.view_start)));
    painter.fillRect(QRect(end, 0, right - end, height), QBrush(not_simulated_colour, Qt::BDiagPattern));
    mark_run_end(painter, axis, simulated_end, height);
}

void WaveformPainter::mark_run_end(QPainter& painter, const TraceAxis& axis, double simulated_end, int height)
{
    if (axis.is_drawable() && simulated_end >= axis.view_start && simulated_end < axis.view_end)
        painter.fillRect(QRect(int(axis.time_to_x(simulated_end)) - 1, 0, 2, height), run_end_colour);
}

void WaveformPainter::_level_line(int from_x, int to_x, int y, bool defined)
{
    if (defined)
        _solid_lines.append(QRect(from_x, y - 1, to_x - from_x + 1, 2));
    else
        _dashed_lines.append(QLineF(from_x, y, to_x, y));
}

void WaveformPainter::_edge(QPointF from, QPointF to, bool defined)
{
    if (!defined) {
        _dashed_lines.append(QLineF(from, to));
        return;
    }
    // One rectangle 2 pixels wide per pixel column, reaching from where the
    // line enters the column to where it leaves it.
    if (from.x() > to.x())
        std::swap(from, to);
    const double width = to.x() - from.x();
    const auto y_at = [&](double x) {
        return width > 0 ? from.y() + (to.y() - from.y()) * std::clamp((x - from.x()) / width, 0.0, 1.0) : to.y();
    };
    const int first = int(from.x());
    for (int x = first; x <= std::max(first, int(to.x()) - 1); ++x) {
        const double enters = width > 0 ? y_at(x) : from.y();
        const double leaves = y_at(x + 1);
        const int top = int(std::min(enters, leaves));
        _solid_lines.append(QRect(x, top, 2, int(std::max(enters, leaves)) - top + 2));
    }
}

void WaveformPainter::_fill_columns(const Stretch& top, const Stretch& bottom, QRgb from, QRgb to)
{
    const double width = top.to_x - top.from_x;
    const int first = int(top.from_x);
    for (int x = first; x <= std::max(first, int(top.to_x) - 1); ++x) {
        const double t = width > 0 ? std::clamp((x + 0.5 - top.from_x) / width, 0.0, 1.0) : 1.0;
        const int y1 = int(top.from_y + (top.to_y - top.from_y) * t);
        const int y2 = int(bottom.from_y + (bottom.to_y - bottom.from_y) * t);
        if (y1 != y2)
            _painter.fillRect(QRect(x, std::min(y1, y2), 1, std::abs(y2 - y1)), QColor(mixed(from, to, t)));
    }
}

void WaveformPainter::_segment(const Value& value, double from_x, double to_x, double level)
{
    const int a = int(from_x);
    const int b = int(to_x);
    // Between edges in consecutive steps: the edges cover it.
    if (b <= a)
        return;
    const QColor colour = value_colour(value);
    const bool defined = value.is_defined();
    if (value.width() == 1) {
        const int y = int(level);
        _painter.fillRect(QRect(a, y, b - a + 1, int(row_height) - y), colour);
        _level_line(a, b, y, defined);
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
    _level_line(a, b, band_top, defined);
    _level_line(a, b, band_bottom, defined);
}

void WaveformPainter::_transition(const Value& from, const Value& to, double from_x, double to_x, double from_level,
                                  double to_level)
{
    const bool defined = from.is_defined() && to.is_defined();
    if (from.width() != 1) {
        // A crossing in the old value's colour.
        const QRgb colour = value_colour(from).rgb();
        _fill_columns({from_x, to_x, double(band_top), double(band_bottom)},
                      {from_x, to_x, double(band_bottom), double(band_top)}, colour, colour);
        _edge({from_x, double(band_top)}, {to_x, double(band_bottom)}, defined);
        _edge({to_x, double(band_top)}, {from_x, double(band_bottom)}, defined);
        return;
    }
    // The area under the edge runs from the old value's colour to the new
    // one's. A value that left and came back within the step is a spike
    // towards the opposite level.
    const QRgb old_colour = value_colour(from).rgb();
    const QRgb new_colour = value_colour(to).rgb();
    if (std::abs(from_level - to_level) >= 0.05) {
        _fill_columns({from_x, to_x, from_level, to_level}, {from_x, to_x, row_height, row_height}, old_colour,
                      new_colour);
        _edge({from_x, from_level}, {to_x, to_level}, defined);
        return;
    }
    const QPointF mid((from_x + to_x) / 2, row_height - to_level);
    const QRgb mid_colour = mixed(old_colour, new_colour, 0.5);
    _fill_columns({from_x, mid.x(), from_level, mid.y()}, {from_x, mid.x(), row_height, row_height}, old_colour,
                  mid_colour);
    _fill_columns({mid.x(), to_x, mid.y(), to_level}, {mid.x(), to_x, row_height, row_height}, mid_colour, new_colour);
    _edge({from_x, from_level}, mid, defined);
    _edge(mid, {to_x, to_level}, defined);
}

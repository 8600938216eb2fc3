/*
 * Draws a time ruler as one row of the analyzer, on the axis it takes from there at each paint.
 * Ticks are drawn as they are visited, but labels are only collected, since placing them needs the
 * widths of all. The bottom ruler is the top one mirrored, its ticks pointing up instead of down.
 */
#include "simulation/GuiTimeLine.h"

#include "Support/TimeUtils.h"
#include "document/CoreModel.h"
#include "document/TimeKeeper.h"
#include "simulation/RulerTicks.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/TimeWindow.h"
#include "simulation/TraceAxis.h"
#include "simulation/WaveformPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

using time_window::truncated;

GuiTimeLine::GuiTimeLine(SignalAnalyzer* analyzer, CoreModel* model, bool bottom)
    : SignalAnalyzerRow(analyzer, model), _bottom(bottom)
{
}

void GuiTimeLine::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const TraceAxis axis = _analyzer->axis();
    const int height = int(SignalAnalyzer::row_height);
    const int middle = height / 2;
    const int x0 = int(axis.name_width);
    const int width = int(axis.row_width);
    painter->setPen(Qt::black);
    painter->setBrush(QColor(0x808080));
    painter->drawRect(0, 0, width - 3, height);
    painter->setPen(QColor(QStringLiteral("lightyellow")));
    painter->drawLine(x0, 0, x0, height);
    // The box and the name divider are drawn even without a usable axis; everything below needs to
    // convert times to positions.
    if (!axis.is_drawable())
        return;
    painter->drawLine(x0, middle, width - 1, middle);

    const RulerTicks ticks = ruler_ticks(truncated(axis.view_start), truncated(axis.view_end));
    for (const RulerTicks::Minor& minor : ticks.minors) {
        const int x = int(axis.time_to_x(minor.time));
        // Measured from the ruler's far edge, so a shorter minor tick ends at 0.7 of the height in
        // the top ruler and at 0.3 in the bottom one. Major ticks run the whole way to the edge.
        const double reach = minor.longer ? 0.8 : 0.7;
        painter->drawLine(x, middle, x, int(_bottom ? height * (1 - reach) : reach * height));
    }
    std::vector<RulerLabel> labels;
    std::vector<QString> texts;
    const QFontMetrics metrics = painter->fontMetrics();
    for (const double major : ticks.majors) {
        const std::int64_t time = truncated(major);
        const double x = axis.time_to_x(double(time));
        const int tick = int(x);
        painter->drawLine(tick, _bottom ? 0 : middle, tick, _bottom ? middle : height);
        texts.push_back(QString::fromStdString(format_time(time, 0)));
        // The last entry is the tick's number counted in steps: a major at 150 with a step of 50
        // is number 3. Rounding absorbs a quotient that falls just short.
        labels.push_back({x, double(metrics.horizontalAdvance(texts.back())), std::llround(major / ticks.step)});
    }
    // Two blanks between labels, so that each reads as one time.
    const double gap = metrics.horizontalAdvance(QStringLiteral("  "));
    const std::vector<double> lefts = place_ruler_labels(labels, x0, width, gap);
    const int baseline = _bottom ? 28 : 13;
    // A negative left marks a label that is not to be drawn; its tick stays.
    for (std::size_t i = 0; i < lefts.size(); ++i)
        if (lefts[i] >= 0)
            painter->drawText(int(lefts[i]), baseline, texts[i]);
    // Through the rulers too, so that the end stands across every row.
    WaveformPainter::mark_run_end(*painter, axis, _model->get_time_keeper().get_end_time(), height);
}

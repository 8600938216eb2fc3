/*
 * Paints one trace and handles its selection, leaving the signal lookup and the background colour
 * to subclasses. Each paint looks the signal up afresh, fills the two areas, writes the name, then
 * has WaveformPainter draw up to the simulated end, and frames the result. Painting the name can
 * widen the name column that the rows share through the analyzer. A click is split between press,
 * which notes the left button, and release, which changes the selection.
 */
#include "simulation/SignalTrace.h"

#include "document/CoreModel.h"
#include "document/TimeKeeper.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/TraceAxis.h"
#include "simulation/TraceTexts.h"
#include "simulation/WaveformPainter.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

SignalTrace::SignalTrace(SignalAnalyzer* analyzer, CoreModel* model, AnalyzerTraces::Trace trace)
    : SignalAnalyzerRow(analyzer, model), _trace(std::move(trace))
{
    setAcceptHoverEvents(true);
}

std::string SignalTrace::display_name() const
{
    std::string name = _trace.net ? "#" : "";
    name += _model->shown_name(_trace.path);
    return name;
}

void SignalTrace::set_path(const std::string& path)
{
    // Only the path changes here; the next paint finds the signal under it.
    _trace.path = path;
    update();
}

void SignalTrace::deselect()
{
    _selected = false;
    update();
}

void SignalTrace::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const std::optional<TraceSignal> signal = find_signal();
    if (!signal)
        return;
    const TraceAxis axis = _analyzer->axis();
    const int x0 = int(axis.name_width);
    const int width = int(axis.row_width);
    const int height = int(SignalAnalyzer::row_height) - 1;
    const QPen frame_pen(_selected ? QColor(QStringLiteral("red")) : QColor(Qt::black));

    // A name column wider than the view leaves no waveform area to draw.
    const QRect area(x0, 0, width - x0 - 3, height);
    if (!area.isEmpty())
        painter->fillRect(area, QColor(_selected ? 0xC0C0CF : 0xF0F0FF));
    painter->fillRect(QRect(0, 0, x0 - 1, height), _selected ? QBrush(QColor(0xD0D0DF)) : background_brush());
    painter->setPen(frame_pen);
    _paint_name(*painter, display_name(), x0);
    const double simulated_end = _model->get_time_keeper().get_end_time();
    WaveformPainter(*painter, axis).paint(*signal, simulated_end);
    WaveformPainter::mark_not_simulated(*painter, axis, simulated_end, height);
    // Pen and brush are set again after the waveform painting, and without a brush, so that the
    // frames do not fill over what was just drawn.
    painter->setPen(frame_pen);
    painter->setBrush(Qt::NoBrush);
    if (!area.isEmpty())
        painter->drawRect(area);
    painter->drawRect(0, 0, x0, height);
}

void SignalTrace::_paint_name(QPainter& painter, const std::string& name, int name_width) const
{
    const SignalNameParts parts = split_signal_name(name);
    const QString scope = QString::fromStdString(parts.scope);
    const QString last = QString::fromStdString(parts.last);
    const int text_width = painter.fontMetrics().horizontalAdvance(scope + last);
    // The column grows to the widest name and never shrinks; a name that
    // would start left of the row is drawn once the column has grown.
    if (text_width + 8 > name_width)
        _analyzer->set_label_width(text_width + 15);
    // A 100-pixel name in a 60-pixel column starts at -46 and asks for 115 pixels. At that width
    // it starts at 9, and 108 no longer exceeds the column, so the next paint asks for nothing.
    const int left = name_width - text_width - 6;
    const int baseline = 19;
    painter.drawText(left, baseline, scope);
    const QFont plain = painter.font();
    if (parts.overlined) {
        QFont overlined = plain;
        overlined.setOverline(true);
        painter.setFont(overlined);
    }
    painter.drawText(left + painter.fontMetrics().horizontalAdvance(scope), baseline, last);
    painter.setFont(plain);
}

void SignalTrace::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    _pressed = event->button() == Qt::LeftButton;
    SignalAnalyzerRow::mousePressEvent(event);
}

void SignalTrace::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (_pressed) {
        // Read before deselect_all, which can clear this row as well. A plain click on a selected
        // row thus deselects it instead of selecting it again.
        const bool was_selected = _selected;
        if (!(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
            _analyzer->deselect_all();
        _pressed = false;
        _selected = !was_selected;
    }
    update();
}

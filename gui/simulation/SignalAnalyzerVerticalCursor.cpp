#include "simulation/SignalAnalyzerVerticalCursor.h"

#include "document/CoreModel.h"
#include "document/TimeKeeper.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/TraceAxis.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace {

const QColor shadow(50, 50, 50, 128);

QColor light_grey()
{
    return QColor(QStringLiteral("lightgrey"));
}

// A flag at the top of the cursor (a point upwards) or, mirrored, at its
// bottom: half a row high below the point, half as much again for the label.
QPolygonF flag(double height, bool bottom)
{
    const double half_row = SignalAnalyzer::row_height / 2;
    const double label_edge = int(half_row * 1.5);
    const auto y = [&](double from_top) { return bottom ? height - from_top : from_top; };
    return QPolygonF(
        QVector<QPointF>{{5, y(0)}, {0, y(half_row)}, {0, y(label_edge)}, {10, y(label_edge)}, {10, y(half_row)}});
}

} // namespace

SignalAnalyzerVerticalCursor::SignalAnalyzerVerticalCursor(SignalAnalyzer* analyzer, std::string label)
    : _analyzer(analyzer), _label(std::move(label))
{
    setAcceptHoverEvents(true);
    setFlag(ItemIsMovable, true);
}

void SignalAnalyzerVerticalCursor::set_time(int time)
{
    _time = time;
    reposition();
}

void SignalAnalyzerVerticalCursor::reposition()
{
    const TraceAxis axis = _analyzer->axis();
    // Far outside the window the cursor is not drawn; it waits just beside
    // the view rather than at a coordinate the scene cannot hold.
    const double x = std::clamp(axis.time_to_x(_time) - width / 2, -2 * width, axis.row_width + 2 * width);
    setPos(int(x), pos().y());
}

void SignalAnalyzerVerticalCursor::set_height(double height)
{
    if (height == _height)
        return;
    prepareGeometryChange();
    _height = height;
}

bool SignalAnalyzerVerticalCursor::_is_shown() const
{
    const TraceAxis axis = _analyzer->axis();
    return axis.is_drawable() && _time >= axis.view_start && _time <= axis.view_end;
}

QRectF SignalAnalyzerVerticalCursor::boundingRect() const
{
    return QRectF(0, 0, width, _height);
}

void SignalAnalyzerVerticalCursor::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!_is_shown())
        return;
    const double h = _height;
    painter->setPen(Qt::black);
    painter->drawLine(QPointF(5, 1), QPointF(5, h - 1));
    painter->setPen(light_grey());
    painter->drawLine(QPointF(4, 1), QPointF(4, h - 1));
    painter->setPen(shadow);
    painter->drawLine(QPointF(6, 1), QPointF(6, h - 1));
    const QString text = QString::fromStdString(_label);
    for (const bool bottom : {false, true}) {
        const QPolygonF outline = flag(h, bottom);
        painter->setBrush(light_grey());
        painter->setPen(shadow);
        painter->drawPolygon(outline.translated(1, 1));
        painter->setPen(Qt::black);
        painter->drawPolygon(outline);
        painter->drawText(QPointF(2, bottom ? h - 12 : 21), text);
    }
}

void SignalAnalyzerVerticalCursor::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    setCursor(Qt::SizeHorCursor);
}

void SignalAnalyzerVerticalCursor::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsItem::hoverMoveEvent(event);
}

void SignalAnalyzerVerticalCursor::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    setCursor(Qt::ArrowCursor);
    update();
}

void SignalAnalyzerVerticalCursor::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Other buttons reach the row below: its menu, or cursor T to the
    // middle-clicked time.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
}

void SignalAnalyzerVerticalCursor::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    const TraceAxis axis = _analyzer->axis();
    if (!axis.is_drawable())
        return;
    // Within the window, and never where the displayed time cannot go.
    const std::int64_t wanted = axis.x_to_nearest_time(event->scenePos().x());
    const std::int64_t time =
        std::clamp<std::int64_t>(wanted, std::int64_t(axis.view_start), std::int64_t(axis.view_end));
    TimeKeeper& keeper = _analyzer->time_keeper();
    set_time(keeper.displayable(time));
    if (_label == "T")
        keeper.set_current_time(_time);
    _analyzer->update_cursor_readouts();
    update();
}

void SignalAnalyzerVerticalCursor::mouseReleaseEvent(QGraphicsSceneMouseEvent*) {}

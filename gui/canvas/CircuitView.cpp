/*
 * Pans the view by moving its scroll bars and hands every mouse event on to QGraphicsView. A
 * middle press on empty canvas starts the pan, each move scrolls by the distance from the last
 * recorded point, and the release of whichever button ends it.
 */
#include "canvas/CircuitView.h"

#include "canvas/CircuitScene.h"

#include <QMouseEvent>
#include <QScrollBar>

CircuitView::CircuitView(QWidget* parent) : QGraphicsView(parent) {}

void CircuitView::showEvent(QShowEvent* event)
{
    // Read before the base call, which may move both bars.
    const int horizontal = horizontalScrollBar()->value();
    const int vertical = verticalScrollBar()->value();
    QGraphicsView::showEvent(event);
    horizontalScrollBar()->setValue(horizontal);
    verticalScrollBar()->setValue(vertical);
}

bool CircuitView::_over_item(const QPoint& view_point) const
{
    return scene() && scene()->itemAt(mapToScene(view_point), QTransform()) != nullptr;
}

void CircuitView::mousePressEvent(QMouseEvent* event)
{
    _last_pos = event->pos();
    if ((event->buttons() & Qt::MiddleButton) && !_over_item(_last_pos)) {
        viewport()->setCursor(Qt::ClosedHandCursor);
        _panning = true;
    }
    QGraphicsView::mousePressEvent(event);
}

void CircuitView::mouseMoveEvent(QMouseEvent* event)
{
    // A scene of another type counts as not connecting, so it can still be panned.
    const auto* circuit_scene = dynamic_cast<const CircuitScene*>(scene());
    const bool connecting = circuit_scene && circuit_scene->is_connecting();
    // Over an item the step waits: the next one over empty canvas covers the
    // whole way.
    if (_panning && !_over_item(event->pos()) && !connecting) {
        const QPoint step = event->pos() - _last_pos;
        _last_pos = event->pos();
        // The bars run against the mouse so that the canvas follows it: 5 pixels to the right
        // lower the horizontal value by 5. A right-to-left layout mirrors that bar, hence the
        // other sign.
        const int dx = layoutDirection() == Qt::RightToLeft ? step.x() : -step.x();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
        verticalScrollBar()->setValue(verticalScrollBar()->value() - step.y());
    }
    QGraphicsView::mouseMoveEvent(event);
}

void CircuitView::mouseReleaseEvent(QMouseEvent* event)
{
    _panning = false;
    viewport()->setCursor(Qt::OpenHandCursor);
    QGraphicsView::mouseReleaseEvent(event);
}

#pragma once

#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>

// Mouse input on a graphics view, given in scene coordinates and delivered
// to its viewport as the window system would deliver it.
inline void send_view_mouse(QGraphicsView& view, QEvent::Type type, QPointF scene_point, Qt::MouseButton button,
                            Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* viewport = view.viewport();
    const QPointF local = view.mapFromScene(scene_point);
    QMouseEvent event(type, local, local, viewport->mapToGlobal(local.toPoint()), button, buttons, modifiers);
    QApplication::sendEvent(viewport, &event);
}

#pragma once

// Mouse events sent to the main window's canvas view as the user's hand
// makes them, for the benchmarks of drags: each step runs the whole way from
// the view through the scene to the item that holds the mouse.

#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"

#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>

namespace view_mouse {

inline QGraphicsView& view()
{
    return *GuiApp::instance()->get_main_window()->get_scene()->get_view();
}

// The window shown at 100 % with the point in the middle of the view.
inline void show_around(QPointF scene_point)
{
    MainWindow& window = *GuiApp::instance()->get_main_window();
    if (!window.isVisible()) {
        window.resize(1000, 800);
        window.show();
    }
    view().resetTransform();
    view().centerOn(scene_point);
}

inline void send(QEvent::Type type, QPointF scene_point, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWidget* viewport = view().viewport();
    const QPointF local = view().mapFromScene(scene_point);
    QMouseEvent event(type, local, local, viewport->mapToGlobal(local.toPoint()), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

inline void press(QPointF scene_point, Qt::MouseButton button)
{
    send(QEvent::MouseButtonPress, scene_point, button, button);
}

inline void move(QPointF scene_point, Qt::MouseButtons held)
{
    send(QEvent::MouseMove, scene_point, Qt::NoButton, held);
}

inline void release(QPointF scene_point, Qt::MouseButton button)
{
    send(QEvent::MouseButtonRelease, scene_point, button, Qt::NoButton);
}

}

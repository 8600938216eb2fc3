#pragma once

#include <QPointF>
#include <QString>
#include <Qt>

class QGraphicsView;

// Mouse input on the main window's canvas, given in scene coordinates and
// delivered to the view's viewport as the window system would.
namespace canvas_input {

QGraphicsView& view();
// Shows and activates the main window at an identity zoom, so that one scene unit is one
// pixel, and brings the point into the middle of the view.
void show_around(QPointF scene_point);
void press(QPointF scene_point, Qt::MouseButton button = Qt::LeftButton);
// A move with the buttons held; with none, a hover.
void move(QPointF scene_point, Qt::MouseButtons held = Qt::LeftButton);
void release(QPointF scene_point, Qt::MouseButton button = Qt::LeftButton);
void double_click(QPointF scene_point);
// A right click's context menu request, as the window system sends it.
void context_menu(QPointF scene_point);
// The entry of the context menu at the point, chosen as a user would; a
// test that looks at the menu itself answers it with its own DialogAnswerer.
void choose_in_context_menu(QPointF scene_point, const QString& entry);
// Press, one move to the end point, release.
void drag(QPointF from, QPointF to);
// A middle-button drag from one item to another, as the user makes it:
// shown, pressed, moved halfway and to the end, released.
void middle_drag(QPointF from, QPointF to);

} // namespace canvas_input

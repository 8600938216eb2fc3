/*
 * Turns points in scene coordinates into mouse and context menu events on the viewport of the main
 * window's canvas view. Single steps share one helper, and the longer gestures are strung together
 * from them. Nothing is kept between calls: the view is looked up each time. Apart from
 * middle_drag, the gestures take the window, scroll and zoom as they stand, so a test that needs
 * the point in sight calls show_around first.
 */
#include "Support/CanvasInput.h"
#include "Support/DialogAnswerer.h"
#include "Support/ViewInput.h"

#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"

#include <QApplication>
#include <QGraphicsView>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QtTest>

namespace canvas_input {

namespace {

// Qt takes `buttons` as the state after the event: a press counts its own button in, a release no
// longer does.
void send(QEvent::Type type, QPointF scene_point, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    send_view_mouse(view(), type, scene_point, button, buttons);
}

} // namespace

QGraphicsView& view()
{
    return *GuiApp::instance()->get_main_window()->get_scene()->get_view();
}

void show_around(QPointF scene_point)
{
    MainWindow& window = *GuiApp::instance()->get_main_window();
    if (!window.isVisible()) {
        window.resize(1000, 800);
        window.show();
        // A failed check returns from this function alone; the caller's next steps still run.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // A dialog of an earlier step may have taken the activation, and with it
    // the keyboard focus of the canvas.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The zoom is reset first, since centring scrolls by the transform then in force.
    view().resetTransform();
    view().centerOn(scene_point);
}

void press(QPointF scene_point, Qt::MouseButton button)
{
    send(QEvent::MouseButtonPress, scene_point, button, button);
}

void move(QPointF scene_point, Qt::MouseButtons held)
{
    send(QEvent::MouseMove, scene_point, Qt::NoButton, held);
}

void release(QPointF scene_point, Qt::MouseButton button)
{
    send(QEvent::MouseButtonRelease, scene_point, button, Qt::NoButton);
}

void double_click(QPointF scene_point)
{
    press(scene_point);
    release(scene_point);
    // Qt reports the second press of a double click as a double-click event in its place, so the
    // order is press, release, double click, release.
    send(QEvent::MouseButtonDblClick, scene_point, Qt::LeftButton, Qt::LeftButton);
    release(scene_point);
}

void drag(QPointF from, QPointF to)
{
    press(from);
    move(to);
    release(to);
}

void context_menu(QPointF scene_point)
{
    QWidget* viewport = view().viewport();
    const QPoint local = view().mapFromScene(scene_point);
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, viewport->mapToGlobal(local));
    QApplication::sendEvent(viewport, &event);
}

void choose_in_context_menu(QPointF scene_point, const QString& entry)
{
    // The answer is queued before the request goes out, since a menu may run its own event loop
    // inside it. If no menu comes, the answerer fails the test as it goes out of scope.
    DialogAnswerer answers;
    answers.choose(entry);
    context_menu(scene_point);
}

void middle_drag(QPointF from, QPointF to)
{
    show_around(from);
    press(from, Qt::MiddleButton);
    // From (0, 0) to (100, 40) this move lands on (50, 20).
    move((from + to) / 2, Qt::MiddleButton);
    move(to, Qt::MiddleButton);
    release(to, Qt::MiddleButton);
}

} // namespace canvas_input

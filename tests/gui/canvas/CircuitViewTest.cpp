/*
 * Checks how the canvas view answers raw mouse events: a middle-button drag that starts on empty
 * canvas scrolls it, while one that starts on a component does not. Each test runs between init,
 * which opens a small circuit and enlarges the scene so that there is room to scroll, and cleanup,
 * which destroys the circuit. The tests send press, move and release straight to the viewport,
 * then compare scroll bar values, the panning flag and the cursor shape. Positions are viewport
 * pixels, so a point taken from an item goes through mapFromScene first.
 */
#include "Support/CanvasInput.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/CircuitView.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QtTest>

namespace {

// The cast is unchecked: the view handed out by canvas_input has to be a CircuitView.
CircuitView& view()
{
    return static_cast<CircuitView&>(canvas_input::view());
}

// A mouse event at a point of the viewport, as the window system sends it.
void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    // As Qt expects, held is the state after the event: a press includes its own button, a release
    // no longer does, and a move has NoButton as its cause but still lists what is held.
    QMouseEvent event(type, at, view().viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view().viewport(), &event);
}

QPoint scroll_values()
{
    return {view().horizontalScrollBar()->value(), view().verticalScrollBar()->value()};
}

// A viewport point with no item under it.
QPoint empty_point()
{
    // Tries a 10-pixel grid row by row and takes the first free point, so the result is the same
    // for the same layout.
    for (int y = 10; y < view().viewport()->height(); y += 10)
        for (int x = 10; x < view().viewport()->width(); x += 10)
            if (!view().scene()->itemAt(view().mapToScene(QPoint(x, y)), QTransform()))
                return {x, y};
    qFatal("no empty point");
    return {};
}

}

class CircuitViewTest : public QObject {
    Q_OBJECT

    ShownCircuit* _shown = nullptr;

private slots:
    void init()
    {
        _shown = new ShownCircuit;
        _shown->open("Pin Input a\nUnit And g\nNet n a g.a\n");
        canvas_input::show_around(QPointF(0, 0));
        // Room to scroll both ways.
        view().scene()->setSceneRect(-5000, -5000, 10000, 10000);
        // Centring comes last because the scroll bars take their range from the scene rectangle
        // set above.
        view().centerOn(0, 0);
    }
    void cleanup()
    {
        // QtTest calls cleanup even when a failed check has left the test early, so the
        // right-to-left row cannot pass its direction on.
        view().setLayoutDirection(Qt::LeftToRight);
        delete _shown;
        _shown = nullptr;
    }

    void a_middle_button_drag_on_empty_canvas_moves_the_view_with_the_mouse_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QPoint>("scrolled");
        // The drag goes 30 right and 20 down. The content follows the mouse, so both values fall
        // by that much; right to left mirrors the horizontal bar, and only x changes sign.
        QTest::newRow("left to right") << Qt::LeftToRight << QPoint(-30, -20);
        QTest::newRow("right to left") << Qt::RightToLeft << QPoint(30, -20);
    }
    void a_middle_button_drag_on_empty_canvas_moves_the_view_with_the_mouse()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QPoint, scrolled);
        view().setLayoutDirection(direction);
        const QPoint start = empty_point();
        const QPoint before = scroll_values();
        send(QEvent::MouseButtonPress, start, Qt::MiddleButton, Qt::MiddleButton);
        QVERIFY(view().is_panning());
        QCOMPARE(view().viewport()->cursor().shape(), Qt::ClosedHandCursor);
        send(QEvent::MouseMove, start + QPoint(30, 20), Qt::NoButton, Qt::MiddleButton);
        QCOMPARE(scroll_values() - before, scrolled);
        send(QEvent::MouseButtonRelease, start + QPoint(30, 20), Qt::MiddleButton, Qt::NoButton);
        QVERIFY(!view().is_panning());
        QCOMPARE(view().viewport()->cursor().shape(), Qt::OpenHandCursor);
    }

    void a_middle_button_press_on_a_component_goes_to_the_component()
    {
        GuiNode* node = ShownCircuit::canvas().find_node("g");
        const QPoint on_node = view().mapFromScene(node->sceneBoundingRect().center());
        const QPoint before = scroll_values();
        send(QEvent::MouseButtonPress, on_node, Qt::MiddleButton, Qt::MiddleButton);
        QVERIFY(!view().is_panning());
        // Had the press begun a pan, these 40 pixels each way would show in both scroll values.
        send(QEvent::MouseMove, on_node + QPoint(40, 40), Qt::NoButton, Qt::MiddleButton);
        QCOMPARE(scroll_values(), before);
        send(QEvent::MouseButtonRelease, on_node + QPoint(40, 40), Qt::MiddleButton, Qt::NoButton);
    }

    void a_pan_waits_over_an_item_and_then_covers_the_whole_way()
    {
        GuiNode* node = ShownCircuit::canvas().find_node("g");
        const QPoint start = empty_point();
        const QPoint before = scroll_values();
        send(QEvent::MouseButtonPress, start, Qt::MiddleButton, Qt::MiddleButton);
        const QPoint on_node = view().mapFromScene(node->sceneBoundingRect().center());
        send(QEvent::MouseMove, on_node, Qt::NoButton, Qt::MiddleButton);
        QCOMPARE(scroll_values(), before);
        // The view has not moved, so the start is still empty canvas.
        send(QEvent::MouseMove, start + QPoint(0, 1), Qt::NoButton, Qt::MiddleButton);
        // The way is counted from the press, not from the last move: one pixel below the start
        // gives -1, with nothing left over from the detour to the node.
        QCOMPARE(scroll_values() - before, QPoint(0, -1));
        send(QEvent::MouseButtonRelease, start, Qt::MiddleButton, Qt::NoButton);
    }

    // A left click starts no pan, so the open hand seen here cannot come from the end of one.
    void any_release_shows_the_open_hand()
    {
        const QPoint point = empty_point();
        send(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!view().is_panning());
        send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(view().viewport()->cursor().shape(), Qt::OpenHandCursor);
    }
};

TAVRION_GUI_APP_TEST_MAIN(CircuitViewTest)
#include "CircuitViewTest.moc"

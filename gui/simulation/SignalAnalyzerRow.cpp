/*
 * Gives rows their size and shared mouse handling. The wheel, the menu and a middle click all end
 * in calls on the analyzer, which holds the window and the cursors. Positions turn into times
 * through the axis the analyzer returns at that moment, so a row has no view state to keep in
 * step.
 */
#include "simulation/SignalAnalyzerRow.h"

#include "common/PopupMenu.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/TimeWindow.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>

SignalAnalyzerRow::SignalAnalyzerRow(SignalAnalyzer* analyzer, CoreModel* model) : _analyzer(analyzer), _model(model)
{
    setEnabled(true);
}

QRectF SignalAnalyzerRow::boundingRect() const
{
    return QRectF(0, 0, _analyzer->view_pixel_width() + 1, SignalAnalyzer::row_height + 1);
}

void SignalAnalyzerRow::move_cursor_here(char cursor, double x)
{
    _analyzer->set_cursor_time(cursor, _analyzer->axis().x_to_time(x));
}

void SignalAnalyzerRow::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    // Copied into the menu entries, so the cursor goes to the point that was clicked, not to where
    // the mouse is when an entry is chosen.
    const double x = event->pos().x();
    const std::vector<PopupMenuEntry> entries{
        PopupMenuEntry("Move Cursor 1 Here", [this, x] { move_cursor_here('1', x); }),
        PopupMenuEntry("Move Cursor 2 Here", [this, x] { move_cursor_here('2', x); }),
        PopupMenuEntry("Move Cursor T Here", [this, x] { move_cursor_here('T', x); }),
    };
    PopupMenu menu(entries, QString());
    menu.run(event->screenPos());
    event->accept();
}

void SignalAnalyzerRow::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton)
        move_cursor_here('T', event->pos().x());
    // Accepting every button makes this row the mouse grabber, so the matching release reaches it
    // too; selection by click in SignalTrace depends on that.
    event->accept();
}

void SignalAnalyzerRow::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    const int direction = time_window::wheel_direction(event->delta());
    const TimeWindow shown = _analyzer->view_window();
    if (event->modifiers() & Qt::ControlModifier) {
        const std::int64_t under_mouse = _analyzer->axis().x_to_time(event->scenePos().x());
        // Without a zoomed window the view stays as it is.
        if (const auto zoomed = time_window::wheel_zoomed(shown, direction, under_mouse))
            _analyzer->set_view(zoomed->start, zoomed->end);
    } else {
        _analyzer->scroll_by(time_window::row_wheel_scroll(shown, direction));
    }
    event->accept();
}

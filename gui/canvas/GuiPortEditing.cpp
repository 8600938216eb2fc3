#include "canvas/GuiPort.h"

#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GridSnap.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNetSegment.h"

#include <QGraphicsSceneMouseEvent>
#include <QLineF>

namespace {

// A port only moves once the mouse is clearly away: below this a shaky
// click stays a click and opens no edit.
constexpr double move_threshold = 5.0;
constexpr int moving = 2;

} // namespace

QPointF GuiPort::_snapped_drag_point(QPointF candidate) const
{
    GuiCircuit* canvas = gui_circuit();
    const bool others_selected = canvas && canvas->has_selection(this);
    if (!control_held() && !others_selected) {
        candidate = align_to_ports(candidate);
        if (_segment) {
            // The wire keeps its offset from the port; its own snapping
            // decides where that offset lands.
            const QPointF wire_at = _segment->scenePos() + (candidate - scenePos());
            candidate += _segment->snap(wire_at, Qt::NoModifier) - wire_at;
        }
    }
    if (shift_held())
        candidate = QPointF(snap_to_grid(candidate.x()), snap_to_grid(candidate.y()));
    return candidate;
}

void GuiPort::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    begin_drag(event);
    forward_mouse_press(event);
    if (event->button() == Qt::MiddleButton && _app->get_main_window()->check_editable())
        _app->get_main_window()->get_scene()->begin_connection(event->scenePos(), this);
    _move_state = 0;
    if (event->button() == Qt::LeftButton)
        setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void GuiPort::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    MainWindow* window = _app->get_main_window();
    if (!left_button_pressed() || !window || !window->is_editable()) {
        update_drag_state(event);
        return;
    }
    const QPointF mouse = event->scenePos();
    const QPointF unsnapped = drag_start_pos() + (mouse - drag_start_mouse_pos());
    const QPointF candidate = _snapped_drag_point(unsnapped);
    if (_move_state != moving) {
        if (QLineF(drag_start_mouse_pos(), mouse).length() <= move_threshold || is_dot() ||
            !_model->begin_edit("Move Port")) {
            update_drag_state(event);
            return;
        }
        _move_state = moving;
    }
    GuiCircuit* canvas = gui_circuit();
    if (canvas && !is_selected() && canvas->has_selection(this))
        canvas->clear_selection();
    forward_drag(mouse + (candidate - unsnapped));
    set_pos(candidate);
    update_drag_state(event);
}

void GuiPort::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (is_dragged()) {
        if (_move_state == moving)
            _model->end_edit("GuiPort::mouseReleaseEvent");
    } else {
        GuiCircuit* canvas = gui_circuit();
        if (canvas && !is_selected() && !shift_held() && !control_held())
            canvas->clear_selection();
        toggle_selected();
        update();
    }
    _move_state = 0;
    end_drag();
    setCursor(Qt::PointingHandCursor);
    event->accept();
}

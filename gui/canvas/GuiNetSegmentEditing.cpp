#include "canvas/GuiNetSegment.h"

#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/GuiElement.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "canvas/KeyboardModifiers.h"

#include <QGraphicsSceneMouseEvent>

QPointF GuiNetSegment::_drag_position(QPointF mouse_scene_pos) const
{
    const QPointF moved = _press_item_pos + (mouse_scene_pos - _press_mouse_pos);
    const QPointF across = is_horizontal() ? QPointF(_press_item_pos.x(), moved.y())
                                           : QPointF(moved.x(), _press_item_pos.y());
    return snap(across, current_keyboard_modifiers());
}

void GuiNetSegment::_drag_node(QPointF segment_pos)
{
    GuiNode* node = _port->get_node();
    if (!node)
        return;
    const QPointF shift = segment_pos - scenePos();
    node->set_pos(node->get_pos() + (is_horizontal() ? QPointF(0, shift.y()) : QPointF(shift.x(), 0)));
}

void GuiNetSegment::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    _press_mouse_pos = event->scenePos();
    _press_item_pos = scenePos();
    _pressed = true;
    update();
    event->accept();
}

void GuiNetSegment::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    MainWindow* window = _app->get_main_window();
    // A move that stays on the press point moves nothing, and opens no edit
    // that a release there would leave open.
    if (!_pressed || !window || !window->is_editable() || event->scenePos() == _press_mouse_pos)
        return;
    const QPointF position = _drag_position(event->scenePos());
    if (!_core_model->is_edit_in_progress()) {
        if (!_core_model->begin_edit("Move segment"))
            return;
        _move_edit_open = true;
    }
    if (_port && _port->is_dot())
        _drag_node(position);
    setPos(position);
    if (_parent && _parent->is_root() && _parent->child_count() == 1 && _parent->is_simple_chain_root())
        update_ratio();
    if (_port && !_port->is_dot())
        align_with_port();
    realign_neighbours();
    _net->update();
}

void GuiNetSegment::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // A drag that came back to its press point still closes the edit it
    // opened.
    if (_pressed && event->scenePos() == _press_mouse_pos)
        _net->toggle_selected();
    if (_move_edit_open)
        _core_model->end_edit("GuiNetSegment::mouseReleaseEvent");
    _move_edit_open = false;
    _pressed = false;
    _net->update();
    event->accept();
}

/*
 * Keeps what canvas items have in common: the record of a press and drag, the flag of an open
 * context menu and the way to the owning canvas, which supplies host and document. The menu flag
 * also decides how an item is freed, because run_context_menu still uses the item after its menu
 * closes.
 */
#include "canvas/GuiElement.h"

#include "canvas/GuiCircuit.h"
#include "canvas/KeyboardModifiers.h"
#include "common/PopupMenu.h"

#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPointer>

GuiElement::GuiElement(GuiCircuit* gui_circuit) : QGraphicsObject(nullptr), _gui_circuit(gui_circuit) {}

ShellHost& GuiElement::host() const
{
    return _gui_circuit->host();
}

CoreModel& GuiElement::document() const
{
    return _gui_circuit->document();
}

void GuiElement::drag_to(QPointF mouse_scene_pos)
{
    // Computed from the start of the drag, so errors do not add up over moves: pressed at x 100
    // with the item at 90, a mouse at 130 puts it at 120.
    set_pos(mouse_scene_pos - _drag_start_mouse_pos + _drag_start_pos);
}

void GuiElement::begin_drag(QGraphicsSceneMouseEvent* event)
{
    _dragged = false;
    _drag_start_mouse_pos = event->scenePos();
    _drag_start_pos = scenePos();
    _pressed_button = event->button();
}

void GuiElement::update_drag_state(QGraphicsSceneMouseEvent* event)
{
    _dragged = QLineF(_drag_start_mouse_pos, event->scenePos()).length() > _drag_threshold;
}

void GuiElement::end_drag()
{
    _dragged = false;
    _drag_start_mouse_pos = QPointF();
    _drag_start_pos = QPointF();
    _pressed_button = Qt::NoButton;
}

bool GuiElement::control_held()
{
    return current_keyboard_modifiers() & Qt::ControlModifier;
}

bool GuiElement::shift_held()
{
    return current_keyboard_modifiers() & Qt::ShiftModifier;
}

void GuiElement::forward_mouse_press(QGraphicsSceneMouseEvent* event)
{
    _gui_circuit->forward_mouse_press(event, this);
}

void GuiElement::forward_drag(QPointF mouse_scene_pos)
{
    _gui_circuit->drag_selection_to(mouse_scene_pos, this);
}

bool GuiElement::run_context_menu(const std::vector<PopupMenuEntry>& entries, QPoint screen_pos)
{
    QPointer<GuiElement> alive(this);
    set_menu_open(true);
    update();
    PopupMenu menu(entries, QString());
    menu.run(screen_pos);
    // The pointer turns null if the item was deleted; no scene means that it was removed but still
    // exists.
    if (!alive || !scene())
        return false;
    set_menu_open(false);
    update();
    return true;
}

void GuiElement::discard(GuiElement* item)
{
    if (item->is_menu_open())
        item->deleteLater();
    else
        delete item;
}

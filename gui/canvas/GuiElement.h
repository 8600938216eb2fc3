#pragma once

#include "canvas/SelectableObject.h"

#include <QGraphicsObject>
#include <QPointF>

#include <vector>

struct PopupMenuEntry;

class CoreModel;
class GuiCircuit;
class ShellHost;
class QGraphicsSceneMouseEvent;

// The base of every canvas item: it knows the canvas model that owns it and
// carries the drag protocol by which an item moves itself and hands the same
// mouse motion to the rest of the selection.
//
// A press calls `begin_drag` and `forward_mouse_press`; each move keeps
// `update_drag_state` current and, when the item's own rules let it move,
// calls `drag_to` for itself and `forward_drag` for the others; the release
// reads `is_dragged` to tell a click from a drag and ends with `end_drag`.
class GuiElement : public QGraphicsObject, public SelectableObject {
    Q_OBJECT

public:
    explicit GuiElement(GuiCircuit* gui_circuit);

    // The item's reference point in scene coordinates; the rubber band tests
    // it for containment.
    virtual QPointF get_pos() const = 0;
    // Moves the item so that it keeps the offset from the mouse it had when
    // the drag began.
    virtual void drag_to(QPointF mouse_scene_pos);
    // Moves the item, and whatever hangs on it, to a scene position.
    virtual void set_pos(QPointF pos) = 0;

    void begin_drag(QGraphicsSceneMouseEvent* event);
    // Dragged while the mouse stands strictly farther than the threshold from
    // where the drag began; coming back within it is a click again.
    void update_drag_state(QGraphicsSceneMouseEvent* event);
    void end_drag();
    QPointF drag_start_mouse_pos() const { return _drag_start_mouse_pos; }
    QPointF drag_start_pos() const { return _drag_start_pos; }
    bool is_dragged() const { return _dragged; }
    bool left_button_pressed() const { return _pressed_button & Qt::LeftButton; }
    bool right_button_pressed() const { return _pressed_button & Qt::RightButton; }
    bool middle_button_pressed() const { return _pressed_button & Qt::MiddleButton; }

    static bool control_held();
    static bool shift_held();

    void forward_mouse_press(QGraphicsSceneMouseEvent* event);
    void forward_drag(QPointF mouse_scene_pos);

    // Set while the item's context menu is shown; the item is drawn then as
    // when hovered.
    void set_menu_open(bool open) { _menu_open = open; }
    bool is_menu_open() const { return _menu_open; }
    // Shows the item's context menu marked open. False when an entry took
    // the item off the canvas (it is deleted later): its clean-up is then
    // not the caller's to do.
    bool run_context_menu(const std::vector<PopupMenuEntry>& entries, QPoint screen_pos);

    GuiCircuit* gui_circuit() const { return _gui_circuit; }
    // Those of the canvas model.
    ShellHost& host() const;
    CoreModel& document() const;

    // Frees an item taken off the canvas: at once, or once control is back
    // in the event loop when its own menu chose the removal and is still
    // being handled.
    static void discard(GuiElement* item);

private:
    QPointF _drag_start_pos;
    QPointF _drag_start_mouse_pos;
    bool _dragged = false;
    Qt::MouseButtons _pressed_button = Qt::NoButton;
    double _drag_threshold = 3.0;
    GuiCircuit* _gui_circuit;
    bool _menu_open = false;
};

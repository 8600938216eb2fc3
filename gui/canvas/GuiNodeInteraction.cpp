// A component box under the mouse: moving and resizing with snapping, the
// click that selects, the double click, and the in-place rename.
#include "canvas/GuiNode.h"

#include "Circuit/CircuitNameRules.h"
#include "Components/Component.h"
#include "Components/ComponentTypeTable.h"
#include "Components/Memories/GenericMemory.h"
#include "Components/PLD/ATF22V10C.h"
#include "Error.h"
#include "Support/TextUtils.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/MessageBoxes.h"
#include "document/UndoScope.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiPort.h"
#include "canvas/RenameTextItem.h"
#include "canvas/WireBends.h"
#include "common/ShellHost.h"

#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// How far the mouse must be from the press point, in item coordinates, before a press becomes a
// drag; exactly 5 is still a click.
constexpr double edit_threshold = 5.0;
// Largest gap, inclusive, at which an edge or position jumps to that of another node.
constexpr double snap_distance = 6;
constexpr int grid_step = 23;

// The nearest multiple of the grid, halves away from zero.
int round_to_grid(double coordinate)
{
    // Integer division cuts toward zero, so half a step is added on the positive side and
    // subtracted on the other: 34 gives 45 / 23 = 1 and so 23, 35 gives 46, and -12 gives -23.
    const int v = static_cast<int>(coordinate);
    if (v > 0)
        return (v + grid_step / 2) / grid_step * grid_step;
    return (v - grid_step / 2) / grid_step * grid_step;
}

}

// Asks about the circuit on the canvas, not the one this node may stand for. With no current
// circuit the answer is false.
bool GuiNode::_shown_circuit_read_only() const
{
    LaidOutCircuit* circuit = document().get_current_circuit();
    return circuit && circuit->is_read_only();
}

// A left press on a linked type name opens the datasheets, even in a read-only circuit. Elsewhere
// it only records where the drag would start; the edit itself begins in mouseMoveEvent() once the
// mouse has gone far enough.
void GuiNode::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    begin_drag(event);
    forward_mouse_press(event);
    if (event->button() == Qt::LeftButton) {
        if (type_name_area().contains(event->pos().toPoint()) && has_datasheet()) {
            _show_datasheet_menu(event->screenPos());
        } else if (!_shown_circuit_read_only()) {
            _drag_mode = 0;
            _press_pos = event->pos();
            // Resizing adds the mouse offset to the size at the press, not to the last size, so
            // snapping and rounding do not build up from move to move.
            _press_width = _box.width();
            _press_height = _box.height();
            if (!on_resize_grip(_press_pos))
                setCursor(Qt::ClosedHandCursor);
            if (GuiCircuit* canvas = gui_circuit()) {
                // Advancing the shared counter first gives this node a higher z than the counter
                // gave out before, which brings it to the front.
                canvas->advance_z_counter();
                set_z(canvas->z_counter());
            }
            update();
        }
    }
    QGraphicsObject::mousePressEvent(event);
    // The node is no Qt-movable item, so the base leaves the press unclaimed;
    // the node handles the whole drag itself.
    event->accept();
}

// The mode goes from 0 to 1 or 2 once per drag, and begin_edit() is asked only at that step. When
// it refuses, the mode stays 0, nothing moves and the next mouse move asks again.
void GuiNode::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!_shown_circuit_read_only() && left_button_pressed()) {
        const QPointF p = event->pos();
        const bool beyond = QLineF(p, _press_pos).length() > edit_threshold;
        // The press point decides between resize and move, not the present mouse position.
        if (on_resize_grip(_press_pos)) {
            if (_drag_mode == 1) {
                _drag_resize(p - _press_pos);
            } else if (beyond && document().begin_edit("Resize Component")) {
                _drag_mode = 1;
                _drag_resize(p - _press_pos);
            }
        } else if (_drag_mode == 1) {
            // A growing box carries its grip away from the fixed press point: pressed at x 95 in a
            // box 100 wide, the point is outside the grip once the box is 120 wide. The mode keeps
            // the resize going.
            _drag_resize(p - _press_pos);
        } else if (_drag_mode == 2) {
            // Scene coordinates are needed here, since the item's own coordinates travel with it
            // during a move.
            _drag_move(event->scenePos());
        } else if (beyond && document().begin_edit("Move Component")) {
            _drag_mode = 2;
            _drag_move(event->scenePos());
        }
        GuiCircuit* canvas = gui_circuit();
        // Dragging a node outside the selection drops the selection, so the selected items do not
        // count as part of this drag.
        if (!is_selected() && canvas->has_selection())
            canvas->clear_selection();
        forward_drag(event->scenePos());
        update_port_wires();
        // A part moved on its own re-routes its wires; in a selection the
        // wires between moving items move along as they are.
        if (_drag_mode != 0 && SelectableObject::selected_count() == (is_selected() ? 1 : 0))
            WireBends::place_around(*this);
        update();
        prepareGeometryChange();
    }
    update_drag_state(event);
}

// Adds the mouse travel to the position at the start of the drag. Control turns snapping off, and
// so does a selection, whose items have to keep their distances.
void GuiNode::_drag_move(const QPointF& mouse_scene_point)
{
    QPointF q = mouse_scene_point - drag_start_mouse_pos() + drag_start_pos();
    if (!control_held() && !gui_circuit()->has_selection()) {
        for (GuiNode* other : _all_nodes) {
            if (other == this)
                continue;
            // Both axes snap on their own, perhaps to different nodes. With another node at x 100,
            // a wanted x of 94 becomes 100 and 93 stays.
            const QPointF s(static_cast<float>(other->scenePos().x()), static_cast<float>(other->scenePos().y()));
            if (std::abs(q.x() - s.x()) <= snap_distance)
                q.setX(s.x());
            if (std::abs(q.y() - s.y()) <= snap_distance)
                q.setY(s.y());
        }
    }
    // Comes after the snap and overrides it: an x snapped to 100 ends on the grid at 92.
    if (shift_held())
        q = QPointF(round_to_grid(q.x()), round_to_grid(q.y()));
    move_to(q);
    emit gui_circuit()->layout_changed();
}

// Turns the mouse offset since the press into a new size: first held to the minimum, then snapped
// to the edges of other nodes, then put on the grid.
void GuiNode::_drag_resize(const QPointF& offset)
{
    int width = static_cast<int>(_press_width + offset.x());
    int height = static_cast<int>(_press_height + offset.y());
    // The lowest port sets the least height. Starting at -15 makes that 0 for a node without
    // ports; a port at y 40 on side 1 counts as 45 and asks for 60.
    float lowest = -15;
    for (const GuiPort* item : _port_items) {
        float y = static_cast<float>(mapFromScene(item->scenePos()).y());
        if (item->get_component_side() == 1)
            y += 5;
        lowest = std::max(lowest, y);
    }
    width = std::max(width, min_width());
    height = std::max(height, static_cast<int>(lowest) + 15);

    const double x = scenePos().x();
    const double y = scenePos().y();
    if (!control_held()) {
        const int right = static_cast<int>(x + width);
        const int bottom = static_cast<int>(y + height);
        // Unlike the move, this stops at the first node within reach, in the order of _all_nodes.
        // Without one the edge comes back unchanged.
        const auto snapped = [this](int edge, auto other_edge) {
            for (const GuiNode* other : _all_nodes)
                if (other != this && std::abs(other_edge(other) - edge) <= snap_distance)
                    return other_edge(other);
            return edge;
        };
        // What snaps is the edge in the scene, so x is taken off again: at x 10 a width of 87 ends
        // at 97, snaps to an edge at 100 and becomes 90.
        width = static_cast<int>(
            snapped(right, [](const GuiNode* n) { return static_cast<int>(n->scenePos().x() + n->box().width()); })
            - x);
        height = static_cast<int>(
            snapped(bottom, [](const GuiNode* n) { return static_cast<int>(n->scenePos().y() + n->box().height()); })
            - y);
    }
    // The grid applies to the edges as well, not to the size: at x 10 a width of 90 ends at 100,
    // which rounds to 92 and leaves 82.
    if (shift_held()) {
        width = static_cast<int>(round_to_grid(x + width) - x);
        height = static_cast<int>(round_to_grid(y + height) - y);
    }
    resize_to(static_cast<float>(width), static_cast<float>(height));
}

// Ends a drag or, when none took place, treats the press as a click that toggles the selection. In
// a read-only circuit only end_drag() runs, the counterpart of begin_drag() in the press.
void GuiNode::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!_shown_circuit_read_only()) {
        if (_drag_mode != 0)
            setCursor(Qt::PointingHandCursor);
        if (!is_dragged()) {
            // A plain click on an unselected node replaces the selection; with Shift or Control
            // the node joins it.
            if (!is_selected() && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
                gui_circuit()->clear_selection();
            toggle_selected();
            host().selection_changed();
        }
        document().end_edit("GuiNode::mouseReleaseEvent");
        _drag_mode = 0;
        // The position-change notification carries an attached comment along.
        moveBy(1, 1);
        moveBy(-1, -1);
        update();
        QGraphicsObject::mouseReleaseEvent(event);
    }
    end_drag();
}

void GuiNode::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    // Built on entering, so the tip shows the parameters and file state of this moment.
    update_tool_tip();
    setCursor(Qt::PointingHandCursor);
    _hovered = true;
    update();
    QGraphicsObject::hoverEnterEvent(event);
}

void GuiNode::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(on_resize_grip(event->pos()) ? Qt::SizeFDiagCursor : Qt::PointingHandCursor);
    QGraphicsObject::hoverMoveEvent(event);
}

void GuiNode::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(Qt::ArrowCursor);
    _hovered = false;
    update();
    QGraphicsObject::hoverLeaveEvent(event);
}

// The name row is tested first, so a circuit or memory can be renamed there as well; the rest of
// the box opens what the part holds. Other parts do nothing.
void GuiNode::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->pos().y() <= _name_row_height)
        start_rename_unless_read_only();
    else if (is_circuit())
        enter_sub_circuit();
    else if (dynamic_cast<GenericMemory*>(_component))
        open_memory_viewer(_shown_circuit_read_only());
    else if (dynamic_cast<ATF22V10C*>(_component))
        open_logic_editor();
}

// The queued call holds the host pointer and a copy of the name, not this node. The canvas is its
// receiver, so Qt drops the call if the canvas goes first.
void GuiNode::enter_sub_circuit()
{
    // The level change rebuilds the canvas and deletes this node: it runs
    // once the event that asked for it has been handled.
    QMetaObject::invokeMethod(
        gui_circuit(), [host = &host(), name = instance_name()] { host->enter_sub_circuit(name); },
        Qt::QueuedConnection);
}

void GuiNode::start_rename_unless_read_only()
{
    if (_shown_circuit_read_only()) {
        host().show_status("Circuit is read-only");
        return;
    }
    start_rename();
}

// Puts a text editor over the name label. It ends in rename() or rename_abort(), and both finish
// with rename_cleanup(), which takes the editor away and restores the cursor saved here.
void GuiNode::start_rename()
{
    QGraphicsScene* canvas_scene = scene();
    if (!canvas_scene)
        return;
    auto* editor = new RenameTextItem(QString::fromStdString(instance_name()), mapToScene(name_label_pos()));
    canvas_scene->addItem(editor);
    connect(editor, &RenameTextItem::text_entered, this, &GuiNode::rename);
    connect(editor, &RenameTextItem::rename_aborted, this, &GuiNode::rename_abort);
    editor->setFocus(Qt::OtherFocusReason);
    _saved_cursor = cursor();
    setCursor(Qt::IBeamCursor);
    editor->setZValue(zValue() + 10);
}

// An empty or unchanged name, or a refused edit, changes nothing and just closes the editor. The
// inner block ends the undo scope before the clean-up.
void GuiNode::rename(const QString& new_name, RenameTextItem* item)
{
    {
        UndoScope scope(document(), "Rename component");
        const std::string name = new_name.toUtf8().toStdString();
        LaidOutCircuit* circuit = document().get_current_circuit();
        if (!scope.is_refused() && circuit && !name.empty() && name != instance_name()) {
            // A taken name gets the first free number from 2 on: with U1 and U1_2 present, a typed
            // U1 becomes U1_3.
            std::string candidate = name;
            for (int number = 2; circuit->find_component(candidate); ++number)
                candidate = format_message("%s_%d", name.c_str(), number);
            _apply_name(candidate);
        }
    }
    rename_cleanup(item);
}

// Leaves the name alone unless another component carries it too, as it must be unique in its
// circuit.
void GuiNode::rename_abort(RenameTextItem* item)
{
    LaidOutCircuit* circuit = document().get_current_circuit();
    const std::string present = instance_name();
    std::string candidate = present;
    if (circuit) {
        // This node itself accounts for one use of its present name, so one is allowed there and
        // none for a numbered candidate. Two parts named U1 give a count of 2, and this one
        // becomes U1_2 if that is free.
        for (int number = 2; circuit->count_components_named(candidate) > (candidate == present ? 1 : 0); ++number)
            candidate = format_message("%s_%d", present.c_str(), number);
    }
    if (candidate != present) {
        // A duplicated name made unique changes the document like a typed one.
        UndoScope scope(document(), "Rename component");
        if (!scope.is_refused())
            _apply_name(candidate);
    }
    rename_cleanup(item);
}

// Callers hold an open undo scope. A name that breaks the rules is reported in the status line, an
// Error from set_name() in a message box; both return before the canvas signals go out.
void GuiNode::_apply_name(const std::string& name)
{
    try {
        if (name.find('.') != std::string::npos)
            throw Error("the instance name '%s' holds '.', which separates the names of a path.",
                        excerpt_for_message(name).c_str());
        check_instance_name(name, is_component_type(type_name()));
    } catch (const Error& error) {
        host().show_status(QString::fromStdString(error.message));
        return;
    }
    try {
        _component->set_name(name);
    } catch (const Error& error) {
        DisplayError("Rename component", "%s", error.message.c_str());
        return;
    }
    update_tool_tip();
    GuiCircuit* canvas = gui_circuit();
    emit canvas->component_renamed(_component);
    emit canvas->circuit_changed();
}

void GuiNode::rename_cleanup(RenameTextItem* item)
{
    // Cut first, so that a signal sent by the editor while it leaves the scene cannot start a
    // second rename.
    disconnect(item, nullptr, this, nullptr);
    setCursor(_saved_cursor);
    if (QGraphicsScene* editor_scene = item->scene())
        editor_scene->removeItem(item);
    // Removing the item from the scene passes its ownership here. It may still be inside the
    // signal that led to this call, so deletion waits for the event loop.
    item->deleteLater();
    set_selected(false);
    update();
}

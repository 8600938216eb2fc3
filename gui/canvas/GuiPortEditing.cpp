/*
 * Carries out what a user does to a port on the canvas: dragging, selecting, connecting,
 * disconnecting, renaming and deleting. A drag runs through press, move and release, which share
 * `_move_state`: the model edit opens on the first move past the threshold and closes at release.
 * Disconnecting, connecting with a stub, renaming and deleting do their work inside
 * `run_canvas_edit` instead. A rename starts in `start_rename`, whose text editor signals either
 * `rename` or `rename_abort`; both finish in `rename_cleanup`.
 */
#include "canvas/GuiPort.h"

#include "Error.h"
#include "document/CoreModel.h"
#include "Circuit/CircuitNameRules.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "document/LaidOutCircuit.h"
#include "document/SubCircuitPortRename.h"
#include "common/MessageBoxes.h"
#include "Error.h"
#include "canvas/CanvasEdit.h"
#include "canvas/CircuitScene.h"
#include "canvas/GridSnap.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNetStub.h"
#include "canvas/GuiNode.h"
#include "canvas/NetChooser.h"
#include "common/PopupMenuEntry.h"
#include "canvas/RenameTextItem.h"
#include "common/ShellHost.h"

#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QLineF>

namespace {

// A port only moves once the mouse is clearly away: below this a shaky
// click stays a click and opens no edit.
constexpr double move_threshold = 5.0;
// Held in `_move_state` from the moment the "Move Port" edit opens until the release sets it back
// to 0.
constexpr int moving = 2;
// How far out from a port's wire point "Connect with Stub" puts the stub.
constexpr double stub_distance = 50;

} // namespace

// Alignment to other ports and the wire's own snapping apply only when Control is up and nothing
// else is selected.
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
            // Adds only the wire's correction. With the port at (100, 100), its segment at (130,
            // 100) and a candidate of (110, 100), `wire_at` is (140, 100); if that snaps to (140,
            // 104), the candidate becomes (110, 104).
            candidate += _segment->snap(wire_at, Qt::NoModifier) - wire_at;
        }
    }
    // Comes last, so with Shift held the grid has the final say over any alignment made above.
    if (shift_held())
        candidate = QPointF(snap_to_grid(candidate.x()), snap_to_grid(candidate.y()));
    return candidate;
}

void GuiPort::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    begin_drag(event);
    forward_mouse_press(event);
    event->accept();
    // The middle button starts a connection rather than a move, so it leaves before the move state
    // and the cursor are touched.
    if (event->button() == Qt::MiddleButton) {
        if (host().check_editable())
            gui_circuit()->scene()->begin_connection(wire_point(), this);
        return;
    }
    _move_state = 0;
    if (event->button() == Qt::LeftButton)
        setCursor(Qt::ClosedHandCursor);
}

void GuiPort::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!left_button_pressed() || !host().is_editable()) {
        update_drag_state(event);
        return;
    }
    const QPointF mouse = event->scenePos();
    const QPointF unsnapped = drag_start_pos() + (mouse - drag_start_mouse_pos());
    const QPointF candidate = _snapped_drag_point(unsnapped);
    if (_move_state != moving) {
        // The order of the tests matters: `begin_edit` runs only once the distance and dot tests
        // have passed, so a click or a dot opens no edit. If it returns false, the port stays put
        // and the next move tries again. Once moving, the distance is no longer tested, so the
        // port can be brought back close to its start.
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
    // The mouse position is shifted by the snapping correction, so what is forwarded matches the
    // port's real displacement. With the port starting at (100, 100), the mouse going from (102,
    // 101) to (122, 101) and a snap from (120, 100) to (125, 100), (127, 101) is passed on: 25 to
    // the right, like the port.
    forward_drag(mouse + (candidate - unsnapped));
    set_pos(candidate);
    update_segment();
    update_drag_state(event);
}

void GuiPort::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (is_dragged()) {
        // A drag can end without an edit, for example in a read-only document, so only a move that
        // opened one closes it.
        if (_move_state == moving)
            _model->end_edit("GuiPort::mouseReleaseEvent");
    } else {
        GuiCircuit* canvas = gui_circuit();
        // A plain click on an unselected port replaces the selection; with Shift or Control it
        // adds to it. A click on a selected port takes just that port out.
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

// True when the selection holds a port besides this one: a count of 1 is this port itself if it is
// selected, another one if not.
bool GuiPort::other_ports_selected() const
{
    GuiCircuit* canvas = gui_circuit();
    const int count = canvas ? canvas->selected_port_count() : 0;
    return count > 1 || (count == 1 && !is_selected());
}

// Matches ports by display name on the other nodes of the same type. Join and Split nodes may lack
// the port and are passed over; for other types a missing port throws, and nodes already visited
// keep their new selection.
void GuiPort::select_in_all_instances(bool selected)
{
    GuiNode* own = get_node();
    GuiCircuit* canvas = gui_circuit();
    if (!own || !canvas)
        return;
    const std::string name = display_name();
    for (GuiNode* node : canvas->nodes()) {
        if (node == own || node->type_name() != own->type_name())
            continue;
        if (GuiPort* item = node->find_port(name)) {
            item->set_selected(selected);
            item->update();
        } else if (node->type_name() != "Join" && node->type_name() != "Split") {
            throw Error("Type error: cannot find the port '%s' of node '%s' (of type '%s')", name.c_str(),
                        node->instance_name().c_str(), node->type_name().c_str());
        }
    }
}

// The core port leaves its net before the canvas item does. An item without a core port still
// leaves its canvas net.
void GuiPort::_disconnect_one(GuiPort* item)
{
    if (Port* port = item->port())
        port->disconnect(item->_own_side());
    _model->get_current_circuit()->remove_small_nets(2);
    item->leave_gui_net();
}

void GuiPort::_disconnect_selected()
{
    // This port is included even when it is not selected; when it is, the loop below reaches it,
    // so it is not handled twice.
    if (!is_selected())
        _disconnect_one(this);
    for (GuiPort* item : gui_circuit()->port_items())
        if (item->is_selected())
            _disconnect_one(item);
}

void GuiPort::disconnect(bool ask)
{
    bool all = false;
    // The question comes before the edit: a "Cancel" leaves no empty step.
    if (ask && other_ports_selected()) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Disconnect all the ports?"),
                        QStringLiteral("There are multiple ports selected. Do you wish to disconnect all of them?"));
        QPushButton* yes = box.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
        QPushButton* just_this = box.addButton(QStringLiteral("No, just this one"), QMessageBox::NoRole);
        box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.exec();
        // Anything but the two accepting buttons, closing the box included, counts as cancelling.
        if (box.clickedButton() != yes && box.clickedButton() != just_this)
            return;
        all = box.clickedButton() == yes;
    }
    run_canvas_edit(host(), document(), "Disconnect", [this, all] {
        if (all)
            _disconnect_selected();
        else
            _disconnect_one(this);
        emit gui_circuit()->circuit_changed();
    });
}

// This port comes first, selected or not, and is skipped in the loops so that it is not listed
// twice. Without a core port the list is empty and the callers do nothing.
std::vector<Port*> GuiPort::_ports_to_add(bool node_ports) const
{
    if (!_core_port)
        return {};
    std::vector<Port*> ports{_core_port};
    const auto add_if_selected = [this, &ports](const GuiPort* item) {
        if (item->is_selected() && item->port() && item->port() != _core_port)
            ports.push_back(item->port());
    };
    GuiCircuit* canvas = gui_circuit();
    if (!canvas)
        return ports;
    for (const GuiPort* item : canvas->ports())
        add_if_selected(item);
    if (node_ports)
        for (const GuiNode* node : canvas->nodes())
            for (const GuiPort* item : node->port_items())
                add_if_selected(item);
    return ports;
}

void GuiPort::add_to_signal_analyzer()
{
    for (Port* port : _ports_to_add(false))
        host().add_port_trace(port);
}

void GuiPort::add_to_test_sequence(bool as_output)
{
    // Paths are taken from the root circuit, not from the one shown, which may be a sub-circuit.
    const LaidOutCircuit* root = _model->get_root_circuit();
    for (Port* port : _ports_to_add(true))
        host().add_port_to_sequence(root->port_path(port), port, as_output);
}

void GuiPort::add_as_static_port()
{
    const LaidOutCircuit* root = _model->get_root_circuit();
    for (Port* port : _ports_to_add(true))
        host().add_static_port(root->port_path(port));
}

void GuiPort::connect_with_stub(Net* chosen)
{
    run_canvas_edit(host(), document(), "Connect With Stub", [this, chosen] {
        if (!chosen)
            return;
        // The core net first: a net that refuses the port gets no stub.
        try {
            // A port already on the chosen net is not added again and just gets its stub.
            if (_core_port && _core_port->get_net(_own_side()) != chosen)
                chosen->add_port(_core_port, _own_side());
        } catch (const Error& error) {
            DisplayCritical("Connect With Stub", error.message);
            return;
        }
        // Picks the side: a node's port goes by its component side, a port of the circuit itself
        // by its direction. With the wire point at x = 200 the stub lands at x = 250 or x = 150.
        const bool outward = _node ? _component_side != 0 : direction() != 1;
        const QPointF at = wire_point() + QPointF(outward ? stub_distance : -stub_distance, 0);
        GuiNetStub* stub = gui_circuit()->scene()->add_net_stub(at);
        stub->bind_to_port(this, chosen);
        emit gui_circuit()->circuit_changed();
    });
}

void GuiPort::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (!_core_port)
        return;
    const bool editable = host().is_editable();
    const bool sequence = _model->get_test_sequence() != nullptr;
    const int mode = direction();
    const std::vector<PopupMenuEntry> entries{
        PopupMenuEntry("Signals", "Add to Signal Analyzer", [this] { add_to_signal_analyzer(); }),
        PopupMenuEntry(),
        PopupMenuEntry("TV", "Add to Test Sequence",
                       {PopupMenuEntry("As input", [this] { add_to_test_sequence(false); }, sequence && mode != 1),
                        PopupMenuEntry("As output", [this] { add_to_test_sequence(true); }, sequence && mode != 0),
                        PopupMenuEntry("As static port", [this] { add_as_static_port(); }, sequence && mode != 1)}),
        PopupMenuEntry(),
        PopupMenuEntry("Connect", [this] { gui_circuit()->scene()->begin_connection(wire_point(), this); },
                       editable),
        PopupMenuEntry("Connect with Stub", [this] { connect_with_stub(choose_net(*_model, "Connect With Stub")); },
                       editable && !_core_port->get_net(_own_side())),
        PopupMenuEntry("Disconnect", [this] { disconnect(true); }, editable),
        PopupMenuEntry(),
        PopupMenuEntry("Rename", [this] { start_rename(); }, editable && is_renamable()),
        PopupMenuEntry("edit-delete", "Delete", [this] { delete_item(); }, editable && is_renamable()),
        PopupMenuEntry(),
        PopupMenuEntry("edit-comment", "Add comment", [this] { add_comment("<Comment>\n"); },
                       editable && !has_comment()),
    };
    run_context_menu(entries, event->screenPos());
}

// The right to rename lies with the circuit that holds the name: the shown circuit for its own
// ports, the sub-circuit for a node's port. A node that is no laid-out circuit has no renamable
// ports.
bool GuiPort::is_renamable() const
{
    if (!_node) {
        LaidOutCircuit* shown = _model->get_current_circuit();
        return shown && !shown->is_read_only();
    }
    LaidOutCircuit* sub_circuit = _node->as_laid_out_circuit();
    return sub_circuit && !sub_circuit->is_read_only();
}

void GuiPort::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    if (is_renamable()) {
        start_rename();
        return;
    }
    host().show_status(QStringLiteral("Circuit is read-only"));
}

// Does not test `is_renamable` itself; the double click and the context menu do so beforehand.
void GuiPort::start_rename()
{
    QGraphicsScene* canvas_scene = scene();
    if (!canvas_scene || !_core_port)
        return;
    bool overlined = false;
    const QString name = QString::fromStdString(display_name());
    const QPointF at = mapToScene(label_pos(drawn_name(display_name(), overlined))) - QPointF(5, 20);
    auto* editor = new RenameTextItem(name, at);
    canvas_scene->addItem(editor);
    connect(editor, &RenameTextItem::text_entered, this, &GuiPort::rename);
    connect(editor, &RenameTextItem::rename_aborted, this, &GuiPort::rename_abort);
    editor->setFocus(Qt::OtherFocusReason);
    // Must be read before the cursor changes, as `rename_cleanup` puts it back.
    _saved_cursor = cursor();
    setCursor(Qt::IBeamCursor);
    editor->setZValue(zValue() + 10);
}

// The cleanup runs whether or not the name was accepted, so the editor goes away in each case.
void GuiPort::rename(const QString& new_name, RenameTextItem* item)
{
    if (_core_port)
        run_canvas_edit(host(), document(), "Rename port", [this, name = new_name.toStdString()] { _rename_to(name); });
    rename_cleanup(item);
}

void GuiPort::_rename_to(const std::string& name)
{
    if (name.empty() || name == _core_port->name())
        return;
    try {
        check_port_name(name);
    } catch (const Error& error) {
        host().show_status(QString::fromStdString(error.message));
        return;
    }
    // Unique where the port lives: a node port's names are its sub-circuit's.
    LaidOutCircuit* owner = owning_circuit();
    std::string candidate = name;
    // The number is appended to the typed name, not to the last attempt: with "clk" and "clk_2"
    // taken, the result is "clk_3".
    for (int number = 2; owner && owner->find_port_by_path(candidate); ++number)
        candidate = format_message("%s_%d", name.c_str(), number);
    _apply_name(candidate);
    // Said, not only drawn: a name that grew may not show whole at once.
    CircuitScene* canvas_scene = gui_circuit()->scene();
    if (candidate != name && canvas_scene)
        canvas_scene->show_message(QStringLiteral("The name '%1' is taken: the port is called '%2'.")
                                             .arg(QString::fromStdString(name), QString::fromStdString(candidate)));
}

// Expects a name already made unique; both callers see to that.
void GuiPort::_apply_name(const std::string& name)
{
    // A port at the node of a sub-circuit from a file of its own is that
    // file's port.
    if (LaidOutCircuit* owner = owning_circuit())
        _model->edit_also_changes(*owner);
    // Copied before `set_name`, because the renaming in the parent needs the old name as well as
    // the new one.
    const std::string old_name = _core_port->name();
    _core_port->set_name(name);
    if (owning_parent()) {
        SubCircuitPortRename::apply(*owning_circuit(), old_name, name);
        gui_circuit()->store_layout();
        if (QGraphicsScene* canvas_scene = scene())
            canvas_scene->update();
    }
    update();
    emit gui_circuit()->circuit_changed();
}

// Leaving the editor without a new name still settles a duplicate one.
void GuiPort::rename_abort(RenameTextItem* item)
{
    LaidOutCircuit* owner = owning_circuit();
    if (_core_port && owner) {
        const std::string present = _core_port->name();
        std::string candidate = present;
        // The present name may occur once, for this port itself; any other candidate must not
        // occur at all. Two ports named "a" give a count of 2, so "a_2" is tried and taken if its
        // count is 0.
        for (int number = 2; owner->count_ports_named(candidate) > (candidate == present ? 1 : 0); ++number)
            candidate = format_message("%s_%d", present.c_str(), number);
        // A duplicated name made unique changes the document like a typed one.
        if (candidate != present)
            run_canvas_edit(host(), document(), "Rename port", [this, candidate] { _apply_name(candidate); });
    }
    rename_cleanup(item);
}

void GuiPort::rename_cleanup(RenameTextItem* item)
{
    // Cut off first, so that nothing the editor emits while being removed can start a second
    // rename or cleanup.
    QObject::disconnect(item, nullptr, this, nullptr);
    setCursor(_saved_cursor);
    set_selected(false);
    if (QGraphicsScene* editor_scene = item->scene())
        editor_scene->removeItem(item);
    // Deletion is deferred because this runs inside a signal of the editor, which must outlive its
    // own emission.
    item->deleteLater();
    update();
    if (_node)
        _node->update();
}

// Leaves the check for permission to its caller; the context menu ties the entry to an editable
// document and a renamable port.
void GuiPort::delete_item()
{
    GuiCircuit* canvas = gui_circuit();
    run_canvas_edit(host(), document(), "Delete port", [this, canvas] { canvas->remove_port_item(this); });
}

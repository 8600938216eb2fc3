/*
 * Turns mouse, menu and text input on one wire piece into undoable changes of its net. A drag
 * opens its edit at the first real move, shifts the piece across its own direction and closes the
 * edit on release. The structural actions go through run_canvas_edit and relink pieces so that
 * each keeps an even or odd depth, since depth decides whether it lies horizontal or vertical.
 * They set the parent and child links first and realign the pieces afterwards, because a piece's
 * extent follows its neighbours. Renaming runs through a temporary text item that reports back by
 * signals.
 */
#include "canvas/GuiNetSegment.h"

#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "document/UndoScope.h"
#include "Circuit/CircuitNameRules.h"
#include "Circuit/Net.h"
#include "Error.h"
#include "canvas/CanvasEdit.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiElement.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetStub.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "canvas/KeyboardModifiers.h"
#include "common/PopupMenuEntry.h"
#include "canvas/RenameTextItem.h"
#include "common/ShellHost.h"

#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QTimer>

namespace {

// How far above and below the cut the two stubs of a split stand.
constexpr double stub_offset = 10;

} // namespace

// Works from the positions stored at the press, not from the last move, so snapping errors cannot
// add up. A horizontal piece pressed at (40, 50) with the mouse at (100, 50) gets (40, 57) before
// snapping when the mouse reaches (130, 57): the sideways 30 is dropped.
QPointF GuiNetSegment::_drag_position(QPointF mouse_scene_pos) const
{
    const QPointF moved = _press_item_pos + (mouse_scene_pos - _press_mouse_pos);
    const QPointF across = is_horizontal() ? QPointF(_press_item_pos.x(), moved.y())
                                           : QPointF(moved.x(), _press_item_pos.y());
    return snap(across, current_keyboard_modifiers());
}

// The shift is measured from where the segment still stands, so this has to run before
// mouseMoveEvent calls setPos; after it the shift would come out as zero. Only the part across the
// wire is passed on to the node.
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
    // An ignored press is offered to the items below, while the accepted left press makes this
    // piece the mouse grabber that receives the moves and the release.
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
    // A move that stays on the press point moves nothing, and opens no edit
    // that a release there would leave open.
    if (!_pressed || !host().is_editable() || event->scenePos() == _press_mouse_pos)
        return;
    const QPointF position = _drag_position(event->scenePos());
    // The first real move opens the edit and later moves find it in progress. If some other edit
    // is already open, the piece still moves but _move_edit_open stays false, so the release does
    // not close an edit this drag did not begin.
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
    // Tested apart from the click above, because a drag that returned to its press point both
    // toggles the net and has an edit to close.
    if (_move_edit_open)
        _core_model->end_edit("GuiNetSegment::mouseReleaseEvent");
    _move_edit_open = false;
    _pressed = false;
    _net->update();
    event->accept();
}

// Tests only this piece and its child; _remove_jog checks the parent and the grandchild itself
// before it changes anything.
bool GuiNetSegment::can_remove_jog() const
{
    return !is_horizontal() && _children.size() == 1 && !(*_children.begin())->port();
}

// Turns the chain parent, this, middle, far into parent, far. With the parent at depth 0, far
// moves from depth 3 to depth 1, so it stays vertical. All conditions are checked before the first
// link is cut, so a shape that does not fit is left untouched.
void GuiNetSegment::_remove_jog()
{
    if (!_parent || !_parent->is_horizontal() || _children.size() != 1)
        return;
    GuiNetSegment* middle = *_children.begin();
    if (middle->port() || middle->child_count() != 1)
        return;
    GuiNetSegment* parent = _parent;
    GuiNetSegment* far = *middle->children().begin();
    middle->remove_child(far);
    parent->add_child(far);
    remove_child(middle);
    parent->remove_child(this);
    // Runs once the links are final, so that the two kept pieces stretch to each other and no
    // longer to the pieces about to go.
    for (GuiNetSegment* kept : {parent, far}) {
        kept->align_with_port();
        kept->realign_neighbours();
    }
    for (GuiNetSegment* gone : {middle, this}) {
        scene()->removeItem(gone);
        _net->_discard_segment(gone);
    }
    _net->refresh_scene();
}

void GuiNetSegment::remove_jog()
{
    run_canvas_edit(host(), document(), "Remove segment", [this] { _remove_jog(); });
}

// The piece starts as a parentless root. Its direction is settled only when the caller hangs it
// into the tree, so callers must link it before they align it.
GuiNetSegment* GuiNetSegment::_new_piece()
{
    auto* piece = new GuiNetSegment(gui_circuit(), _net, nullptr, nullptr);
    if (scene())
        scene()->addItem(piece);
    return piece;
}

void GuiNetSegment::insert_segments(QPointF scene_point)
{
    run_canvas_edit(host(), document(), "Insert segments", [this, scene_point] { insert_segments_at(scene_point); });
}

void GuiNetSegment::insert_segments_at(QPointF scene_point)
{
    if (is_horizontal())
        _insert_jog_horizontal(scene_point);
    else
        _insert_jog_vertical(scene_point);
}

// Cuts at the point's y and moves the halves 8 to either side. A piece at x 100 cut at y 50
// becomes an upper part at x 92, a cross piece starting at (92, 50) and, as this object, a lower
// part at x 108.
void GuiNetSegment::_insert_jog_vertical(QPointF scene_point)
{
    constexpr double half = 8;
    const double a = scene_point.y();
    // Place and upper children are taken down before set_position moves this piece, since the new
    // pieces are placed from the old values.
    const double x = this->x();
    const double y0 = y();
    Segments upper;
    for (GuiNetSegment* child : _children)
        if (child->y() < a)
            upper.insert(child);
    GuiNetSegment* above = _new_piece();
    GuiNetSegment* jog = _new_piece();
    above->set_position(QPointF(x - half, y0), true);
    jog->set_position(QPointF(x - half, a), true);
    set_position(QPointF(x + half, a), true);

    // A vertical piece always hangs from a horizontal one.
    GuiNetSegment* parent = _parent;
    parent->remove_child(this);
    // The chain starts with the half on the parent's side. With the parent at y 20 and the cut at
    // 50, the upper part hangs from the parent and this piece ends two levels deeper, still at an
    // odd depth and so still vertical.
    if (a > parent->y()) {
        parent->add_child(above);
        above->add_child(jog);
        jog->add_child(this);
    } else {
        parent->add_child(this);
        add_child(jog);
        jog->add_child(above);
    }
    for (GuiNetSegment* child : upper) {
        remove_child(child);
        above->add_child(child);
    }
    for (GuiNetSegment* piece : {above, jog, this}) {
        piece->align_with_port();
        piece->realign_neighbours();
    }
}

// The counterpart for a horizontal piece: at y 100 with the cut at x 60, the left part goes to y
// 92, the right part starts at (60, 108) and the vertical jog joins them at x 60.
void GuiNetSegment::_insert_jog_horizontal(QPointF scene_point)
{
    constexpr double half = 8;
    const double a = scene_point.x();
    const double x0 = x();
    const double y0 = y();
    Segments left_children;
    Segments right_children;
    for (GuiNetSegment* child : _children)
        (child->x() < a ? left_children : right_children).insert(child);
    // This object stays the half its port is on, so the port need not be handed over. Without a
    // port it stays the left half.
    const bool this_is_right = _port && _port->wire_point().x() > a;
    GuiNetSegment* left = this_is_right ? _new_piece() : this;
    GuiNetSegment* jog = _new_piece();
    GuiNetSegment* right = this_is_right ? this : _new_piece();
    left->set_position(QPointF(x0, y0 - half), true);
    jog->set_position(QPointF(a, y0 - half), true);
    right->set_position(QPointF(a, y0 + half), true);

    // The piece holding the port keeps this piece's place in the tree, so a
    // root's port stays on the root.
    GuiNetSegment* near = this;
    if (GuiNetSegment* parent = _parent) {
        parent->remove_child(this);
        // Below a parent, the parent's side decides which half comes first, even if the port is on
        // the other. With the parent at x 40 and the cut at 60, the left half hangs from it and
        // the right one follows behind the jog.
        near = a < parent->x() ? right : left;
        parent->add_child(near);
    }
    GuiNetSegment* far = near == left ? right : left;
    near->add_child(jog);
    jog->add_child(far);
    for (const auto& [side, moved] : {std::pair{left, &left_children}, std::pair{right, &right_children}}) {
        // The half that is this object already holds its children; only those of the new half
        // change hands.
        if (side == this)
            continue;
        for (GuiNetSegment* child : *moved) {
            remove_child(child);
            side->add_child(child);
        }
    }
    for (GuiNetSegment* piece : {right, jog, left}) {
        piece->align_with_port();
        piece->realign_neighbours();
    }
}

void GuiNetSegment::split_to_stubs(QPointF point)
{
    if (!host().is_editable())
        return;
    run_canvas_edit(host(), document(), "Split to Stubs", [this, point] { _split_to_stubs(point); });
}

// A piece with both a parent and children is cut directly. An end piece must have a port, or
// nothing happens; the jog then leaves the port on this object and gives the cut a piece that has
// a parent, which _cut_into_stubs relies on.
void GuiNetSegment::_split_to_stubs(QPointF point)
{
    // An end piece is first given a jog halfway to its port, and the cut
    // falls on the piece beyond the jog.
    GuiNetSegment* cut = this;
    if (!_parent || _children.empty()) {
        if (!_port)
            return;
        const Segments before = _children;
        // With the port at x 200 and the point at x 100 the jog stands at x 150, which leaves the
        // point on the half away from the port.
        insert_segments_at(QPointF((_port->wire_point().x() + point.x()) / 2, point.y()));
        if (_parent) {
            // A leaf is now the far half, so the jog is its parent and the piece to cut is the
            // jog's parent. A root stays first in the chain, and its cut piece is the jog's only
            // child.
            cut = _parent->_parent;
        } else {
            // The jog is the root's one new child.
            for (GuiNetSegment* child : _children)
                if (!before.count(child))
                    cut = child->child(0);
        }
    }
    cut->_cut_into_stubs(point);
}

// This piece keeps its parent and ends in one stub, while a new root ending in the other stub
// takes over the children. They were at an odd depth and are now at depth 1, so they stay
// vertical.
void GuiNetSegment::_cut_into_stubs(QPointF point)
{
    CircuitScene* scene = gui_circuit()->scene();
    GuiNetStub* first = scene->add_net_stub(point);
    GuiNetStub* second = scene->add_net_stub(point);
    // The children beyond the cut go to a new tree; the stub of each side
    // is the one nearer to where that side's wire comes from.
    const bool parent_right = _parent->scenePos().x() > point.x();
    GuiNetStub* tree_stub = parent_right ? first : second;
    GuiNetStub* own_stub = parent_right ? second : first;

    auto* tree = new GuiNetSegment(gui_circuit(), _net, nullptr, tree_stub);
    _net->add_tree(tree);
    // Loops over a copy, because remove_child changes the set being walked.
    for (GuiNetSegment* child : Segments(_children)) {
        remove_child(child);
        tree->add_child(child);
    }
    set_port(own_stub);
    own_stub->set_segment(this);
    for (GuiNetStub* stub : {first, second})
        _net->_add_port(stub);
    tree->realign_neighbours();
    realign_neighbours();
    tree->prepareGeometryChange();
    _parent->prepareGeometryChange();

    // Both stubs are moved while the layout is frozen, and their segments are updated only when
    // both stand in place. For a point at y 100 this piece's stub goes to y 90 and the new tree's
    // to y 110.
    _net->set_layout_frozen(true);
    own_stub->set_pos(point + QPointF(0, -stub_offset));
    tree_stub->set_pos(point + QPointF(0, stub_offset));
    for (GuiNetStub* stub : {first, second})
        stub->update_segment();
    _net->set_layout_frozen(false);
    scene->update_background();
}

void GuiNetSegment::delete_net()
{
    GuiNet* net = _net;
    GuiCircuit* canvas = gui_circuit();
    run_canvas_edit(host(), document(), "Delete net", [net, canvas, this] {
        net->take_off_canvas();
        _core_model->get_current_circuit()->remove_net(net->get_net());
        canvas->_forget_net(net);
        emit canvas->circuit_changed();
        // This segment belongs to the net and may still be handling the
        // event that chose the deletion.
        QTimer::singleShot(0, [net] { delete net; });
    });
}

void GuiNetSegment::add_to_test_sequence_as_output()
{
    host().add_net_to_sequence(_core_model->get_root_circuit()->net_path(_net->get_net()));
}

void GuiNetSegment::show_drive_status()
{
    host().show_net(_net->get_net()->name());
}

void GuiNetSegment::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    const bool editable = host().is_editable();
    // The point is copied out of the event so that the entries can capture it by value; the jog or
    // cut then falls where the menu was opened, not where the entry was clicked.
    const QPointF at = event->scenePos();
    const std::vector<PopupMenuEntry> entries{
        PopupMenuEntry("Signals", "Add to Signal Analyzer",
                       [this] { host().add_net_trace(_net->get_net()); }),
        PopupMenuEntry(),
        PopupMenuEntry("TV", "Add to Test Sequence",
                       {PopupMenuEntry("As output", [this] { add_to_test_sequence_as_output(); },
                                       _core_model->get_test_sequence() != nullptr)}),
        PopupMenuEntry(),
        PopupMenuEntry("Add segment", [this, at] { insert_segments(at); }, editable),
        PopupMenuEntry("Remove segment", [this] { remove_jog(); }, editable && can_remove_jog()),
        PopupMenuEntry("Split to Stubs", [this, at] { split_to_stubs(at); },
                       editable && is_horizontal()),
        PopupMenuEntry(),
        PopupMenuEntry("Show Drive Status", [this] { show_drive_status(); }),
        PopupMenuEntry(),
        PopupMenuEntry("Rename", [this] { start_rename(); }, editable),
        PopupMenuEntry("edit-delete", "Delete", [this] { delete_net(); }, editable),
        PopupMenuEntry(),
        PopupMenuEntry("edit-comment", "Add comment", [this] { add_comment("<Comment>\n"); },
                       editable && !has_comment()),
    };
    if (run_context_menu(entries, event->screenPos()))
        set_hovered(false);
}

// The base handler, which would treat this as another press, is not called. _pressed therefore
// stays false and the second release does not toggle the net again.
void GuiNetSegment::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    if (host().check_editable())
        start_rename();
}

void GuiNetSegment::start_rename()
{
    QGraphicsScene* canvas_scene = scene();
    if (!canvas_scene)
        return;
    const QPointF middle = (scenePos() + end_point()) / 2;
    auto* editor = new RenameTextItem(QString::fromStdString(_net->get_net()->get_name()), middle - QPointF(15, 12));
    canvas_scene->addItem(editor);
    connect(editor, &RenameTextItem::text_entered, this, &GuiNetSegment::rename);
    connect(editor, &RenameTextItem::rename_aborted, this, &GuiNetSegment::rename_cleanup);
    editor->setFocus(Qt::OtherFocusReason);
    // The old cursor has to be saved before the next line replaces it, as rename_cleanup puts it
    // back.
    _saved_cursor = cursor();
    setCursor(Qt::IBeamCursor);
    editor->setZValue(zValue() + 10);
}

void GuiNetSegment::rename(const QString& new_name, RenameTextItem* item)
{
    // The edit is begun even for a name that changes nothing, as every
    // entered rename is.
    UndoScope scope(document(), "Rename net");
    // A refused edit skips only the renaming; the editor is still taken down below.
    if (!scope.is_refused())
        _rename_net(new_name.toUtf8().toStdString());
    rename_cleanup(item);
}

void GuiNetSegment::_rename_net(const std::string& name)
{
    Net* net = _net->get_net();
    LaidOutCircuit* shown = _core_model->get_current_circuit();
    // An unchanged name must stop here: the search below would find this very net and rename "clk"
    // to "clk_2".
    if (!shown || name.empty() || name == net->get_name())
        return;
    try {
        check_net_name(name);
    } catch (const Error& error) {
        host().show_status(QString::fromStdString(error.message));
        return;
    }
    std::string candidate = name;
    // The number is added to the typed name, not to the last candidate. With "clk" and "clk_2"
    // taken the result is "clk_3", not "clk_2_3".
    for (int number = 2; shown->find_net_by_path(candidate); ++number)
        candidate = format_message("%s_%d", name.c_str(), number);
    shown->rename_net(net, candidate);
    emit gui_circuit()->circuit_changed();
}

void GuiNetSegment::rename_cleanup(RenameTextItem* item)
{
    // Disconnected first, so that nothing the editor emits while it leaves the scene can start
    // this cleanup a second time.
    QObject::disconnect(item, nullptr, this, nullptr);
    setCursor(_saved_cursor);
    _net->set_selected(false);
    if (QGraphicsScene* editor_scene = item->scene())
        editor_scene->removeItem(item);
    // The editor's own signal led here, so it must outlive this call and is freed later from the
    // event loop. Once off the scene it no longer has an owner that would free it.
    item->deleteLater();
    _net->update();
}

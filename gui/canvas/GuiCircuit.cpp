/*
 * Keeps the canvas items of the shown circuit: makes them from the core objects, restores and
 * stores their layout and the view, and handles selection and group dragging. build() first places
 * everything by default rules and then lets the stored layout move it; store_layout() writes the
 * layout back, and clear() frees the items while the core circuit stays. Nodes and ports must
 * exist before the nets that join them. The sets _nodes, _ports, _nets, _comments and
 * _free_comments say which items are on the canvas, and most other methods walk them.
 */
#include "canvas/GuiCircuit.h"

#include "Circuit/Net.h"
#include "Comment.h"
#include "Error.h"
#include "Support/FileSystemHelpers.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/MessageBoxes.h"
#include "document/TimeKeeper.h"
#include "canvas/CircuitScene.h"
#include "canvas/CommentableGuiElement.h"
#include "canvas/Corner.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNetStub.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "canvas/NodeGrid.h"
#include "canvas/PortItemIndex.h"
#include "canvas/ZoomRange.h"
#include "common/ShellHost.h"

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>
#include <optional>
#include <cmath>
#include <vector>

namespace {

constexpr int circuit_port_size = 15;
constexpr int port_row_step = 20;
// Outputs stand left of the grid, inputs right of its last column's left edge.
constexpr int output_port_x = -50;
constexpr int input_port_gap = 100;
constexpr int net_stub_top = 50;
// Space left above and left of a drawing shown without a view record.
constexpr double view_margin = 20;

// NaN must be caught first, as std::clamp would hand it through, and the clamping must come before
// the cast, since converting a double outside the range of int is undefined. With the full int
// range, 1e12 becomes INT_MAX and NaN becomes INT_MIN, which a scroll bar takes as its minimum.
int bounded_int(double value, int low, int high)
{
    if (std::isnan(value))
        return low;
    return static_cast<int>(std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
}

} // namespace

GuiCircuit::GuiCircuit(ShellHost& host, CoreModel& document) : _host(host), _document(document), _node_factory(this)
{
    // Every drawn value is the value at the displayed time, or none once the
    // results are cleared.
    const auto repaint = [this] {
        // The signals can come while no scene is set, hence the test at each call and not once
        // when connecting.
        if (_scene)
            _scene->update();
    };
    connect(&document.get_time_keeper(), &TimeKeeper::time_has_changed, this, repaint);
    connect(&document, &CoreModel::results_cleared, this, repaint);
}

GuiCircuit::~GuiCircuit() = default;

CircuitScene* GuiCircuit::scene() const
{
    return _scene;
}

void GuiCircuit::set_scene(CircuitScene* scene)
{
    _scene = scene;
}

LaidOutCircuit* GuiCircuit::_shown_circuit() const
{
    return _document.get_current_circuit();
}

GuiNode* GuiCircuit::add_node(Component* component, float x, float y)
{
    GuiNode* node = _node_factory.create(component);
    if (_scene)
        _scene->addItem(node);
    _nodes.insert(node);
    node->set_pos(QPointF(x, y));
    // A new node lies above the earlier ones; the step of 2 leaves one whole level free between
    // two nodes.
    node->set_z(_z_counter);
    _z_counter += 2;
    emit circuit_changed();
    return node;
}

GuiPort* GuiCircuit::add_port(Port* port, float x, float y)
{
    // An inout port is put on side 1 like an output.
    const int side = port->get_direction() == PortDirection::Input ? 0 : 1;
    auto* item = new GuiPort(nullptr, this, port, side, circuit_port_size);
    _add_port_item(item, x, y);
    emit circuit_changed();
    return item;
}

// Shared by circuit ports and net stubs: both are kept in _ports, so whatever walks that set meets
// the stubs too.
void GuiCircuit::_add_port_item(GuiPort* item, float x, float y)
{
    if (_scene)
        _scene->addItem(item);
    item->setZValue(item->natural_z());
    item->set_pos(x, y);
    _ports.insert(item);
}

GuiNetStub* GuiCircuit::add_net_stub(NetStub* net_stub, float x, float y)
{
    auto* item = new GuiNetStub(nullptr, this, net_stub);
    _add_port_item(item, x, y);
    return item;
}

GuiNode* GuiCircuit::find_node(const std::string& instance_name) const
{
    for (GuiNode* node : _nodes)
        if (node->instance_name() == instance_name)
            return node;
    return nullptr;
}

// A path without a dot names a port of the circuit by its display name. Otherwise the first piece
// names a node and the second its port, and what follows a second dot is ignored. In "u1.a.3" the
// dots are at 2 and 4, so the node is "u1" and the port name is the one character "a". An empty
// path or an unknown node gives null.
GuiPort* GuiCircuit::find_port(const std::string& path) const
{
    if (path.empty())
        return nullptr;
    const std::size_t dot = path.find('.');
    if (dot == std::string::npos) {
        for (GuiPort* item : _ports)
            if (item->display_name() == path)
                return item;
        return nullptr;
    }
    const std::size_t end = path.find('.', dot + 1);
    GuiNode* node = find_node(path.substr(0, dot));
    return node ? node->find_port(path.substr(dot + 1, end == std::string::npos ? end : end - dot - 1)) : nullptr;
}

// While an index is active it alone answers, with no fallback to the walk, so it must cover the
// items being looked for. The walk tries the circuit's own ports before those of the nodes. A null
// port is a caller's error and throws, while one the walk does not find gives null.
GuiPort* GuiCircuit::find_port_item(const Port* port) const
{
    if (!port)
        throw Error("Trying to find a NULL port!");
    if (_port_index)
        return _port_index->item_of(port);
    for (GuiPort* item : _ports)
        if (item->port() == port)
            return item;
    for (GuiNode* node : _nodes)
        for (GuiPort* item : node->port_items())
            if (item->port() == port)
                return item;
    return nullptr;
}

void GuiCircuit::update_port_flags()
{
    const auto refresh = [](GuiPort* item) {
        item->update_facing();
        item->update();
    };
    for (GuiPort* item : _ports)
        refresh(item);
    for (GuiNode* node : _nodes)
        for (GuiPort* item : node->port_items())
            refresh(item);
}

// The signal goes first, while the node still has its ports and its comment. _nodes is left alone
// here; taking the node out of it is up to the caller.
void GuiCircuit::_delete_node(GuiNode* node)
{
    emit node->removed_from_gui(node);
    node->remove_all_port_items();
    node->remove_comment();
    if (QGraphicsScene* scene = node->scene())
        scene->removeItem(node);
    delete node;
}

// Takes the item off its net and the scene and drops its comment, but neither deletes it nor
// erases it from _ports; clear() does both after the call.
void GuiCircuit::_detach_circuit_port_item(GuiPort* item)
{
    auto* stub = dynamic_cast<GuiNetStub*>(item);
    GuiNetSegment* far_end = stub ? stub->single_wire_far_end() : nullptr;
    // A wire without the stub would lead nowhere: its far port leaves the
    // net instead, inside the edit already open.
    if (GuiPort* far_port = far_end ? far_end->port() : nullptr)
        far_port->_disconnect_one(far_port);
    item->leave_gui_net();
    item->remove_comment();
    if (QGraphicsScene* scene = item->scene())
        scene->removeItem(item);
}

// Both signals are sent after the two steps have lifted their signal blocks, so listeners hear of
// the finished canvas, not of each item.
void GuiCircuit::build()
{
    _create_items(true);
    restore_layout_reporting_errors();
    emit built();
    emit circuit_changed();
}

void GuiCircuit::restore_layout_reporting_errors()
{
    try {
        _restore_layout();
    } catch (const Error& error) {
        // Nets built with a stored shape to follow have been waiting for it. After a failed
        // restore it may not come, so those still not loaded get their default layout here.
        for (GuiNet* net : _nets)
            net->make_default_layout_unless_loaded();
        DisplayCritical("Layout restoration error",
                        format_message("There a layout restoration problem,\ncausing the circuit to be ugly.\n"
                                       "The cause for this is given as:\n\n%s\n\nSorry for the inconvenience.",
                                       error.message.c_str()));
    }
}

void GuiCircuit::_create_items(bool layout_follows)
{
    LaidOutCircuit* circuit = _shown_circuit();
    if (!circuit)
        return;
    // Each item's own announcement would reach every listener once per item
    // of a large circuit; the build announces the whole once.
    const QSignalBlocker quiet(this);
    // Nodes come first because the grid's right edge, which this leaves in _grid_right, decides
    // where the input ports stand. The nets come after both, since they look up the port items.
    _place_nodes_in_grid();
    _place_ports();
    _add_all_nets(layout_follows);
    _add_free_comments();
    _place_net_stubs();
}

void GuiCircuit::_place_nodes_in_grid()
{
    const auto& components = _shown_circuit()->get_components();
    // A node's box is known once its item exists, so each node is added at the next place and its
    // box is then handed back for the grid to go on from.
    NodeGrid grid(components.size());
    for (Component* component : components) {
        const QPoint place = grid.next_place();
        grid.advance(add_node(component, static_cast<float>(place.x()), static_cast<float>(place.y()))->box());
    }
    _grid_right = grid.right();
}

// Both sides share one running y: an output, an input and another output stand at y 0, 20 and 40,
// the outputs at x -50 and the input 100 to the right of _grid_right. Inouts go with the inputs.
void GuiCircuit::_place_ports()
{
    int y = 0;
    for (Port* port : _shown_circuit()->get_ports()) {
        const int x = port->get_direction() == PortDirection::Output ? output_port_x : _grid_right + input_port_gap;
        add_port(port, static_cast<float>(x), static_cast<float>(y));
        y += port_row_step;
    }
}

// Stubs start in one column at x 0, with y 50, 70, 90 and so on; a stored layout may move them
// later.
void GuiCircuit::_place_net_stubs()
{
    int y = net_stub_top;
    for (const auto& [id, net_stub] : _shown_circuit()->get_net_stubs()) {
        add_net_stub(net_stub, 0, static_cast<float>(y));
        y += port_row_step;
    }
}

GuiNet* GuiCircuit::add_net(Net* net, bool stored_shape_follows)
{
    auto* item = new GuiNet(this, net, stored_shape_follows);
    _nets.insert(item);
    emit circuit_changed();
    return item;
}

void GuiCircuit::_add_all_nets(bool layout_follows)
{
    // A layout restored next replaces the wires drawn here, and the scene
    // takes back items just added at a cost growing with their number: nets
    // with a stored shape wait for it.
    _with_port_index([&] {
        for (Net* net : _shown_circuit()->get_nets())
            add_net(net, layout_follows);
    });
}

// Speeds up the port lookups made during `draw`. The index is built from the port items present at
// the start, so `draw` should not add or remove such items. It is dropped on the way out, also
// when `draw` throws, or later lookups would get stale answers. A call inside another one uses the
// outer index and leaves dropping it to the outer call.
void GuiCircuit::_with_port_index(const std::function<void()>& draw)
{
    if (_port_index) {
        draw();
        return;
    }
    _port_index = std::make_unique<PortItemIndex>(port_items());
    try {
        draw();
    } catch (...) {
        _port_index.reset();
        throw;
    }
    _port_index.reset();
}

// A port can touch a net from the outside or the inside; in the walk, one that does both is listed
// once.
std::vector<GuiPort*> GuiCircuit::port_items_on(const Net* net) const
{
    if (_port_index)
        return _port_index->items_on(net);
    std::vector<GuiPort*> items;
    for (GuiPort* item : port_items())
        if (item->net(NetSide::Outside) == net || item->net(NetSide::Inside) == net)
            items.push_back(item);
    return items;
}

std::vector<GuiPort*> GuiCircuit::port_items() const
{
    std::vector<GuiPort*> items(_ports.begin(), _ports.end());
    for (GuiNode* node : _nodes)
        items.insert(items.end(), node->port_items().begin(), node->port_items().end());
    return items;
}

std::set<GuiPort*> GuiCircuit::find_ports(const std::string& pattern) const
{
    std::set<GuiPort*> found;
    for (GuiPort* item : port_items())
        if (matches_wildcard(pattern, item->display_name()))
            found.insert(item);
    return found;
}

GuiNet* GuiCircuit::find_net(const std::string& name) const
{
    for (GuiNet* net : _nets)
        if (net->get_net()->get_name() == name)
            return net;
    return nullptr;
}

// Does nothing for an item that is not in _nets, so a second call for the same net cannot free it
// twice.
void GuiCircuit::_delete_net_item(GuiNet* net)
{
    if (!_nets.erase(net))
        return;
    net->remove_comments();
    delete net;
}

void GuiCircuit::remove_unconnected_nets()
{
    LaidOutCircuit* circuit = _shown_circuit();
    // The loop runs over a copy because _delete_net_item erases from _nets.
    for (GuiNet* net : std::set<GuiNet*>(_nets)) {
        if (net->port_count() >= 2)
            continue;
        Net* core_net = net->get_net();
        net->take_off_canvas();
        // The core may have pruned the net already when it lost its ports.
        if (circuit && std::ranges::find(circuit->get_nets(), core_net) != circuit->get_nets().end())
            circuit->remove_net(core_net);
        _delete_net_item(net);
    }
}

// `nets` must be a set of its own and not _nets, which changes during the loop. The core net is
// fetched before the item that knows it is freed.
void GuiCircuit::_renew_nets(const std::set<GuiNet*>& nets)
{
    for (GuiNet* net : nets) {
        Net* core_net = net->get_net();
        _delete_net_item(net);
        add_net(core_net);
    }
}

// A missing port costs just its own net the stored shape: the net is noted and the others go on
// loading. The failed ones are renewed after the loop and reported in one warning, one port name
// for each net. An error of another kind leaves the method and goes up to the caller.
void GuiCircuit::_restore_net_layouts()
{
    std::set<GuiNet*> failed;
    std::string problems;
    for (GuiNet* net : std::set<GuiNet*>(_nets)) {
        try {
            net->load_layout();
        } catch (const PortNotFound& error) {
            failed.insert(net);
            problems += (problems.empty() ? "" : ", ") + error.port_name;
        }
    }
    if (failed.empty())
        return;
    _renew_nets(failed);
    DisplayWarning("Layout Restoration Problem",
                   "The layout of some nets cannot be restored, since the following ports probably have been renamed "
                   "in the circuit, but not in the layout file:\n%s\nThese nets have received a default layout and "
                   "you might want to prettify them.",
                   problems.c_str());
}

void GuiCircuit::_add_free_comments()
{
    for (const auto& comment : _shown_circuit()->get_comments())
        _add_comment_item(comment.get());
}

// Needs a scene, unlike the adding of nodes and ports. The text is read as Latin-1 and wrapped to
// a width of 500 to give the item its first box. The item enters both sets: _free_comments is for
// boxes that belong to no element, _comments also lists those registered by others.
GuiComment* GuiCircuit::_add_comment_item(Comment* comment)
{
    CircuitScene* scene = _scene;
    QGraphicsView* view = scene->get_view();
    const QFontMetrics metrics(view ? view->font() : scene->font());
    const QRectF box = metrics.boundingRect(QRect(0, 0, 500, 500), Qt::TextWordWrap,
                                            QString::fromLatin1(comment->text().c_str()));
    auto* item = new GuiComment(comment, nullptr, scene, this, true, true, box);
    scene->addItem(item);
    item->place();
    _free_comments.insert(item);
    _comments.insert(item);
    return item;
}

// Nodes and ports get their places before the nets that join them are loaded, and the view comes
// once the drawing stands. A failing port does not stop the rest: the first such error is kept and
// thrown at the very end, when all other steps have run.
void GuiCircuit::_restore_layout()
{
    // Keeps add_net quiet when failed nets are renewed below.
    const QSignalBlocker quiet(this);
    for (GuiNode* node : _nodes)
        node->load_layout();
    std::optional<Error> port_error;
    for (GuiPort* item : _ports) {
        try {
            item->load_layout();
        } catch (const Error& error) {
            if (!port_error)
                port_error = error;
        }
    }
    _restore_net_layouts();
    for (GuiComment* comment : _free_comments)
        comment->load_layout();
    restore_view();
    update_port_flags();
    if (port_error)
        throw *port_error;
}

void GuiCircuit::restore_view()
{
    LaidOutCircuit* circuit = _shown_circuit();
    if (!circuit)
        return;
    // Without a record the drawing is shown from its top left corner at the present scale. No view
    // counts as restored then, so the next store writes a record.
    if (!circuit->has_view_record()) {
        _restored_view.reset();
        _show_from_top_left();
        return;
    }
    // No view counts as restored from a damaged record, which would keep it
    // as it came at the next save: the save writes a whole record instead.
    const bool unmoved = _restored_view && _view_state(_restored_view->circuit) == _restored_view;
    _restored_view.reset();
    Dict& record = circuit->get_dict("view");
    // The record's "x" holds the vertical scroll position and "y" the horizontal one, just as
    // _store_view writes them. Changing one of the two methods alone would swap the directions of
    // stored views.
    const double vertical = record.get_double("x");
    const double horizontal = record.get_double("y");
    double scale = record.get_double("scale");
    // The size of the window the view was made in is read only to refuse a
    // damaged record: the user's window keeps its size whatever file is
    // opened, undone or entered.
    for (const char* key : {"win.w", "win.h"})
        record.get_double(key);

    if (!_scene)
        return;
    // An undo or a redo brings back the record that the unmoved view on the
    // screen came from: the view stays, as the first view of the opened
    // file may have shown the drawing otherwise.
    // The root is named after the file it was read from, a snapshot after
    // an undo; a sub-circuit after its instance.
    const std::string instance = circuit->is_root() ? std::string() : circuit->name();
    const RecordedView recorded{circuit->get_file_path() + ":" + instance, vertical, horizontal, scale};
    // The state is taken anew because the circuit object may be a different one after an undo, and
    // the circuit is part of what _store_view compares.
    if (unmoved && _restored_record == recorded) {
        _restored_view = _view_state(circuit);
        return;
    }
    _restored_record = recorded;
    // NaN, zero, negative numbers and minus infinity become the smallest zoom, plus infinity the
    // largest; the clamp then brings the other values into the zoom range.
    if (!std::isfinite(scale) || scale <= 0)
        scale = scale > 0 ? max_zoom_scale() : min_zoom_scale();
    scale = std::clamp(scale, min_zoom_scale(), max_zoom_scale());
    QGraphicsView* view = _scene->get_view();
    // The scale is set before the scroll bars, as their ranges depend on it and would otherwise
    // cut the stored positions.
    view->setTransform(QTransform::fromScale(scale, scale));
    view->verticalScrollBar()->setValue(bounded_int(vertical, INT_MIN, INT_MAX));
    view->horizontalScrollBar()->setValue(bounded_int(horizontal, INT_MIN, INT_MAX));
    _restored_view = _view_state(circuit);
}

// Changes a restored view when it seems to show the drawing from its beginning but does not hold
// all of it: the zoom is at most 1 and the top left corner is in view, yet some part lies outside.
// A view zoomed in further, or scrolled into the drawing, stays as it was restored.
void GuiCircuit::fit_opened_view()
{
    LaidOutCircuit* circuit = _shown_circuit();
    const QRectF drawn = bounding_rect();
    if (!circuit || !_scene || !_restored_view || drawn.isEmpty())
        return;
    QGraphicsView* view = _scene->get_view();
    const QRect viewport = view->viewport()->rect();
    const QRectF shown = view->mapToScene(viewport).boundingRect();
    const double scale = view->transform().m11();
    const bool of_the_whole = scale <= 1 && shown.left() <= drawn.left() && shown.top() <= drawn.top();
    if (of_the_whole && !shown.contains(drawn)) {
        const QRectF framed = drawn.adjusted(-view_margin, -view_margin, view_margin, view_margin);
        // Zooming out is needed if the framed drawing is too large at the present scale; otherwise
        // scrolling is enough. A drawing of 1960 by 960 is framed as 2000 by 1000, so in a
        // viewport of 800 by 600 at scale 1 the zoom goes to about 0.4, unless the smallest zoom
        // is above that.
        if (framed.width() * scale > viewport.width() || framed.height() * scale > viewport.height()) {
            view->fitInView(framed, Qt::KeepAspectRatio);
            const double fitted = std::max(view->transform().m11(), min_zoom_scale());
            view->setTransform(QTransform::fromScale(fitted, fitted));
        }
        view->ensureVisible(framed, 0, 0);
    }
    // A save that finds this view unmoved keeps the record as it came.
    _restored_view = _view_state(circuit);
}

// The circuit pointer is copied and compared but not followed, so restore_view can check a
// remembered state even after its circuit has been replaced. The window's size belongs to the
// state: resizing the window counts as moving the view.
std::optional<GuiCircuit::ViewState> GuiCircuit::_view_state(const LaidOutCircuit* circuit) const
{
    if (!circuit || !_scene)
        return std::nullopt;
    const QGraphicsView* view = _scene->get_view();
    const QWidget* window = view->window();
    return ViewState{circuit,
                     view->verticalScrollBar()->value(),
                     view->horizontalScrollBar()->value(),
                     view->transform().m11(),
                     window->width(),
                     window->height()};
}

void GuiCircuit::_show_from_top_left()
{
    const QRectF drawn = bounding_rect();
    if (!_scene || drawn.isEmpty())
        return;
    QGraphicsView* view = _scene->get_view();
    const QPointF shown = view->mapToScene(QPoint(0, 0));
    const QPointF wanted = drawn.topLeft() - QPointF(view_margin, view_margin);
    const double scale = view->transform().m11();
    // The distance in scene units times the scale gives the scroll bar steps. With scene x 0 at
    // the left edge, a drawing that starts at 100 and a scale of 0.5, the wanted edge is 80 and
    // the bar moves on by 40.
    view->horizontalScrollBar()->setValue(
        bounded_int(view->horizontalScrollBar()->value() + (wanted.x() - shown.x()) * scale, INT_MIN, INT_MAX));
    view->verticalScrollBar()->setValue(
        bounded_int(view->verticalScrollBar()->value() + (wanted.y() - shown.y()) * scale, INT_MIN, INT_MAX));
}

// Comments attached to an element are not written by this method, just the free ones.
void GuiCircuit::store_layout()
{
    for (GuiNode* node : _nodes)
        node->store_layout();
    for (GuiPort* item : _ports)
        item->store_layout();
    for (GuiNet* net : _nets)
        net->store_layout();
    for (GuiComment* comment : _free_comments)
        comment->store_layout();
    _store_view();
}

void GuiCircuit::_store_view()
{
    LaidOutCircuit* circuit = _shown_circuit();
    if (!circuit || !_scene)
        return;
    // The scroll bars and the zoom limits may have cut the record's values when they were applied.
    // Writing the cut values back would alter a file whose view nobody touched.
    if (_restored_view && circuit->has_view_record() && _view_state(circuit) == _restored_view)
        return;
    QGraphicsView* view = _scene->get_view();
    const QWidget* window = view->window();
    Dict& record = circuit->get_or_add_dict("view");
    record.set_double("x", view->verticalScrollBar()->value());
    record.set_double("y", view->horizontalScrollBar()->value());
    record.set_double("scale", view->transform().m11());
    record.set_double("win.w", window->width());
    record.set_double("win.h", window->height());
}

void GuiCircuit::store_layout_and_clear()
{
    // Storing comes first, since clear() frees the items that know the layout.
    store_layout();
    clear();
}

void GuiCircuit::clear()
{
    emit about_to_clear();
    for (GuiNet* item : _nets) {
        // The core net lives on without its item, so its callback is emptied and a later deletion
        // of the net reports to nothing here.
        item->get_net()->set_deletion_callback({});
        item->remove_comments();
        delete item;
    }
    _nets.clear();

    // Oldest first: the scene lists its items in the order they came and
    // takes one off the front of that list at no cost, but one from
    // elsewhere at the cost of the whole list.
    std::vector<GuiNode*> oldest_first;
    oldest_first.reserve(_nodes.size());
    // all_nodes() is not tied to this canvas, so it supplies the order while _nodes decides which
    // nodes are meant.
    for (GuiNode* node : GuiNode::all_nodes())
        if (_nodes.count(node))
            oldest_first.push_back(node);
    for (GuiNode* node : oldest_first)
        _delete_node(node);
    _nodes.clear();

    for (GuiPort* item : _ports) {
        _detach_circuit_port_item(item);
        delete item;
    }
    _ports.clear();

    // An attached box left by an owner still on the canvas is its owner's to
    // free; each free one goes here, once.
    const std::vector<GuiComment*> comments(_comments.begin(), _comments.end());
    // The loop runs over a copy because dropping a box may unregister it and so change _comments.
    // A free box leaves _free_comments before it is deleted, which keeps the next loop from
    // freeing it again; that loop is left with free boxes that were not in _comments.
    for (GuiComment* comment : comments) {
        if (CommentableGuiElement* owner = comment->get_owner()) {
            owner->remove_comment();
            continue;
        }
        if (QGraphicsScene* scene = comment->scene())
            scene->removeItem(comment);
        _free_comments.erase(comment);
        delete comment;
    }
    for (GuiComment* comment : _free_comments) {
        if (QGraphicsScene* scene = comment->scene())
            scene->removeItem(comment);
        delete comment;
    }
    _comments.clear();
    _free_comments.clear();
}

bool GuiCircuit::is_read_only() const
{
    LaidOutCircuit* circuit = _shown_circuit();
    return circuit && circuit->is_read_only();
}

// Locks or unlocks the shown circuit itself and, for a sub-circuit, has the parent do the same for
// its type. A circuit without a parent has no one else to tell.
void GuiCircuit::set_read_only(bool read_only)
{
    LaidOutCircuit* circuit = _shown_circuit();
    if (!circuit)
        return;
    circuit->set_locked(read_only);
    if (LaidOutCircuit* parent = circuit->get_parent_circuit())
        parent->set_locked_for_type(read_only, circuit->get_type());
}

// Visits the nodes, the ports of each node and the circuit's own ports with the stubs. Nets and
// comments are left out, so callers that need them walk those sets themselves.
template <class Action>
void GuiCircuit::_for_each_element(Action action) const
{
    for (GuiNode* node : _nodes) {
        action(node);
        for (GuiPort* item : node->port_items())
            action(item);
    }
    for (GuiPort* item : _ports)
        action(item);
}

// Visits what a group move has to shift besides `except`. Of the comments just the free ones are
// met, and nets are left to the callers. The first test spares the walk through a large circuit
// when nothing else is selected.
template <class Action>
void GuiCircuit::_for_each_moving(const GuiElement* except, Action action) const
{
    if (_nothing_selected_but(except))
        return;
    const auto moving = [except](const GuiElement* item) { return item != except && item->is_selected(); };
    for (GuiNode* node : _nodes) {
        // A selected node carries its ports; the ports of another move alone.
        if (node->is_selected()) {
            if (node != except)
                action(node);
            continue;
        }
        for (GuiPort* item : node->port_items())
            if (moving(item))
                action(item);
    }
    for (GuiPort* item : _ports)
        if (moving(item))
            action(item);
    for (GuiComment* comment : _free_comments)
        if (moving(comment))
            action(comment);
}

// Repaints just the items whose state changes, and tells the host once at the end.
void GuiCircuit::clear_selection()
{
    const auto deselect = [](GuiElement* item) {
        if (item->is_selected()) {
            item->set_selected(false);
            item->update();
        }
    };
    _for_each_element(deselect);
    for (GuiComment* comment : _comments)
        deselect(comment);
    for (GuiNet* net : _nets)
        net->set_selected(false);
    _host.selection_changed();
}

void GuiCircuit::select_all()
{
    const auto select = [](GuiElement* item) {
        item->set_selected(true);
        item->update();
    };
    _for_each_element(select);
    for (GuiComment* comment : _comments)
        select(comment);
    for (GuiNet* net : _nets)
        net->set_selected(true);
    // Enter Sub-Circuit and its kin follow the selection, however it came.
    _host.selection_changed();
}

// An item counts as inside by its position point, not by its outline. The walk deselects and
// collects, and selecting waits until it is over: a free comment can stand in both comment sets,
// and its second visit would otherwise deselect it again.
void GuiCircuit::select_in_rect(const QRectF& rect, bool additive)
{
    std::vector<GuiElement*> inside;
    const auto visit = [&](GuiElement* item) {
        if (!additive && item->is_selected()) {
            item->set_selected(false);
            item->update();
        }
        if (rect.contains(item->get_pos()))
            inside.push_back(item);
    };
    _for_each_element(visit);
    for (GuiComment* comment : _comments)
        visit(comment);
    for (GuiComment* comment : _free_comments)
        visit(comment);
    for (GuiElement* item : inside) {
        item->set_selected(true);
        item->update();
    }
    // A net follows its ports, also in additive mode: it is selected when at least two of them
    // are. A wire between two ports is left out when just one end is selected.
    for (GuiNet* net : _nets)
        net->set_selected(net->selected_port_count() > 1);
}

// Compares the total of selected objects with what `item` accounts for. If `item` alone is
// selected this is 1 against 1 and true; if another object is selected as well it is 2 against 1
// and false. A null `item` asks whether nothing at all is selected. No set is walked, so callers
// can use it as a quick first test.
bool GuiCircuit::_nothing_selected_but(const GuiElement* item)
{
    return SelectableObject::selected_count() == (item && item->is_selected() ? 1 : 0);
}

bool GuiCircuit::has_selection(const GuiElement* ignore) const
{
    // Only a port is passed over as `ignore`: a selected node, net or note
    // counts even when asked about itself.
    if (_nothing_selected_but(dynamic_cast<const GuiPort*>(ignore)))
        return false;
    const auto selected = [](const auto* item) { return item->is_selected(); };
    return std::any_of(_nodes.begin(), _nodes.end(), selected)
           || std::any_of(_ports.begin(), _ports.end(),
                          [ignore](const GuiPort* item) { return item != ignore && item->is_selected(); })
           || std::any_of(_nets.begin(), _nets.end(), selected)
           || std::any_of(_comments.begin(), _comments.end(), selected);
}

// Counts the ports of nodes as well as the circuit's own, whereas has_selection looks through the
// circuit's own ports alone.
int GuiCircuit::selected_port_count() const
{
    const auto selected = [](const GuiPort* item) { return item->is_selected(); };
    auto count = std::count_if(_ports.begin(), _ports.end(), selected);
    for (const GuiNode* node : _nodes)
        count += std::count_if(node->port_items().begin(), node->port_items().end(), selected);
    return static_cast<int>(count);
}

// Starts the drag of the other moving items and of the selected nets from the same press, so that
// drag_selection_to can carry them along later. `pressed` itself is left out, and with nothing
// else selected there is no group to start.
void GuiCircuit::forward_mouse_press(QGraphicsSceneMouseEvent* event, GuiElement* pressed)
{
    if (_nothing_selected_but(pressed))
        return;
    _for_each_moving(pressed, [event](GuiElement* item) { item->begin_drag(event); });
    for (GuiNet* net : _nets)
        if (net->is_selected())
            net->begin_drag(event);
}

void GuiCircuit::drag_selection_to(QPointF mouse_scene_pos, GuiElement* dragged)
{
    if (_nothing_selected_but(dragged))
        return;
    _for_each_moving(dragged, [mouse_scene_pos](GuiElement* item) { item->drag_to(mouse_scene_pos); });
    // The wires between moving items move along, piece by piece; the wire
    // of a port that moved by itself is routed to it last, once its far end
    // stands.
    for (GuiNet* net : _nets)
        if (net->is_selected())
            net->move_with_selection(mouse_scene_pos);
    // A selected node is passed as a whole, so the ports met here are those that moved by
    // themselves.
    _for_each_moving(dragged, [](GuiElement* item) {
        if (auto* port = dynamic_cast<GuiPort*>(item))
            port->update_segment();
    });
}

// Puts a box among those that can be selected and cleared with the rest. It does not enter
// _free_comments, so store_layout() passes it over unless it is there already.
void GuiCircuit::register_comment(GuiComment* comment)
{
    _comments.insert(comment);
}

void GuiCircuit::unregister_comment(GuiComment* comment)
{
    _comments.erase(comment);
}

// The core comment is made first and the item from it; set_pos() then replaces the position that
// place() gave the item.
GuiComment* GuiCircuit::add_comment(QPointF scene_pos)
{
    GuiComment* item = _add_comment_item(_shown_circuit()->add_comment("<Note>\n"));
    item->set_pos(scene_pos);
    emit circuit_changed();
    return item;
}

// The box leaves both sets at once, so a clear() that comes before the deferred deletion does not
// meet it and free it a second time.
void GuiCircuit::_remove_free_comment(GuiComment* comment)
{
    if (QGraphicsScene* scene = comment->scene())
        scene->removeItem(comment);
    _shown_circuit()->remove_comment(comment->get_dict());
    _comments.erase(comment);
    _free_comments.erase(comment);
    // The comment's own handler may be the caller.
    comment->deleteLater();
}

// Empty without a scene or with nothing visible in it, which fit_opened_view and
// _show_from_top_left take as a sign to leave the view alone. Uniting a null rectangle with
// another gives the other, so the origin is not drawn into the extent by the start value.
QRectF GuiCircuit::bounding_rect() const
{
    QRectF extent;
    if (!_scene)
        return extent;
    // The scene's hidden rubber band and lines stand for nothing drawn.
    for (QGraphicsItem* item : _scene->items())
        if (!dynamic_cast<Corner*>(item) && item->isVisible())
            extent |= item->sceneBoundingRect();
    return extent;
}

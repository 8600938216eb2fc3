// The main window's work on the canvas itself: search, the highlight of one
// port, the view memory per circuit and the creation of sub-circuits.

#include "app/MainWindow.h"

#include "Circuit/Net.h"
#include "Components/Component.h"
#include "Error.h"
#include "ParaMap.h"
#include "Support/FileSystemHelpers.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "common/MessageBoxes.h"
#include "document/UndoScope.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"

#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QScrollBar>

#include <exception>

namespace {

// Counted in viewport pixels, as ensureVisible takes it, so the gap around a found item looks the
// same at every zoom.
constexpr int scroll_margin = 50;

}

void MainWindow::find(int kind, const QString& pattern)
{
    // Each search sets the selection only on its own kind of item, so what an earlier search of
    // another kind selected has to go first. An unknown kind therefore ends with nothing selected.
    _app->get_gui_circuit()->clear_selection();
    switch (kind) {
    case 0:
        find_nets(pattern);
        break;
    case 1:
        find_ports(pattern);
        break;
    case 2:
        find_components(pattern);
        break;
    default:
        break;
    }
    // What was found is the selection now, as a click would have made it.
    update_sub_circuit_actions();
}

void MainWindow::find_nets(const QString& pattern)
{
    const std::string wanted = pattern.toStdString();
    _found_nets.clear();
    for (GuiNet* net : _app->get_gui_circuit()->nets()) {
        const bool match = matches_wildcard(wanted, net->get_net()->get_name());
        net->set_selected(match);
        if (!match)
            continue;
        _found_nets.insert(net);
        net->update();
        // With several matches each scroll follows the one before, so the view ends where the last
        // match is in sight.
        _scroll_to(net->bounding_rect());
    }
    if (_found_nets.empty())
        show_scene_message(QStringLiteral("Net not found."));
}

void MainWindow::find_ports(const QString& pattern)
{
    // The old mark goes first because highlight() overwrites _highlight_item, and the earlier
    // rectangle would stay on the canvas with nothing pointing to it.
    remove_highlight();
    _found_ports = _app->get_gui_circuit()->find_ports(pattern.toStdString());
    for (GuiPort* port : _found_ports) {
        port->set_selected(true);
        port->update();
    }
    if (_found_ports.empty()) {
        _current_port = nullptr;
        show_scene_message(QStringLiteral("Port not found."));
        return;
    }
    // The set is ordered by pointer, so "first" says nothing about where the port lies on the
    // canvas. find_next_port() steps through the same order.
    _current_port = *_found_ports.begin();
    highlight(_current_port, QColor(QStringLiteral("green")));
}

void MainWindow::find_components(const QString& pattern)
{
    const std::string wanted = pattern.toStdString();
    bool found = false;
    for (GuiNode* node : _app->get_gui_circuit()->nodes()) {
        const bool match = matches_wildcard(wanted, node->get_component()->name());
        // Set for non-matches too, so a node selected before loses its selection when its name
        // does not fit.
        node->set_selected(match);
        node->update();
        if (!match)
            continue;
        found = true;
        _scroll_to(node->sceneBoundingRect());
    }
    if (!found)
        show_scene_message(QStringLiteral("Component not found."));
}

void MainWindow::find_next(int kind)
{
    if (kind == 1)
        find_next_port();
}

void MainWindow::find_next_port()
{
    remove_highlight();
    GuiPort* next = nullptr;
    // Turns true once the loop has passed the current port. With ports A, B, C and B current, A is
    // skipped, B sets the flag and C is taken; with C current nothing is left and the search wraps
    // to A. Without a current port it starts true, which gives A.
    bool after_current = _current_port == nullptr;
    for (GuiPort* port : _found_ports) {
        port->set_selected(true);
        port->update();
        if (after_current && !next)
            next = port;
        // Has to come after the test above, or the current port would be chosen as its own
        // successor.
        after_current = after_current || port == _current_port;
    }
    if (!next && !_found_ports.empty())
        next = *_found_ports.begin();
    if (!next) {
        show_scene_message(QStringLiteral("Port not found."));
        return;
    }
    _current_port = next;
    highlight(next, QColor(QStringLiteral("green")));
}

void MainWindow::forget_found_items()
{
    // Must happen while the rectangle still exists: clearing a QGraphicsScene deletes its items,
    // and _highlight_item would then point to freed memory.
    remove_highlight();
    _found_nets.clear();
    _found_ports.clear();
    _current_port = nullptr;
}

void MainWindow::highlight(GuiPort* port, const QColor& colour)
{
    const QRectF bounds = port->boundingRect();
    const QPointF place = port->scenePos();
    QColor fill = colour;
    fill.setAlpha(80);
    // The port's local bounds are moved by its scene position and widened by 4 on the left and
    // right and 1 above and below. A port at (100, 50) with bounds (0, 0, 10, 10) gets a rectangle
    // at (96, 49), 18 wide and 12 high.
    _highlight_item = new QGraphicsRectItem(place.x() + bounds.x() - 4, place.y() + bounds.y() - 1,
                                            bounds.width() + 8, bounds.height() + 2);
    _highlight_item->setPen(QPen(colour, 2));
    _highlight_item->setBrush(QBrush(fill, Qt::SolidPattern));
    // The scene owns the rectangle from here on; remove_highlight() takes it back before deleting
    // it.
    _scene->addItem(_highlight_item);
    _highlight_item->setZValue(port->zValue() - 1);
    _scene->get_view()->centerOn(place);
}

void MainWindow::remove_highlight()
{
    if (!_highlight_item)
        return;
    if (QGraphicsScene* scene = _highlight_item->scene())
        scene->removeItem(_highlight_item);
    delete _highlight_item;
    // Makes a repeated call harmless, which the searches rely on when nothing is marked.
    _highlight_item = nullptr;
}

void MainWindow::highlight_port(const QString& path)
{
    if (!_model->is_at_root()) {
        _app->leave_to_root();
        refresh();
        update_circuit_path();
    }
    // Looked up only after the return to the root, since the path is resolved in whichever circuit
    // is shown at that moment.
    if (GuiPort* port = _app->get_gui_circuit()->find_port(path.toStdString()))
        highlight(port, QColor(QStringLiteral("red")));
}

std::vector<std::string> MainWindow::_instance_path(const LaidOutCircuit* circuit)
{
    // The root's own name is left out: a snapshot loaded by undo may name it
    // differently, and there is one root at a time.
    std::vector<std::string> path;
    // Walks upwards and inserts at the front, so the outermost name comes first: an "adder" inside
    // "alu" inside the root gives {"alu", "adder"}. The root gives an empty path, and so does a
    // null circuit.
    for (; circuit && circuit->get_parent_circuit(); circuit = circuit->get_parent_circuit())
        path.insert(path.begin(), circuit->name());
    return path;
}

QRectF MainWindow::_visible_scene_area() const
{
    QGraphicsView* view = _scene->get_view();
    return view->mapToScene(view->viewport()->rect()).boundingRect();
}

void MainWindow::_scroll_to(const QRectF& scene_rect)
{
    _scene->get_view()->ensureVisible(scene_rect, scroll_margin, scroll_margin);
}

void MainWindow::store_view(const LaidOutCircuit* circuit)
{
    _view_rects[_instance_path(circuit)] = _visible_scene_area();
}

void MainWindow::restore_view(const LaidOutCircuit* circuit)
{
    const auto found = _view_rects.find(_instance_path(circuit));
    // A circuit with no stored view keeps the current zoom and scroll position.
    if (found == _view_rects.end())
        return;
    const QRectF& area = found->second;
    QGraphicsView* view = _scene->get_view();
    const QRect viewport = view->viewport()->rect();
    // An empty area would make the scale below divide by zero. Otherwise the scale is viewport
    // size over stored size: 800 pixels for 400 scene units gives 2.
    if (area.isEmpty() || viewport.isEmpty())
        return;
    // The view's own fit keeps a margin inside the viewport: every visit to a
    // level and back would zoom out a little more, and a save after merely
    // looking would write a view the user never chose.
    view->setTransform(QTransform::fromScale(viewport.width() / area.width(), viewport.height() / area.height()));
    // Measured after the new scale is set, because the mapping depends on it. The result is how
    // many pixels the stored corner lies from the viewport's own: (120, -30) means scrolling 120
    // right and 30 up.
    const QPoint corner = view->mapFromScene(area.topLeft());
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + corner.x());
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + corner.y());
}

void MainWindow::make_sub_circuit()
{
    if (!check_editable())
        return;
    try {
        // Declared inside the try block, so a thrown error ends the scope before a message box
        // opens.
        UndoScope scope(*_model, "Make sub-circuit");
        if (scope.is_refused())
            return;
        const QRectF visible = _visible_scene_area();
        const QPointF centre(visible.x() + 0.5 * visible.width(), visible.y() + 0.5 * visible.height());
        _scene->add_component("Circuit", centre, "", ParaMap());
        _app->get_gui_circuit()->store_layout();
    } catch (const Error& error) {
        DisplayAlert("Sub-circuit creation error", error.message);
    } catch (const std::exception& error) {
        DisplayCritical("Sub-circuit creation error", error.what());
    }
}

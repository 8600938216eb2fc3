#include "canvas/GuiCircuit.h"

#include "Circuit/Net.h"
#include "Comment.h"
#include "Error.h"
#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "app/MessageBoxes.h"
#include "canvas/CircuitScene.h"
#include "canvas/Corner.h"
#include "canvas/CommentableGuiElement.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNet.h"
#include "canvas/ZoomRange.h"

#include <QFontMetrics>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

int bounded_int(double value, int low, int high)
{
    if (std::isnan(value))
        return low;
    return static_cast<int>(std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
}

} // namespace

GuiCircuit::GuiCircuit(GuiApp* app) : _app(app) {}

GuiCircuit::~GuiCircuit() = default;

LaidOutCircuit* GuiCircuit::_shown_circuit() const
{
    CoreModel* document = _app->get_core_model();
    return document ? document->get_current_circuit() : nullptr;
}

void GuiCircuit::build()
{
    _create_items();
    restore_layout_reporting_errors();
    if (MainWindow* window = _app->get_main_window())
        window->update_circuit_path();
    emit circuit_changed();
}

void GuiCircuit::restore_layout_reporting_errors()
{
    try {
        _restore_layout();
    } catch (const Error& error) {
        DisplayCritical("Layout restoration error",
                        format_message("There a layout restoration problem,\ncausing the circuit to be ugly.\n"
                                       "The cause for this is given as:\n\n%s\n\nSorry for the inconvenience.",
                                       error.message.c_str()));
    }
}

void GuiCircuit::_create_items()
{
    LaidOutCircuit* circuit = _shown_circuit();
    if (!circuit)
        return;
    for (Net* net : circuit->get_nets())
        _add_net(net);
    _add_free_comments();
}

GuiNet* GuiCircuit::_add_net(Net* net)
{
    auto* item = new GuiNet(net);
    _nets.insert(item);
    // A net the core deletes (an edit, the removal of small nets) takes its
    // drawing with it.
    net->set_deletion_callback([this, item](Net*) {
        _nets.erase(item);
        delete item;
    });
    return item;
}

void GuiCircuit::_add_free_comments()
{
    for (const auto& comment : _shown_circuit()->get_comments())
        _add_comment_item(comment.get());
}

GuiComment* GuiCircuit::_add_comment_item(Comment* comment)
{
    CircuitScene* scene = _app->get_main_window()->get_scene();
    QGraphicsView* view = scene->get_view();
    const QFontMetrics metrics(view ? view->font() : scene->font());
    const QRectF box = metrics.boundingRect(QRect(0, 0, 500, 500), Qt::TextWordWrap,
                                            QString::fromLatin1(comment->text().c_str()));
    auto* item = new GuiComment(comment, nullptr, scene, _app, this, true, true, box);
    scene->addItem(item);
    item->place();
    _free_comments.insert(item);
    _comments.insert(item);
    return item;
}

void GuiCircuit::_restore_layout()
{
    for (GuiComment* comment : _free_comments)
        comment->load_layout();
    _restore_view();
}

void GuiCircuit::_restore_view()
{
    LaidOutCircuit* circuit = _shown_circuit();
    if (!circuit || !circuit->has_dict("view"))
        return;
    Dict& record = circuit->get_dict("view");
    if (record.empty())
        return;
    const double vertical = record.get_double("x");
    const double horizontal = record.get_double("y");
    double scale = record.get_double("scale");
    const double width = record.get_double("win.w");
    const double height = record.get_double("win.h");

    MainWindow* window = _app->get_main_window();
    if (!window)
        return;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window->resize(bounded_int(width, 1, screen.width()), bounded_int(height, 1, screen.height()));
    if (!std::isfinite(scale) || scale <= 0)
        scale = scale > 0 ? max_zoom_scale() : min_zoom_scale();
    scale = std::clamp(scale, min_zoom_scale(), max_zoom_scale());
    QGraphicsView* view = window->get_scene()->get_view();
    view->setTransform(QTransform::fromScale(scale, scale));
    view->verticalScrollBar()->setValue(bounded_int(vertical, INT_MIN, INT_MAX));
    view->horizontalScrollBar()->setValue(bounded_int(horizontal, INT_MIN, INT_MAX));
}

void GuiCircuit::_store_view()
{
    LaidOutCircuit* circuit = _shown_circuit();
    MainWindow* window = _app->get_main_window();
    if (!circuit || !window)
        return;
    QGraphicsView* view = window->get_scene()->get_view();
    Dict& record = circuit->get_or_add_dict("view");
    record.set_double("x", view->verticalScrollBar()->value());
    record.set_double("y", view->horizontalScrollBar()->value());
    record.set_double("scale", view->transform().m11());
    record.set_double("win.w", window->width());
    record.set_double("win.h", window->height());
}

void GuiCircuit::store_layout()
{
    for (GuiComment* comment : _free_comments)
        comment->store_layout();
    _store_view();
}

void GuiCircuit::store_layout_and_clear()
{
    store_layout();
    clear();
}

void GuiCircuit::clear()
{
    for (GuiNet* item : _nets) {
        item->get_net()->set_deletion_callback({});
        delete item;
    }
    _nets.clear();

    // An attached box left by an owner still on the canvas is its owner's to
    // free; each free one goes here, once.
    const std::vector<GuiComment*> comments(_comments.begin(), _comments.end());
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

void GuiCircuit::set_read_only(bool read_only)
{
    LaidOutCircuit* circuit = _shown_circuit();
    if (!circuit)
        return;
    circuit->set_locked(read_only);
    if (LaidOutCircuit* parent = circuit->get_parent_circuit())
        parent->set_locked_for_type(read_only, circuit->get_type());
}

void GuiCircuit::clear_selection()
{
    for (GuiComment* comment : _comments)
        if (comment->is_selected()) {
            comment->set_selected(false);
            comment->update();
        }
    for (GuiNet* net : _nets)
        net->set_selected(false);
    if (MainWindow* window = _app->get_main_window())
        window->update_sub_circuit_actions();
}

void GuiCircuit::select_all()
{
    for (GuiComment* comment : _comments) {
        comment->set_selected(true);
        comment->update();
    }
    for (GuiNet* net : _nets)
        net->set_selected(true);
}

void GuiCircuit::select_in_rect(const QRectF& rect, bool additive)
{
    std::vector<GuiComment*> inside;
    const auto visit = [&](GuiComment* comment) {
        if (!additive && comment->is_selected()) {
            comment->set_selected(false);
            comment->update();
        }
        if (rect.contains(comment->get_pos()))
            inside.push_back(comment);
    };
    for (GuiComment* comment : _comments)
        visit(comment);
    for (GuiComment* comment : _free_comments)
        visit(comment);
    for (GuiComment* comment : inside) {
        comment->set_selected(true);
        comment->update();
    }
    for (GuiNet* net : _nets)
        net->set_selected(net->selected_end_count() > 1);
}

bool GuiCircuit::has_selection(const GuiElement*) const
{
    const auto selected = [](const auto* item) { return item->is_selected(); };
    return std::any_of(_nets.begin(), _nets.end(), selected)
           || std::any_of(_comments.begin(), _comments.end(), selected);
}

void GuiCircuit::forward_mouse_press(QGraphicsSceneMouseEvent* event, GuiElement* pressed)
{
    for (GuiComment* comment : _free_comments)
        if (comment != pressed && comment->is_selected())
            comment->begin_drag(event);
}

void GuiCircuit::drag_selection_to(QPointF mouse_scene_pos, GuiElement* dragged)
{
    for (GuiComment* comment : _free_comments)
        if (comment != dragged && comment->is_selected())
            comment->drag_to(mouse_scene_pos);
}

void GuiCircuit::register_comment(GuiComment* comment)
{
    _comments.insert(comment);
}

void GuiCircuit::unregister_comment(GuiComment* comment)
{
    _comments.erase(comment);
}

GuiComment* GuiCircuit::add_comment(QPointF scene_pos)
{
    GuiComment* item = _add_comment_item(_shown_circuit()->add_comment("<Note>\n"));
    item->set_pos(scene_pos);
    emit circuit_changed();
    return item;
}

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

QRectF GuiCircuit::bounding_rect() const
{
    QRectF extent;
    MainWindow* window = _app->get_main_window();
    if (!window)
        return extent;
    // The scene's hidden rubber band and lines stand for nothing drawn.
    for (QGraphicsItem* item : window->get_scene()->items())
        if (!dynamic_cast<Corner*>(item) && item->isVisible())
            extent |= item->sceneBoundingRect();
    return extent;
}

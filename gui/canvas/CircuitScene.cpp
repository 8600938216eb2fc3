/*
 * Turns mouse, wheel and drop events on the circuit canvas into zooming, selection, connections
 * and new elements. A press records its point and, on empty canvas, its button; moves then stretch
 * a rubber band or pull a connection line, and the release settles whichever was running and tells
 * the host about the selection. begin_connection puts the scene into the connecting state, and the
 * target found by the last move is the one the release connects to. Notes, connections and dropped
 * elements are made inside an undo scope.
 */
#include "canvas/CircuitScene.h"

#include "Error.h"
#include "common/AppSettings.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/MessageBoxes.h"
#include "canvas/CanvasEdit.h"
#include "canvas/ConnectionTarget.h"
#include "canvas/Corner.h"
#include "canvas/GuiCircuit.h"
#include "document/LayoutNumber.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiElement.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiPort.h"
#include "canvas/KeyboardModifiers.h"
#include "common/PopupMenu.h"
#include "canvas/PortConnector.h"
#include "canvas/ZoomRange.h"
#include "ParaMap.h"
#include "Support/FileSystemHelpers.h"
#include "common/ModalDialogs.h"
#include "common/ShellHost.h"
#include "document/UndoScope.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsSceneDragDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItemModel>
#include <QUrl>

#include <QCursor>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>
#include <QStatusBar>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

bool shift_or_control_held()
{
    return current_keyboard_modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
}

QPen line_pen(const QColor& colour, int width, Qt::PenStyle style)
{
    return QPen(QBrush(colour), width, style, Qt::SquareCap, Qt::BevelJoin);
}

// The refusal tint stays as long as the settings say; the settings file is
// the user's, so only a sane number of milliseconds counts.
int flash_duration_ms()
{
    bool ok = false;
    const int ms = AppSettings().text(CircuitScene::flash_setting_key).toInt(&ok);
    // "250" is taken as it is, while "-5", "5000" and "fast" all give the default. The upper limit
    // matters because flash_error sleeps this long.
    return ok && ms >= 0 && ms <= 1000 ? ms : CircuitScene::default_flash_ms;
}

} // namespace

CircuitScene::CircuitScene(ShellHost& host, GuiCircuit& canvas, QStatusBar* status_bar, QObject* parent)
    : QGraphicsScene(parent), _host(host), _status_bar(status_bar), _gui_circuit(&canvas), _background(Qt::white),
      _creator(canvas, this)
{
    // Made once and hidden between drags; the scene owns it after addItem.
    _rubber_band = new QGraphicsRectItem;
    QPen pen = _rubber_band->pen();
    pen.setStyle(Qt::DashLine);
    _rubber_band->setPen(pen);
    // Drawn over every item it passes.
    _rubber_band->setZValue(1e9);
    addItem(_rubber_band);
    _rubber_band->hide();

    // No scene rectangle is set here, so Qt derives it from the bounds of the items added, these
    // four at the extremes included.
    for (QPointF point : {QPointF(-scene_half_width, -scene_half_height), QPointF(scene_half_width, -scene_half_height),
                          QPointF(-scene_half_width, scene_half_height), QPointF(scene_half_width, scene_half_height)}) {
        auto* corner = new Corner;
        corner->setPos(point);
        addItem(corner);
    }
    // Without an index each look-up goes through the items, but no tree has to be kept up to date
    // as they move.
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

CircuitScene::~CircuitScene() = default;

// Works in whole exponents of zoom_base: the current scale is turned back into an exponent, moved
// by the direction, rounded and clamped. A scale left by zoom_to_fit so returns to the regular
// steps. With a base of 1.25, a fitted scale of 1.3 has the exponent 1.18; one step in gives 2.18,
// rounded to 2, which is a scale of 1.5625.
void CircuitScene::_zoom_step(int direction)
{
    if (!_view)
        return;
    double exponent = std::log10(_view->transform().m11()) / std::log10(zoom_base) + direction;
    // A broken scale (negative, not a number) starts again from 1.
    if (std::isnan(exponent))
        exponent = direction;
    exponent = std::clamp(std::round(exponent), double(-max_zoom_exponent), double(max_zoom_exponent));
    const double scale = std::pow(zoom_base, exponent);
    // Set before the transform, because the view reads the anchor while applying it to keep the
    // point under the mouse in place.
    _view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    _view->setTransform(QTransform::fromScale(scale, scale));
    _status_bar->showMessage(QString::asprintf("%5.1f %%", scale * 100));
}

void CircuitScene::zoom_reset()
{
    if (_view)
        _view->setTransform(QTransform());
}

// The resulting scale need not be a step of zoom_base and is not clamped here. A circuit with
// empty bounds leaves the view as it was.
void CircuitScene::zoom_to_fit()
{
    const QRectF rect = _gui_circuit->bounding_rect();
    if (_view && !rect.isEmpty())
        _view->fitInView(rect, Qt::KeepAspectRatio);
}

// repaint draws at once, where update would wait for the event loop. flash_error sleeps right
// after this call, so its tint would otherwise not be seen.
void CircuitScene::_show_background(const QBrush& brush)
{
    setBackgroundBrush(brush);
    if (_view)
        _view->viewport()->repaint();
}

// Blocks the calling thread while the tint shows, so no event is handled on it meanwhile. The
// brush found at the start is put back, which keeps the read-only colour if that was showing.
void CircuitScene::flash_error(const QString& text)
{
    if (!text.isEmpty())
        _status_bar->showMessage(text);
    const QBrush previous = backgroundBrush();
    _show_background(QBrush(QColor(0xFF, 0xE0, 0xE0)));
    QThread::msleep(flash_duration_ms());
    _show_background(previous);
}

void CircuitScene::show_message(const QString& text)
{
    _status_bar->showMessage(text);
}

// The colour is taken at the moment of the call. The constructor starts with white, so a read-only
// circuit is tinted only once this has run.
void CircuitScene::update_background()
{
    _background = QBrush(_gui_circuit->is_read_only() ? QColor(0xE0, 0xF0, 0xFF) : QColor(Qt::white));
    _show_background(_background);
}

// Only records the drag; the line itself is made by the first mouse move. The finder forgets its
// look-ups so that none from an earlier drag are used.
void CircuitScene::begin_connection(QPointF start, QGraphicsObject* source)
{
    _connecting = true;
    _connection_start = start;
    _connection_source = source;
    _connection_finder.forget();
}

// Deleting a line also takes it out of the scene, and the null pointers make
// _place_connection_line create new ones for the next drag. Without a drag both are null already,
// and deleting null does nothing.
void CircuitScene::end_connection()
{
    _connecting = false;
    _connection_start = QPointF(0, 0);
    for (QGraphicsLineItem** line : {&_connection_line, &_connection_shadow}) {
        delete *line;
        *line = nullptr;
    }
    _connection_source = nullptr;
    _forget_connection_target();
    _connection_finder.forget();
}

// The highlight is taken off only while the guard still holds the item and the item is in this
// scene; one removed during the drag is just let go. Both pointers name the same object, so they
// are cleared together.
void CircuitScene::_forget_connection_target()
{
    if (_connection_target && _target_guard && _target_guard->scene() == this)
        _connection_target->set_connect_highlight(false);
    _connection_target = nullptr;
    _target_guard = nullptr;
}

// Stores the two ends only; the line appears with the next update_comment_link.
void CircuitScene::set_comment_link(GuiElement* element, GuiComment* comment)
{
    _comment_link_element = element;
    _comment_link_comment = comment;
}

// Does nothing until both ends are set. The first call makes the line and later ones move it, with
// its ends rounded to whole units.
void CircuitScene::update_comment_link()
{
    if (!_comment_link_element || !_comment_link_comment)
        return;
    const QPointF from = _comment_link_element->get_pos();
    const QPointF to = _comment_link_comment->get_pos();
    const QLineF line(std::round(from.x()), std::round(from.y()), std::round(to.x()), std::round(to.y()));
    if (_comment_link_line) {
        _comment_link_line->setLine(line);
        return;
    }
    _comment_link_line = addLine(line, line_pen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DashDotLine));
    // Below the default of 0, so the line passes under ordinary items.
    _comment_link_line->setZValue(-20);
}

void CircuitScene::hide_comment_link()
{
    _comment_link_element = nullptr;
    _comment_link_comment = nullptr;
    delete _comment_link_line;
    _comment_link_line = nullptr;
}

// Goes from the screen to the viewport and from there to the scene. Without a view it gives the
// origin, and add_note_at_cursor then puts its note there.
QPointF CircuitScene::cursor_scene_point() const
{
    if (!_view)
        return QPointF();
    return _view->mapToScene(_view->viewport()->mapFromGlobal(QCursor::pos()));
}

// Gives null when the edit is refused or fails before the note is made, so a caller has to test
// the result.
GuiComment* CircuitScene::add_note_at(QPointF point)
{
    GuiComment* note = nullptr;
    run_canvas_edit(_host, _gui_circuit->document(), "Add circuit comment",
                    [&] { note = _gui_circuit->add_comment(point); });
    return note;
}

void CircuitScene::add_note_at_cursor()
{
    add_note_at(cursor_scene_point());
}

// Accepts a drag whatever it carries; dropEvent sorts out what can be used. The base class is not
// called, so the scene answers instead of the items under the pointer.
void CircuitScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    event->accept();
}

void CircuitScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    dragEnterEvent(event);
}

void CircuitScene::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    event->acceptProposedAction();
    // Files go ahead without the editable check, since opening one does not change this circuit.
    // _drop_files asks the host only when a file is to be added.
    if (data->hasUrls())
        _drop_files(data->urls(), event->scenePos());
    else if (_host.check_editable())
        _drop_palette_item(data, event->scenePos());
}

void CircuitScene::_drop_files(const QList<QUrl>& urls, QPointF point)
{
    // Only the first file counts. A URL that is not local gives an empty path, which matches
    // neither ending.
    QString path = urls.front().toLocalFile();
    if (path.endsWith(QStringLiteral(".tv"))) {
        _host.open_dropped_test_sequence(path);
        return;
    }
    if (!path.endsWith(QStringLiteral(".ctc")))
        return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Add or Open?"),
                    QStringLiteral("Should be dropped file be opened as a new file or added to the ciruit?"));
    QAbstractButton* open = box.addButton(QStringLiteral("Open as New"), QMessageBox::AcceptRole);
    QAbstractButton* add = box.addButton(QStringLiteral("Add to Circuit"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    run_modal_dialog(box);
    // Cancel matches neither button, so nothing happens.
    if (box.clickedButton() == open)
        _host.open_circuit(path);
    else if (box.clickedButton() == add && _host.check_editable())
        add_file_to_circuit(path, point);
}

void CircuitScene::add_file_to_circuit(const QString& path, QPointF point)
{
    run_canvas_edit(_host, _gui_circuit->document(), "Add to circuit", [&] {
        const QString base = _host.require_saved_circuit_path();
        // The new element's type is a path relative to the circuit's own file, so without a saved
        // path nothing is added.
        if (!base.isEmpty())
            add_circuit_file(path, base, point);
    });
}

// Opens no undo scope itself; add_file_to_circuit calls it inside one. An Error of the creation is
// shown here and turned into null, so it does not reach the handler of run_canvas_edit.
GuiNode* CircuitScene::add_circuit_file(const QString& path, const QString& circuit_file, QPointF point)
{
    // Both made absolute and clean, so that the type names the file the same
    // way however it was reached.
    const auto clean = [](const QString& file) { return QDir::cleanPath(QFileInfo(file).absoluteFilePath()); };
    // For "/work/lib/../parts/adder.ctc" dropped on "/work/main.ctc", relative_path gets
    // "/work/parts/adder.ctc" and the folder "/work".
    const std::string type = relative_path(clean(path).toUtf8().toStdString(),
                                           clean(QFileInfo(circuit_file).absolutePath()).toUtf8().toStdString());
    try {
        return _creator.add_component(type, point, std::string(), ParaMap());
    } catch (const Error& error) {
        DisplayCritical("Element creation error", error.message);
        return nullptr;
    }
}

void CircuitScene::_drop_palette_item(const QMimeData* data, QPointF point)
{
    // The drag carries item-model data, which a scratch model can decode; the dropped entry lands
    // in its first cell. Data it cannot decode leaves that cell null.
    QStandardItemModel scratch;
    scratch.dropMimeData(data, Qt::CopyAction, 0, 0, QModelIndex());
    QStandardItem* item = scratch.item(0, 0);
    if (!item)
        return;
    const std::string text = item->text().toUtf8().toStdString();
    const QStringList words = item->text().split(QLatin1Char(' '));
    // "Input Pin" is two known words and makes a port, while "Input" alone is taken as a component
    // type.
    const bool port_kind = text == "NetStub" ||
                           (words.size() == 2 &&
                            QStringList{"Input", "Output", "Inout"}.contains(words[0]) &&
                            QStringList{"Pin", "Port"}.contains(words[1]));
    const bool comment_kind = text == "Note" || text == "Label" || text == "Box";
    try {
        {
            // The inner braces end the edit before store_layout runs. Both stay inside the try, so
            // an error from either is shown.
            UndoScope scope(_gui_circuit->document(),
                            port_kind ? "Add port" : comment_kind ? "Add comment" : "Add component");
            if (scope.is_refused())
                return;
            if (port_kind)
                _creator.add_port_or_stub(text, point, 0);
            else if (comment_kind)
                _creator.add_comment_of_kind(text, point);
            else
                _creator.add_component(text, point, std::string(), ParaMap());
        }
        _gui_circuit->store_layout();
    } catch (const Error& error) {
        DisplayCritical("Element creation error", error.message);
    } catch (const std::exception& error) {
        DisplayCritical("Element creation error", error.what());
    }
}

void CircuitScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    _press_pos = event->scenePos();
    _background_menu_shown = false;
    // A press on an item leaves _pressed_button unset, so dragging an item starts no rubber band.
    // _press_pos is recorded either way.
    if (itemAt(_press_pos, QTransform())) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    _pressed_button = event->button();
    event->accept();
    // As anywhere else, a press beside the item that has the keyboard takes
    // it away; an in-place edit ends so.
    setFocusItem(nullptr, Qt::MouseFocusReason);
    if (event->button() == Qt::RightButton) {
        // The same click can also bring a context-menu event; the flag lets contextMenuEvent
        // swallow it, so that no second menu follows.
        _background_menu_shown = true;
        _show_background_menu(event->screenPos());
    }
}

void CircuitScene::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    // The flag counts for one event. A context-menu event without such a press, as from the
    // keyboard, goes on to the items.
    if (_background_menu_shown) {
        _background_menu_shown = false;
        event->accept();
        return;
    }
    QGraphicsScene::contextMenuEvent(event);
}

// An imported circuit lands where the menu was asked for, as a dropped one
// does.
void CircuitScene::_show_background_menu(const QPoint& screen_point)
{
    const bool editable = _host.is_editable();
    const bool below_root = _gui_circuit->document().get_current_circuit()->get_parent_circuit() != nullptr;
    // Copied, because a later press changes _press_pos. The note action asks for the cursor's
    // place when it runs instead.
    const QPointF point = _press_pos;
    PopupMenu menu({{"Make Sub-Circuit", [this] { _host.make_sub_circuit(); }, editable},
                    {"Leave Sub-Circuit", [this] { _host.leave_sub_circuit(); }, below_root},
                    {},
                    {"Import Circuit from File...", [this, point] { _host.import_circuit_from_file(point); }, editable},
                    {},
                    {"Add note", [this] { add_note_at_cursor(); }, editable}},
                   QString());
    menu.run(screen_point);
}

void CircuitScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    const QPointF point = event->scenePos();
    // The old target loses its highlight before a new one is looked up, so at most one is marked.
    _forget_connection_target();
    if (_connecting)
        _follow_connection(point);
    // The band starts with the first move and not with the press, so a click without movement
    // never selects by rectangle.
    if (_pressed_button == Qt::LeftButton && !_rubber_band_active) {
        _rubber_band_active = true;
        _rubber_band->setRect(QRectF(_press_pos, QSizeF(0, 0)));
        _rubber_band->show();
    }
    if (_rubber_band_active)
        _select_in_rubber_band(point);
    QGraphicsScene::mouseMoveEvent(event);
}

// Uses the target left by the last move and makes no look-up of its own. The guard counts only
// while its item is still in this scene, and a source that is no GuiPort connects nothing.
void CircuitScene::_connect()
{
    auto* source = dynamic_cast<GuiPort*>(_connection_source.data());
    QGraphicsObject* target = _target_guard && _target_guard->scene() == this ? _target_guard.data() : nullptr;
    auto* target_port = dynamic_cast<GuiPort*>(target);
    auto* target_segment = dynamic_cast<GuiNetSegment*>(target);
    // Released on its source or on empty canvas, the drag connects nothing.
    if (!source || source == target_port || (!target_port && !target_segment))
        return;
    run_canvas_edit(_host, _gui_circuit->document(), "Connect port", [&] {
        PortConnector connector(*_gui_circuit);
        if (target_port)
            connector.connect_to_port(source, target_port);
        else if (target_segment)
            connector.connect_to_wire(source, target_segment);
        // Reached only when the connector threw nothing, and sent while the undo scope is still
        // open.
        emit _gui_circuit->circuit_changed();
    });
}

// The lines are hidden while the item under the mouse is looked up, so that
// they are never the target themselves; they are made before the first
// look-up, so that the items stay the same for the whole drag.
void CircuitScene::_follow_connection(QPointF point)
{
    _place_connection_line(point);
    for (QGraphicsLineItem* line : {_connection_line, _connection_shadow})
        line->hide();
    QGraphicsItem* item = _connection_finder.item_at(point);
    QGraphicsObject* object = item ? item->toGraphicsObject() : nullptr;
    // Other items leave both target pointers null, as mouseMoveEvent cleared them just before.
    if (auto* target = dynamic_cast<ConnectionTarget*>(object)) {
        _connection_target = target;
        _target_guard = object;
        target->set_connect_highlight(true);
    }
    for (QGraphicsLineItem* line : {_connection_line, _connection_shadow})
        line->show();
}

// Coordinates are cut to whole units, and the shadow lies one unit right and down: a start of
// (10.7, 20.2) puts the line at (10, 20) and the shadow at (11, 21).
void CircuitScene::_place_connection_line(QPointF point)
{
    const int sx = int(_connection_start.x());
    const int sy = int(_connection_start.y());
    const int px = int(point.x());
    const int py = int(point.y());
    if (!_connection_line) {
        const qreal z = _connection_source ? _connection_source->zValue() - 1 : -1;
        // Added before the line, because with equal z values the later item is drawn on top.
        _connection_shadow =
            addLine(sx + 1, sy + 1, px + 1, py + 1, line_pen(QColor(0x80, 0x40, 0x40), 2, Qt::DashLine));
        _connection_line = addLine(sx, sy, px, py, line_pen(QColor(0xFF, 0x80, 0x80), 2, Qt::DashLine));
        _connection_shadow->setZValue(z);
        _connection_line->setZValue(z);
    } else {
        _connection_shadow->setLine(sx + 1, sy + 1, px + 1, py + 1);
        _connection_line->setLine(sx, sy, px, py);
    }
}

void CircuitScene::_select_in_rubber_band(QPointF point)
{
    // Normalizing allows a drag in any direction: a press at (100, 80) and a point at (40, 20)
    // give a rectangle from (40, 20), 60 wide and 60 high.
    const QRectF rect = QRectF(_press_pos, point).normalized();
    _rubber_band->setRect(rect);
    _gui_circuit->select_in_rect(rect, shift_or_control_held());
}

void CircuitScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    const QPointF point = event->scenePos();
    if (_connecting) {
        // Errors are caught here so that end_connection still runs; otherwise the scene would stay
        // in the connecting state with its lines showing.
        try {
            _connect();
        } catch (const Error& error) {
            DisplayError("Internal error", "Unhandled internal error: '%s'", error.message.c_str());
        } catch (const std::exception& error) {
            DisplayError("Internal error", "Unhandled internal error: '%s'", error.what());
        }
        end_connection();
    }
    if (_rubber_band_active) {
        _rubber_band->hide();
        _rubber_band_active = false;
        // Selects once more with the release point, which may lie beyond the last move.
        _select_in_rubber_band(point);
    } else if (_pressed_button == Qt::LeftButton && !itemAt(point, QTransform()) &&
               QLineF(point, _press_pos).length() < click_tolerance && !shift_or_control_held()) {
        // Reached by a left click on empty canvas that started no band. Shift or Control keeps the
        // selection, as it does for someone adding to it.
        _gui_circuit->clear_selection();
    }
    _pressed_button = Qt::NoButton;
    QGraphicsScene::mouseReleaseEvent(event);
    // Clicks and the rubber band have settled the selection by now.
    _host.selection_changed();
}

void CircuitScene::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    // Without Control the wheel belongs to the view, which scrolls; no item
    // sees it.
    if (!(current_keyboard_modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    if (event->delta() > 0)
        zoom_in();
    else
        zoom_out();
    // Accepted, so that the view does not scroll as well.
    event->accept();
}

/*
 * Turns mouse input on a comment's canvas item into moves, resizes, selection clicks and text
 * edits, and carries its position, box and style to and from a record. `zone` classifies a point
 * against the box and the text; the press stores that code, the move handler opens one edit
 * according to it, and the release closes the edit. `_drag_mode` tells whether such an edit is
 * open, and `_drag_refused` keeps a refused one from being asked for again. Text editing goes
 * through a separate editor item, whose signals lead back to `text_entered` or `edit_aborted`, and
 * both end in `edit_cleanup`.
 */
#include "canvas/GuiComment.h"

#include "Comment.h"
#include "Error.h"
#include "document/CoreModel.h"
#include "canvas/CanvasEdit.h"
#include "canvas/CircuitScene.h"
#include "canvas/CommentableGuiElement.h"
#include "canvas/EditTextItem.h"
#include "canvas/GuiCircuit.h"
#include "common/ShellHost.h"
#include "document/LayoutNumber.h"

#include <QFontMetrics>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Further than this from the press, the mouse moves or resizes the box.
constexpr double drag_distance = 5.0;
// Coordinates and sizes read from a record stay where the canvas can draw them.
constexpr double coordinate_limit = 1e6;

// NaN needs its own branch, because `std::clamp` would hand it back unchanged. Infinities are
// brought to the nearer limit.
double bounded(double value, double low, double high)
{
    if (std::isnan(value))
        return low;
    return std::clamp(value, low, high);
}

// The limits are applied before the cast, since converting a double outside the range of int is
// undefined. The fraction is cut off: 12.9 becomes 12.
int bounded_int(double value, int low, int high)
{
    return static_cast<int>(bounded(value, low, high));
}

QRgb colour_value(double value)
{
    return static_cast<QRgb>(bounded(value, 0, 0xFFFFFFFFu));
}

// Relies on the corner and edge codes running from 1 to 8 without a gap. A code that carries the
// text flag is at least 16 and fails the test, so pressing text that lies on an edge moves the box
// instead of resizing it.
bool is_corner_or_edge(int zone)
{
    return zone >= GuiComment::top_left && zone <= GuiComment::left;
}

} // namespace

GuiComment::GuiComment(Comment* comment, CommentableGuiElement* owner, CircuitScene* scene, GuiCircuit* gui_circuit,
                       bool border, bool paint_bg, const QRectF& box)
    : GuiElement(gui_circuit), _comment(comment), _owner(owner), _scene(scene), _core_model(&gui_circuit->document()),
      _border(border), _paint_bg(paint_bg), _box(box)
{
    setFlag(QGraphicsItem::ItemIsMovable);
    setAcceptHoverEvents(true);
    // The box was set directly rather than through `_set_box`, so the stacking value is worked out
    // here.
    _update_z();
}

// `_editor` is a QPointer, so it is null if no editor is open or if the editor has already been
// destroyed, and deleting null does nothing.
GuiComment::~GuiComment()
{
    delete _editor;
}

// Gives the centre of the visible area in scene coordinates, whereas `set_pos` places the item's
// origin. The box counts only when its border or background is shown.
QPointF GuiComment::get_pos() const
{
    const QRectF area = _border || _paint_bg ? _box : text_rect();
    return mapToScene(area.center());
}

// The offset is renewed with the position so that `place` can restore it later. With the owner at
// (100, 50), a position of (60, -20) gives the offset (-40, -70).
void GuiComment::set_pos(QPointF pos)
{
    _offset = _owner ? pos - _owner->get_pos() : pos;
    setPos(pos);
    update();
}

void GuiComment::place()
{
    setPos(_owner ? _owner->get_pos() + _offset : _offset);
}

void GuiComment::set_offset(QPointF offset)
{
    _offset = offset;
    place();
}

void GuiComment::store_layout(Dict* record)
{
    Dict& layout = record ? *record : _comment->get_or_add_dict("layout");
    layout.set_double("x", stored_coordinate(_offset.x()));
    layout.set_double("y", stored_coordinate(_offset.y()));
    layout.set_bool("border", _border);
    layout.set_double("border_thick", _border_thick);
    layout.set_double("border_style", _border_style);
    // `rgb` stores the colour as opaque, while the background is written with `rgba` and keeps its
    // alpha. A double holds any 32-bit value exactly.
    layout.set_double("border_colour", _border_colour.rgb());
    layout.set_double("text_colour", _text_colour.rgb());
    layout.set_double("background_colour", _background_colour.rgba());
    layout.set_double("rect.x", _box.x());
    layout.set_double("rect.y", _box.y());
    layout.set_double("rect.w", _box.width());
    layout.set_double("rect.h", _box.height());
    layout.set_double("font_size", _font_size);
    layout.set_bool("paint_bg", _paint_bg);
}

void GuiComment::load_layout(Dict* record)
{
    if (!record && !_comment->has_dict("layout"))
        return;
    Dict& layout = record ? *record : _comment->get_dict("layout");
    const auto coordinate = [&layout](const char* key) {
        return static_cast<double>(static_cast<float>(bounded(layout.get_double(key), -coordinate_limit,
                                                              coordinate_limit)));
    };
    // Both coordinates are read before anything is changed, and the four box values before
    // `_set_box` runs. A record that throws on one of them therefore leaves the item as it was.
    const QPointF offset(coordinate("x"), coordinate("y"));
    if (layout.has_double("rect.x")) {
        // Box values are cut to whole numbers, and a negative width or height becomes 0.
        const auto whole = [&layout](const char* key, double low) {
            return static_cast<double>(bounded_int(layout.get_double(key), low, coordinate_limit));
        };
        _set_box(QRectF(whole("rect.x", -coordinate_limit), whole("rect.y", -coordinate_limit),
                        whole("rect.w", 0), whole("rect.h", 0)));
    }
    _offset = offset;
    // From here on each key is optional, and a missing one keeps the current value.
    if (layout.has_bool("border"))
        _border = layout.get_bool("border");
    if (layout.has_double("border_thick"))
        _border_thick = bounded_int(layout.get_double("border_thick"), 1, 20);
    if (layout.has_double("border_style")) {
        // The upper limit is one past the last valid style, so that too large a number is
        // recognised instead of passing as DashDotDotLine: 9 is limited to 6 and becomes
        // SolidLine. A negative number is limited to 0 and becomes SolidLine too.
        const int style = bounded_int(layout.get_double("border_style"), 0, Qt::DashDotDotLine + 1);
        _border_style = style >= Qt::SolidLine && style <= Qt::DashDotDotLine ? style : Qt::SolidLine;
    }
    if (layout.has_double("border_colour"))
        _border_colour.setRgb(colour_value(layout.get_double("border_colour")));
    if (layout.has_double("text_colour"))
        _text_colour.setRgb(colour_value(layout.get_double("text_colour")));
    if (layout.has_double("background_colour"))
        _background_colour.setRgba(colour_value(layout.get_double("background_colour")));
    if (layout.has_double("font_size")) {
        // The font size changes `text_rect` and with it `boundingRect`, so the scene must be told
        // beforehand.
        prepareGeometryChange();
        _font_size = bounded_int(layout.get_double("font_size"), 1, 200);
    }
    if (layout.has_bool("paint_bg"))
        _paint_bg = layout.get_bool("paint_bg");
    place();
    update();
}

// Drops the last byte whatever it is, so stored text must end with the line feed that
// `text_entered` appends: "Hi\n" shows as "Hi". Empty text is handled first, because `size() - 1`
// would wrap around.
QString GuiComment::display_text() const
{
    const std::string& text = _comment->text();
    if (text.empty())
        return QString();
    return QString::fromUtf8(text.data(), static_cast<int>(text.size() - 1));
}

QFont GuiComment::_font() const
{
    QFont font = scene()->font();
    font.setPixelSize(_font_size);
    return font;
}

QRectF GuiComment::text_rect() const
{
    // Without a scene there is no font to measure with, so a default area stands in and is not
    // cached.
    if (!scene())
        return QRectF(-3, 0, 203, 20);
    // The cached size starts at 0 and the font size at 12, so the first call measures. Comparing
    // the text itself also catches changes made directly in the core comment.
    if (_measured_font_size != _font_size || _measured_text != _comment->text()) {
        const QRect text = QFontMetrics(_font()).boundingRect(QRect(0, 0, 200, 20), Qt::AlignLeft, display_text());
        // The margin is added on the left only: text from 0 to 50 gives a rectangle from -3 to 50.
        _measured_rect = QRectF(text.left() - _margin, text.top(), text.width() + _margin, text.height());
        _measured_text = _comment->text();
        _measured_font_size = _font_size;
    }
    return _measured_rect;
}

// Works in item coordinates with a band of `_grip` units on both sides of each edge. In a box from
// (0, 0) to (100, 50), the point (2, 3) gives `top_left`, (50, 2) gives `top` and (50, 25) gives
// `none`; if text also lies at (50, 2), the code is 2 + 16 = 18.
int GuiComment::zone(QPointF p) const
{
    const double g = _grip;
    const bool near_left = std::abs(p.x() - _box.left()) <= g;
    const bool near_right = std::abs(p.x() - _box.right()) <= g;
    const bool near_top = std::abs(p.y() - _box.top()) <= g;
    const bool near_bottom = std::abs(p.y() - _box.bottom()) <= g;
    const bool inside_x = p.x() >= _box.left() + g && p.x() <= _box.right() - g;
    const bool inside_y = p.y() >= _box.top() + g && p.y() <= _box.bottom() - g;

    int code = none;
    // Corners are tested first, since a point exactly `_grip` from a side counts both as near it
    // and as inside. The near tests measure only the distance to an edge's line, so the edges need
    // the inside tests as well.
    if (near_left && near_top)
        code = top_left;
    else if (near_right && near_top)
        code = top_right;
    else if (near_right && near_bottom)
        code = bottom_right;
    else if (near_left && near_bottom)
        code = bottom_left;
    else if (near_top && inside_x)
        code = top;
    else if (near_bottom && inside_x)
        code = bottom;
    else if (near_right && inside_y)
        code = right;
    else if (near_left && inside_y)
        code = left;
    if (text_rect().contains(p))
        code += text_flag;
    return code;
}

// The box is widened by the grip because `zone` accepts points that far outside it, and the scene
// would not deliver mouse events there otherwise.
QRectF GuiComment::boundingRect() const
{
    return text_rect().united(_box.adjusted(-_grip, -_grip, _grip, _grip));
}

// Selection takes precedence over hovering and an open menu.
const QColor& GuiComment::_highlight_or(const QColor& colour) const
{
    if (is_selected())
        return _selected_colour;
    if (_hovered || is_menu_open())
        return _hover_colour;
    return colour;
}

void GuiComment::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (_paint_bg)
        painter->fillRect(_box, QBrush(_background_colour));
    if (_border) {
        painter->setPen(QPen(_highlight_or(_border_colour), _border_thick, static_cast<Qt::PenStyle>(_border_style)));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(_box);
    }
    painter->setFont(_font());
    painter->setPen(_highlight_or(_text_colour));
    // The shift by `_margin` undoes the one in `text_rect`, so the text is drawn where it was
    // measured.
    painter->drawText(text_rect().adjusted(_margin, 0, 0, 0), Qt::AlignLeft, display_text());
}

void GuiComment::_set_box(const QRectF& box)
{
    // Must come before `_box` changes, because the scene's index relies on the old bounding
    // rectangle until then.
    prepareGeometryChange();
    _box = box;
    _update_z();
}

// The larger the box, the lower it lies, so a small comment on top of a big one stays within
// reach. An area of 100 by 100 gives -10 - 5 * 4 = -30, and an area of 1 or less gives -10.
void GuiComment::_update_z()
{
    // A box of no area still needs a finite place in the stack.
    setZValue(-10 - 5 * std::log10(std::max(std::abs(_box.width() * _box.height()), 1.0)));
}

bool GuiComment::_is_editable() const
{
    return host().is_editable();
}

// The empty inside of a box drags it only when the background is painted.
bool GuiComment::_moves_from(int zone) const
{
    return (zone & text_flag) || (zone == none && _paint_bg);
}

void GuiComment::_set_cursor_by_zone(int zone)
{
    // Tested before the switch, since a combined code such as 18 matches none of its cases.
    if (zone & text_flag) {
        setCursor(Qt::PointingHandCursor);
        return;
    }
    switch (zone) {
    case left:
    case right:
        setCursor(Qt::SizeHorCursor);
        break;
    case top:
    case bottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case top_left:
    case bottom_right:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case top_right:
    case bottom_left:
        setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        setCursor(Qt::OpenHandCursor);
    }
}

void GuiComment::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    _set_cursor_by_zone(zone(event->pos()));
    _hovered = true;
    update();
}

void GuiComment::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    const int code = zone(event->pos());
    _set_cursor_by_zone(code);
    // Without a background, the highlight follows the text and the edges only; a painted box keeps
    // it from entering to leaving.
    if (!_paint_bg) {
        _hovered = code != none;
        update();
    }
}

void GuiComment::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    _hovered = false;
    update();
}

void GuiComment::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    begin_drag(event);
    forward_mouse_press(event);
    _press_pos = event->scenePos();
    // The zone stays `none` for other buttons and in a read-only circuit.
    _press_zone = none;
    _drag_refused = false;
    if (event->button() == Qt::LeftButton && _is_editable()) {
        _press_zone = zone(event->pos());
        if (_moves_from(_press_zone))
            setCursor(Qt::ClosedHandCursor);
    }
    GuiElement::mousePressEvent(event);
}

// A refusal by the host, a failed `begin_edit` and a thrown Error all end the same way:
// `_drag_refused` stops further attempts on every mouse move, and the caller leaves `_drag_mode`
// alone.
bool GuiComment::_begin_drag_edit(const char* action_name)
{
    bool begun = false;
    try {
        begun = host().check_editable() && _core_model->begin_edit(action_name);
    } catch (const Error& error) {
        show_canvas_edit_error(action_name, error.message);
    }
    _drag_refused = !begun;
    return begun;
}

void GuiComment::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    const double distance = QLineF(_press_pos, event->scenePos()).length();
    if (_is_editable() && left_button_pressed() && !_drag_refused) {
        // The check of `_drag_mode` makes the edit open only once per drag. Moving and resizing
        // exclude each other, as no zone code passes both `_moves_from` and `is_corner_or_edge`.
        if (_moves_from(_press_zone) && distance > drag_distance && _drag_mode != moving
            && _begin_drag_edit("Move Comment")) {
            _drag_mode = moving;
            if (_owner && _scene)
                _scene->set_comment_link(_owner, this);
        }
        if (_drag_mode == moving) {
            GuiElement::mouseMoveEvent(event);
            // Read back after the base class has handled the move, so that the offset follows the
            // item's new position.
            _offset = _owner ? pos() - _owner->get_pos() : pos();
            if (_owner && _scene)
                _scene->update_comment_link();
        }
        if (is_corner_or_edge(_press_zone) && distance > drag_distance && _drag_mode != resizing
            && _begin_drag_edit("Resize Comment Box"))
            _drag_mode = resizing;
        if (_drag_mode == resizing)
            _resize_to(event->pos());
    }
    // An unselected comment is dragged without the current selection, which is cleared before
    // `forward_drag`.
    if (!is_selected() && gui_circuit()->has_selection())
        gui_circuit()->clear_selection();
    // The rest of the selection moves only inside this item's move edit.
    if (_drag_mode == moving)
        forward_drag(event->scenePos());
    update_drag_state(event);
}

// The item's origin stays put and only the box edges follow the mouse; a corner passes two of the
// four tests. A dragged edge stops `_grip` short of the opposite one: with the right edge at 100,
// dragging the left one to 120 leaves it at 96.
void GuiComment::_resize_to(QPointF p)
{
    const double g = _grip;
    QRectF box = _box;
    if (_press_zone == top_left || _press_zone == bottom_left || _press_zone == left)
        box.setLeft(std::min(p.x(), box.right() - g));
    if (_press_zone == top_right || _press_zone == right || _press_zone == bottom_right)
        box.setRight(std::max(p.x(), box.left() + g));
    if (_press_zone == top_left || _press_zone == top || _press_zone == top_right)
        box.setTop(std::min(p.y(), box.bottom() - g));
    if (_press_zone == bottom_right || _press_zone == bottom || _press_zone == bottom_left)
        box.setBottom(std::max(p.y(), box.top() + g));
    _set_box(box);
    update();
}

void GuiComment::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (_is_editable()) {
        const double distance = QLineF(_press_pos, event->scenePos()).length();
        // A click on the inside of an unpainted box does not select it.
        if (distance < drag_distance && left_button_pressed() && (_press_zone != none || _paint_bg)) {
            if (!is_selected() && !shift_held() && !control_held())
                gui_circuit()->clear_selection();
            toggle_selected();
            update();
        }
        // Closes the edit that `_begin_drag_edit` opened, so it must run before `_drag_mode` is
        // reset.
        if (_drag_mode != not_dragging) {
            _core_model->end_edit("GuiComment mouseRelease Event");
            emit gui_circuit()->layout_changed();
        }
        _drag_mode = not_dragging;
        if (_owner && _scene)
            _scene->hide_comment_link();
        setCursor(Qt::PointingHandCursor);
        GuiElement::mouseReleaseEvent(event);
    }
    // Reset outside the editable branch, so that the drag state also ends in a read-only circuit.
    _drag_refused = false;
    end_drag();
}

void GuiComment::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*)
{
    if (!_is_editable()) {
        if (_scene)
            _scene->flash_error(QStringLiteral("Circuit is read-only"));
        return;
    }
    if (!host().check_editable())
        return;
    start_edit();
}

void GuiComment::start_edit()
{
    // A second request while an editor is open is ignored.
    if (_editor)
        return;
    _editor = new EditTextItem(display_text(), mapToScene(text_rect().topLeft()) + QPointF(-4, -4));
    scene()->addItem(_editor);
    connect(_editor, &EditTextItem::text_entered, this, &GuiComment::text_entered);
    connect(_editor, &EditTextItem::edit_aborted, this, &GuiComment::edit_aborted);
    _editor->setFocus();
    // Kept for `edit_cleanup`, which puts this cursor back.
    _saved_cursor = cursor();
    setCursor(Qt::IBeamCursor);
    _editor->setZValue(zValue() + 1);
}

void GuiComment::text_entered(const QString& text, EditTextItem* editor)
{
    run_canvas_edit(host(), document(), "Edit text", [this, &text] {
        // The text decides the item's extent, so the scene is told before `set_text`.
        before_text_change();
        _comment->set_text(text.toUtf8().toStdString() + "\n");
        emit gui_circuit()->circuit_changed();
    });
    edit_cleanup(editor);
}

void GuiComment::edit_aborted(EditTextItem* editor)
{
    edit_cleanup(editor);
}

void GuiComment::edit_cleanup(EditTextItem* editor)
{
    setCursor(_saved_cursor);
    // Disconnected first, so that nothing the editor emits while being taken out reaches this
    // comment again.
    editor->disconnect(this);
    if (editor->scene())
        editor->scene()->removeItem(editor);
    // The editor's own signal is usually still running here, so its deletion has to wait.
    // `_editor` is cleared at once, which lets `start_edit` open a new one.
    editor->deleteLater();
    _editor = nullptr;
    set_selected(false);
    update();
}

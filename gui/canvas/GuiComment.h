#pragma once

#include "canvas/GuiElement.h"

#include <QColor>
#include <QCursor>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>

#include <string>

class CircuitScene;
class CommentableGuiElement;
class Comment;
class CoreModel;
class Dict;
class EditTextItem;

// The canvas item of a comment: a text, optionally inside a bordered and
// filled box. A free comment stands for an entry of the shown circuit's own
// comment list; an attached one shows the comment of its owner element and
// keeps its offset from it. The text lives in the core comment; position, box
// and style live here between edits and in the comment's "layout" record.
//
// The edges and corners of the box resize it, the text and a painted box move
// it; either only once the mouse went more than 5 units, as one undoable edit.
// A click toggles the selection; a double click edits the text in place.
class GuiComment : public GuiElement {
    Q_OBJECT

public:
    // Zone codes of `zone`: corners and edges clockwise from the top-left,
    // plus the text flag when the point also lies on the text.
    enum Zone { none = 0, top_left = 1, top = 2, top_right = 3, right = 4, bottom_right = 5, bottom = 6,
                bottom_left = 7, left = 8, text_flag = 16 };

    GuiComment(Comment* comment, CommentableGuiElement* owner, CircuitScene* scene, GuiCircuit* gui_circuit,
               bool border, bool paint_bg, const QRectF& box);
    ~GuiComment() override;

    Comment* get_dict() const { return _comment; }
    CommentableGuiElement* get_owner() const { return _owner; }

    QPointF get_pos() const override;
    void set_pos(QPointF pos) override;
    // At the owner's reference point plus the offset, or at the offset itself.
    void place();
    void set_offset(QPointF offset);
    QPointF get_offset() const { return _offset; }
    QRectF get_box() const { return _box; }

    // Into the dictionary, or the comment's own "layout" record (made when
    // missing). Loading from the own record does nothing without one. A
    // record without "x" or "y", or with "rect.x" but not the other three,
    // throws Error; out-of-range numbers are brought into range.
    void store_layout(Dict* record = nullptr);
    void load_layout(Dict* record = nullptr);

    // The stored text without its final line feed.
    QString display_text() const;
    // Called before the core text changes elsewhere, so the scene updates the
    // item's extent.
    void before_text_change() { prepareGeometryChange(); }
    void set_border_flag(bool border) { _border = border; }
    void set_paint_bg_flag(bool paint_bg) { _paint_bg = paint_bg; }
    QRectF text_rect() const;
    int zone(QPointF item_point) const;
    void start_edit();

    // Style operations of the context menu (GuiCommentMenu.cpp): each is one
    // undoable edit of its own name. A colour is asked for first; a cancelled
    // dialog changes nothing and records no edit.
    void set_font_size(int size);
    void set_paint_bg(bool paint_bg);
    // Showing the border of a box never sized yet fits the box to the text.
    void set_border(bool border);
    void set_border_thick(int width);
    void set_border_style(int style);
    void choose_text_colour();
    void choose_background_colour();
    void choose_border_colour();

    int font_size() const { return _font_size; }
    bool paints_bg() const { return _paint_bg; }
    bool has_border() const { return _border; }
    int border_thick() const { return _border_thick; }
    int border_style() const { return _border_style; }
    const QColor& text_colour() const { return _text_colour; }
    const QColor& background_colour() const { return _background_colour; }
    const QColor& border_colour() const { return _border_colour; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

public slots:
    void text_entered(const QString& text, EditTextItem* editor);
    void edit_aborted(EditTextItem* editor);
    void edit_cleanup(EditTextItem* editor);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    enum DragMode { not_dragging = 0, moving = 1, resizing = 2 };

    bool _is_editable() const;
    // Runs the change as the named edit, then tells the canvas and repaints.
    void _restyle(const std::string& action_name, const std::function<void()>& change);
    // The colour chosen in the dialog, starting from the current one; an
    // invalid colour when cancelled.
    static QColor _ask_colour(const QColor& current, const QString& title);
    void _choose_colour(QColor& colour, const QString& title, const std::string& action_name);
    bool _moves_from(int zone) const;
    // Opens the drag's edit; false, and nothing moves until the release, when
    // the edit is refused.
    bool _begin_drag_edit(const char* action_name);
    void _resize_to(QPointF item_point);
    void _set_box(const QRectF& box);
    void _update_z();
    void _set_cursor_by_zone(int zone);
    QFont _font() const;
    const QColor& _highlight_or(const QColor& colour) const;

    Comment* _comment;
    CommentableGuiElement* _owner;
    CircuitScene* _scene;
    CoreModel* _core_model;
    QPointF _press_pos;
    int _press_zone = none;
    QCursor _saved_cursor;
    QPointF _offset{-40, -70};
    bool _hovered = false;
    bool _border;
    bool _paint_bg;
    QRectF _box;
    int _margin = 3;
    int _font_size = 12;
    int _border_thick = 1;
    int _border_style = Qt::SolidLine;
    QColor _border_colour{0xA0A0A0};
    QColor _text_colour{0x808080};
    QColor _background_colour{0xF0E8B0};
    int _drag_mode = not_dragging;
    int _grip = 4;
    QColor _selected_colour{0xFF0000};
    QColor _hover_colour{0x3080FF};
    // A drag whose edit was refused moves nothing until the release.
    bool _drag_refused = false;
    QPointer<EditTextItem> _editor;
    // The text rectangle depends only on the text and the font size; the scene
    // asks for it on every repaint and index update.
    mutable std::string _measured_text;
    mutable int _measured_font_size = 0;
    mutable QRectF _measured_rect;
};

#pragma once

#include "CommentableObject.h"
#include "canvas/CommentableGuiElement.h"

#include <string>

// Holds the core object, so that it exists before the element is built on it.
struct TestElementCore {
    CommentableObject core;
};

// A small canvas item standing in for the element kinds that carry comments:
// a 20 x 20 square around its position, which is its reference point. It
// shows the comment of its own core object and is put on the main window's
// scene.
class TestElement : private TestElementCore, public CommentableGuiElement {
public:
    explicit TestElement(const std::string& comment_text = std::string(), bool create_comment_now = true);

    QPointF get_pos() const override { return scenePos(); }
    void set_pos(QPointF pos) override;
    QRectF boundingRect() const override { return QRectF(-10, -10, 20, 20); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    CommentableObject& core_object() { return core; }
};

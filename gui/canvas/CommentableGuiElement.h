#pragma once

#include "canvas/GuiElement.h"

#include <string>

class CircuitScene;
class CommentableObject;
class GuiComment;

// A canvas item that shows a core object able to carry a comment (a
// component, a port, a net) and may show that comment in an attached box.
// The box belongs to the element: it is taken off the scene and freed when
// the element drops it or goes. The element places the box (`GuiComment::place`)
// whenever it moves; a box made at construction waits for the first such call.
class CommentableGuiElement : public GuiElement {
    Q_OBJECT

public:
    // With `create_comment_now`, a core object with a comment text gets its
    // box at once.
    CommentableGuiElement(GuiCircuit* gui_circuit, CommentableObject* core_object, bool create_comment_now);
    ~CommentableGuiElement() override;

    GuiComment* get_comment() const { return _comment_item; }
    bool has_comment() const { return _comment_item != nullptr; }
    CommentableObject* commentable_object() const { return _core_object; }

    void ensure_comment_item();
    // The undoable "Make comment to element": a non-empty text replaces the
    // core comment text, and the box (made when missing) goes back to 20
    // units above the element.
    void add_comment(const std::string& text);
    virtual void remove_comment();

protected:
    // The element shows another core object from now on; the box follows
    // that object's comment.
    void _rebind_core_object(CommentableObject* core_object);
    void _create_comment_item();
    void _release_comment_item();

    CircuitScene* _scene;

private:
    GuiComment* _comment_item = nullptr;
    CommentableObject* _core_object;
};

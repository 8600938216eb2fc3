/*
 * Keeps an element's comment box in step with the core object it shows. Creating a box puts it on
 * the scene and registers it with the canvas model; releasing it undoes both, and the destructor,
 * a rebind and a removal all go through that one release. Creation does not look for an existing
 * box, so its callers test or release first.
 */
#include "canvas/CommentableGuiElement.h"

#include "CommentableObject.h"
#include "canvas/CanvasEdit.h"
#include "common/ShellHost.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"

CommentableGuiElement::CommentableGuiElement(GuiCircuit* gui_circuit, CommentableObject* core_object,
                                             bool create_comment_now)
    : GuiElement(gui_circuit), _scene(gui_circuit->scene()), _core_object(core_object)
{
    if (core_object && !core_object->comment_is_empty() && create_comment_now)
        _create_comment_item();
}

CommentableGuiElement::~CommentableGuiElement()
{
    _release_comment_item();
}

void CommentableGuiElement::_create_comment_item()
{
    // Needs a core object, since the box is built on that object's comment. Without a scene the
    // box is still registered.
    _comment_item = new GuiComment(&_core_object->comment(), this, _scene, gui_circuit(), false, false,
                                   QRectF(0, 0, 10, 10));
    if (_scene)
        _scene->addItem(_comment_item);
    gui_circuit()->register_comment(_comment_item);
}

void CommentableGuiElement::_rebind_core_object(CommentableObject* core_object)
{
    // The old box points at the old object's comment, so it goes before the object is exchanged.
    _release_comment_item();
    _core_object = core_object;
    if (_core_object && !_core_object->comment_is_empty())
        _create_comment_item();
}

void CommentableGuiElement::ensure_comment_item()
{
    if (!_comment_item && _core_object)
        _create_comment_item();
}

void CommentableGuiElement::add_comment(const std::string& text)
{
    if (!_core_object)
        return;
    run_canvas_edit(host(), document(), "Make comment to element", [this, &text] {
        ensure_comment_item();
        if (!text.empty()) {
            // The box is told before the core text changes, while the old text is still there.
            _comment_item->before_text_change();
            _core_object->set_comment_text(text);
        }
        _comment_item->set_offset(QPointF(0, -20));
        _comment_item->update();
    });
}

void CommentableGuiElement::remove_comment()
{
    _release_comment_item();
}

void CommentableGuiElement::_release_comment_item()
{
    if (!_comment_item)
        return;
    // Taken off at once, because deleteLater leaves the box alive until the event loop runs.
    if (QGraphicsScene* scene = _comment_item->scene())
        scene->removeItem(_comment_item);
    gui_circuit()->unregister_comment(_comment_item);
    // The box may be the one whose handler asked for its removal.
    _comment_item->deleteLater();
    // Makes a second release, such as the destructor's after a removal, do nothing.
    _comment_item = nullptr;
}

/*
 * Builds a comment-carrying canvas item on the running application's circuit and scene, and has
 * its comment placed again whenever set_pos() moves it.
 */
#include "Support/TestElement.h"

#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiComment.h"

namespace {

// Lets the text be set within the initializer list, before the element's base class is built on
// the core.
CommentableObject& with_text(CommentableObject& core, const std::string& text)
{
    core.set_comment_text(text);
    return core;
}

} // namespace

TestElement::TestElement(const std::string& comment_text, bool create_comment_now)
    : CommentableGuiElement(GuiApp::instance()->get_gui_circuit(), &with_text(core, comment_text), create_comment_now)
{
    GuiApp::instance()->get_main_window()->get_scene()->addItem(this);
    if (GuiComment* comment = get_comment())
        comment->place();
}

void TestElement::set_pos(QPointF pos)
{
    setPos(pos);
    if (GuiComment* comment = get_comment())
        comment->place();
}

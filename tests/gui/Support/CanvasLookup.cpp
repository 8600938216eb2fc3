#include "Support/CanvasLookup.h"

#include "Support/ShownCircuit.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNetStub.h"
#include "canvas/GuiNode.h"
#include "canvas/RenameTextItem.h"

#include <QGraphicsScene>
#include <QKeyEvent>
#include <QtGlobal>
#include <QtTest>

namespace canvas_lookup {

GuiNode& node(const char* name)
{
    GuiNode* found = ShownCircuit::canvas().find_node(name);
    if (!found)
        qFatal("no node %s", name);
    return *found;
}

GuiPort& port(const char* path)
{
    GuiPort* found = ShownCircuit::canvas().find_port(path);
    if (!found)
        qFatal("no port %s", path);
    return *found;
}

int version()
{
    return ShownCircuit::circuit().get_versions().current;
}

std::vector<GuiNetStub*> stubs()
{
    std::vector<GuiNetStub*> found;
    for (GuiPort* item : ShownCircuit::canvas().ports())
        if (auto* stub = dynamic_cast<GuiNetStub*>(item))
            found.push_back(stub);
    return found;
}

RenameTextItem* open_editor()
{
    for (QGraphicsItem* item : GuiApp::instance()->get_main_window()->get_scene()->items())
        if (auto* editor = dynamic_cast<RenameTextItem*>(item))
            return editor;
    return nullptr;
}

void commit_rename(const QString& text)
{
    RenameTextItem* editor = open_editor();
    QVERIFY(editor);
    editor->setPlainText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    editor->scene()->sendEvent(editor, &enter);
}

void rename_to(GuiNode& node, const QString& text)
{
    node.start_rename();
    commit_rename(text);
}

} // namespace canvas_lookup

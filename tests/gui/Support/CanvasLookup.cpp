/*
 * Finds items of the shown canvas and drives the in-place rename editor. Each lookup asks the
 * current canvas or scene anew, so nothing is cached across a reopening. A rename runs in two
 * steps: an item opens its editor, then commit_rename finds that editor in the scene and ends it
 * with Return.
 */
#include "Support/CanvasLookup.h"

#include "Support/ShownCircuit.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNetStub.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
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
    // Stubs are kept among the canvas's ports, so the cast picks them out.
    std::vector<GuiNetStub*> found;
    for (GuiPort* item : ShownCircuit::canvas().ports())
        if (auto* stub = dynamic_cast<GuiNetStub*>(item))
            found.push_back(stub);
    return found;
}

RenameTextItem* open_editor()
{
    // The first editor met is taken; the search does not ask which item it belongs to.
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
    // The key goes straight to the editor through its scene, so the window need not have the
    // keyboard focus.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    editor->scene()->sendEvent(editor, &enter);
}

void rename_to(GuiNode& node, const QString& text)
{
    node.start_rename();
    commit_rename(text);
}

void rename(const QString& edit)
{
    // "rename net mid mid2" gives four words: the kind is words[1], the old name words[2], the new
    // one words[3]. A name with a space in it would fail the count.
    const QStringList words = edit.split(' ');
    QCOMPARE(words.size(), 4);
    // Kept in a variable because constData() points into it.
    const QByteArray name = words[2].toUtf8();
    if (words[1] == "port") {
        port(name.constData()).start_rename();
        commit_rename(words[3]);
    } else if (words[1] == "net") {
        // A net is renamed through one of its drawn pieces, so it must have at least one.
        GuiNet* net = ShownCircuit::canvas().find_net(name.toStdString());
        QVERIFY(net && net->first_segment());
        net->first_segment()->start_rename();
        commit_rename(words[3]);
    } else {
        // Any other second word, not just "part", is taken as a node's.
        rename_to(node(name.constData()), words[3]);
    }
}

} // namespace canvas_lookup

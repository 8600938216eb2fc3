#pragma once

#include <vector>

class GuiNetStub;
class QString;
class GuiNode;
class GuiPort;
class RenameTextItem;

// The items of the shown canvas that tests reach by name. A name that is not
// there ends the test program: the test itself is wrong then.
namespace canvas_lookup {

GuiNode& node(const char* name);
// "port" at circuit level, "instance.port" on a node.
GuiPort& port(const char* path);
// The shown circuit's current version: each undoable edit moves it on.
int version();
std::vector<GuiNetStub*> stubs();
// The in-place rename editor the scene shows, if any.
RenameTextItem* open_editor();
// Puts the text into the open rename editor and commits it with Return;
// fails the test when none is open.
void commit_rename(const QString& text);
// Starts the node's rename in place, puts the text in the editor and
// commits it with Return; fails the test when no editor opened.
void rename_to(GuiNode& node, const QString& text);
// "rename port y y2", "rename net mid mid2", "rename part g1 g9": renamed
// in place on the canvas, as a user does.
void rename(const QString& edit);

} // namespace canvas_lookup

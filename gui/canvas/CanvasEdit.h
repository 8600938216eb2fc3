#pragma once

#include <functional>
#include <string>

class CoreModel;
class ShellHost;

// Runs a change of the document from the canvas as the one undoable edit of
// that name on it. Nothing changes when the host refuses edits (a read-only
// circuit, a run in progress) or the edit itself is refused; an Error of the
// change is shown in a box titled after the edit and closes the edit. Gives
// whether the change ran to its end. No Error leaves it.
bool run_canvas_edit(ShellHost& host, CoreModel& document, const std::string& action_name,
                     const std::function<void()>& change);

// The same Error box, for canvas handlers that open and close their edit in
// separate events.
void show_canvas_edit_error(const std::string& action_name, const std::string& message);

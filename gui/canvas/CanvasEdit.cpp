/*
 * Wraps a canvas change in one named undo scope: the host is asked first, then the scope opens,
 * and only then does the change run.
 */
#include "canvas/CanvasEdit.h"

#include "Error.h"
#include "common/MessageBoxes.h"
#include "common/ShellHost.h"
#include "document/UndoScope.h"

bool run_canvas_edit(ShellHost& host, CoreModel& document, const std::string& action_name,
                     const std::function<void()>& change)
{
    if (!host.check_editable())
        return false;
    try {
        UndoScope scope(document, action_name);
        if (scope.is_refused())
            return false;
        change();
        return true;
    } catch (const Error& error) {
        // The scope is already destroyed here, so the edit is closed before the box appears.
        show_canvas_edit_error(action_name, error.message);
        return false;
    }
}

void show_canvas_edit_error(const std::string& action_name, const std::string& message)
{
    DisplayAlert(action_name + " error", message);
}

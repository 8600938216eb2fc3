#include "canvas/CanvasEdit.h"

#include "Error.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "common/MessageBoxes.h"
#include "document/UndoScope.h"

bool run_canvas_edit(const std::string& action_name, const std::function<void()>& change)
{
    GuiApp* app = GuiApp::instance();
    if (app && app->get_main_window() && !app->get_main_window()->check_editable())
        return false;
    try {
        UndoScope scope(action_name);
        if (scope.is_refused())
            return false;
        change();
        return true;
    } catch (const Error& error) {
        show_canvas_edit_error(action_name, error.message);
        return false;
    }
}

void show_canvas_edit_error(const std::string& action_name, const std::string& message)
{
    DisplayAlert(action_name + " error", message);
}

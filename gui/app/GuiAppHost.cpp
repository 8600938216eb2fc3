// The application object as the host of the canvas, the simulation windows
// and the tools: each call goes to the window or document that does the work.

#include "app/GuiApp.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "app/MainWindow.h"
#include "app/PreferencesWindow.h"
#include "common/RefusalBoxes.h"
#include "simulation/PortAssignTableModel.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "simulation/TestVectorTableModel.h"
#include "tools/NetListWindow.h"

bool GuiApp::is_editable() const
{
    return _main_window->is_editable();
}

bool GuiApp::check_editable()
{
    return _main_window->check_editable();
}

bool GuiApp::is_running() const
{
    // Gives false as long as there is no simulation control, so the question can be asked before
    // that window exists.
    return _simulation_control && _simulation_control->is_running();
}

// On true the caller must give up its action; the document actions return at once in that case.
bool GuiApp::refuse_while_running()
{
    return _main_window->refuse_while_running();
}

bool GuiApp::is_verify_run() const
{
    // Unlike is_running, this needs the simulation control to exist already.
    return _simulation_control->is_verify_run();
}

bool GuiApp::is_failed_run() const
{
    return _simulation_control->is_failed_run();
}

bool GuiApp::refuse_unwritable_sequence(const std::string& title)
{
    // True means the sequence cannot be written, and both save paths then stop before touching a
    // file.
    return _test_sequence_editor->refuse_unwritable_sequence(title);
}

bool GuiApp::commit_cell_edit()
{
    // Takes over the cell being typed into. On false the saving methods stop, so callers that go
    // on to read the sequence should do the same.
    return _test_sequence_editor->commit_cell_edit();
}

QWidget* GuiApp::dialog_parent() const
{
    return _main_window;
}

void GuiApp::report_refusal(const Refusal& refusal)
{
    _refusal_boxes->report(refusal);
}

void GuiApp::show_status(const QString& text)
{
    _main_window->show_scene_message(text);
}

QString GuiApp::file_dialog(const QString& title, const QString& filter, int mode, const QString& preset)
{
    // Mode 1 saves and other values open; an empty result means the user cancelled.
    return run_file_dialog(title, filter, mode, preset);
}

void GuiApp::ensure_visible(const QRectF& scene_rect)
{
    _main_window->ensure_visible(scene_rect);
}

void GuiApp::selection_changed()
{
    // The canvas may be emptied while the main window is being made or gone.
    if (_main_window)
        _main_window->update_sub_circuit_actions();
}

void GuiApp::highlight_port(const QString& path)
{
    _main_window->highlight_port(path);
}

void GuiApp::remove_highlight()
{
    _main_window->remove_highlight();
}

void GuiApp::make_sub_circuit()
{
    _main_window->make_sub_circuit();
}

void GuiApp::show_logic_editor(Component* component, GuiNode* node, bool read_only)
{
    // The editor that open_logic_editor returns is dropped, so callers on this side get no hold on
    // the window.
    open_logic_editor(component, node, read_only);
}

void GuiApp::show_pld_inspection(Component* component, GuiNode* node)
{
    open_pld_inspection(component, node);
}

void GuiApp::show_memory_viewer(Component& component, bool read_only)
{
    // Each call opens a further viewer, even when the component has one already.
    open_memory_viewer(component, read_only);
}

void GuiApp::show_preferences()
{
    _preferences_window->show();
    // Showing a window that is already visible does not bring it to the front, so it is raised as
    // well.
    _preferences_window->raise();
}

void GuiApp::add_port_trace(Port* port)
{
    _signal_analyzer->add_port_trace(port);
}

void GuiApp::add_net_trace(Net* net)
{
    _signal_analyzer->add_net_trace(net);
}

void GuiApp::show_net(const std::string& name)
{
    _net_list_window->show_net(name);
}

// The comment column is the last one. With 6 columns an output goes in at index 5 and the comments
// move to index 6. Any other port goes in at index 1, and only that branch uses the port pointer;
// an output is entered by its path alone.
void GuiApp::add_port_to_sequence(const std::string& path, Port* port, bool as_output)
{
    TestVectorTableModel* vectors = _test_sequence_editor->test_vector_model();
    // An output goes in front of the comment column as it then stands.
    if (as_output)
        vectors->insert_signal(vectors->grid_column_count() - 1, path, false);
    else
        vectors->add_port_signal(1, path, port);
}

void GuiApp::add_net_to_sequence(const std::string& path)
{
    TestVectorTableModel* vectors = _test_sequence_editor->test_vector_model();
    // Takes the same place as an output, just before the comment column, but passes true where
    // add_port_to_sequence passes false. The column count is read at the time of the call, so
    // signals added one after another line up in that order.
    vectors->insert_signal(vectors->grid_column_count() - 1, path, true);
}

void GuiApp::add_static_port(const std::string& path)
{
    // Goes to the port assignment table at index 0 and not to the test vectors, so no vector
    // column is added for it.
    _test_sequence_editor->port_assign_model()->add_port(0, path);
}

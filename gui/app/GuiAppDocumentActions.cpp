/*
 * Carries out the actions on the open document: opening a circuit, handling the test sequence
 * file, moving between circuit levels and opening the windows that belong to one component. A new,
 * loaded or reread sequence takes the same path: the editor models are cleared, the document gets
 * the sequence, the views are refreshed and the editor is marked unmodified. Level changes go
 * through _change_level, which stores and clears the canvas, runs the step and builds the canvas
 * again. The file watch follows the current sequence and is set up anew after each load, save or
 * reported change.
 */
#include "app/GuiApp.h"

#include "Components/Component.h"
#include "Components/ComponentTypeTable.h"
#include "Error.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceFileWriter.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "common/MessageBoxes.h"
#include "common/ModalDialogs.h"
#include "document/UndoScope.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "tools/JedecFlashWindow.h"
#include "tools/LogicEditor.h"
#include "tools/MemoryViewModel.h"
#include "tools/MemoryViewer.h"
#include "tools/NetListWindow.h"
#include "tools/PldInspectionWindow.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGraphicsView>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

namespace {

// The canvas handlers stay idle while the shown circuit is swapped, and come
// back however the swap ends.
class RefreshPause {
public:
    explicit RefreshPause(GuiApp& app) : _app(app) { _app.disable_refresh(); }
    ~RefreshPause() { _app.enable_refresh(); }
    // A copy would enable the refresh a second time from its own destructor, for a single disable.
    RefreshPause(const RefreshPause&) = delete;
    RefreshPause& operator=(const RefreshPause&) = delete;

private:
    GuiApp& _app;
};

} // namespace

// Mode 1 asks for a file to save to, and other values for one to open. The result is empty when
// the user cancels, which callers take as a sign to do nothing.
QString GuiApp::run_file_dialog(const QString& title, const QString& filter, int mode, const QString& preset)
{
    QFileDialog dialog(_main_window, title);
    // AnyFile accepts names that do not exist, also when opening, so callers must be ready for a
    // path that cannot be read.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setAcceptMode(mode == 1 ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A name typed without a suffix gets the one of the filter's files, as
    // the platform's own save dialog does: a circuit saved as a bare name
    // would be missing from every later dialog.
    const QRegularExpressionMatch suffix = QRegularExpression(QStringLiteral(R"(\*\.(\w+))")).match(filter);
    // Only the first pattern of the filter counts: "Test Sequence Files (*.tv)" captures "tv", and
    // a typed "adder" comes back as "adder.tv".
    if (mode == 1 && suffix.hasMatch())
        dialog.setDefaultSuffix(suffix.captured(1));
    QSettings settings;
    const QString state_key = QStringLiteral("file_dialog_state");
    // A damaged state is refused by Qt and leaves the dialog as it starts.
    if (settings.contains(state_key))
        dialog.restoreState(settings.value(state_key).toByteArray());
    // Only the name is preset, not its folder: "/work/adder.tv" selects "adder.tv".
    if (!preset.isEmpty())
        dialog.selectFile(QFileInfo(preset).fileName());
    if (run_modal_dialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Stored only on acceptance, so a cancelled dialog leaves the remembered state as it was.
    settings.setValue(state_key, dialog.saveState());
    return dialog.selectedFiles().front();
}

// An empty path makes this ask for a file, and the choice is written back to the caller's string.
// A path already given skips the dialog.
void GuiApp::open_circuit(QString& path)
{
    // The run is checked first, so the user is not asked about unsaved changes for an open that is
    // refused anyway.
    if (_main_window->refuse_while_running() || _main_window->unsaved_changes_prompt() == QMessageBox::Cancel)
        return;
    if (path.isEmpty())
        path = run_file_dialog(QStringLiteral("Open Circuit File"), QStringLiteral("Circuit Files (*.ctc)"), 0, {});
    if (path.isEmpty())
        return;
    // The new root is made while the old one still lives, so another root
    // means the file was read and is now the document.
    const LaidOutCircuit* before = _core_model->get_root_circuit();
    {
        // The pause ends with this block, so the canvas handlers are active again before
        // refresh_after_open updates the windows.
        RefreshPause pause(*this);
        try {
            _core_model->open_file(path);
            // Reached only when the file was read, so a failed open keeps the loaded sequence. An
            // error thrown here comes after the root has changed, and the comparison below still
            // leads to a refresh.
            new_test_sequence();
        } catch (const Error& error) {
            DisplayAlert("Load Error", error.message);
        } catch (...) {
            DisplayError("Load Error", "Unknown problem when loading circuit.");
        }
    }
    // A file that could not be read left the document and every window as
    // they were.
    if (_core_model->get_root_circuit() != before)
        refresh_after_open();
}

void GuiApp::refresh_after_open()
{
    _main_window->refresh_all();
    _signal_analyzer->set_signals(_core_model->get_root_circuit()->get_signal_analyzer_ports(""));
    _net_list_window->rebuild();
    _first_view_pending = true;
    _fit_opened_view_when_shown();
}

void GuiApp::new_test_sequence()
{
    // The editor's models let go of the old sequence before the document replaces it; the other
    // loading paths keep the same order.
    _test_sequence_editor->clear_models();
    _core_model->new_test_sequence();
    refresh_test_sequence_views();
    // Comes last, so nothing the refresh does to the editor can leave a fresh sequence marked as
    // changed.
    _test_sequence_editor->set_modified(false);
}

// Shared by the new, load and reload paths. It also moves the file watch to the current sequence,
// so these callers need not do that themselves.
void GuiApp::refresh_test_sequence_views()
{
    _simulation_control->update_test_sequence_info();
    _main_window->update_test_sequence_actions();
    _test_sequence_editor->show_test_sequence();
    show_sequence_signals();
    _watch_current_sequence();
}

void GuiApp::show_sequence_signals()
{
    _signal_analyzer->set_signals(
        _core_model->get_root_circuit()->get_signal_analyzer_ports(_core_model->signal_analyzer_key()));
}

// False only when the user cancels. Every other answer lets the caller go on and replace the
// sequence, so this must be asked before anything is cleared.
bool GuiApp::_sequence_edits_kept()
{
    return _test_sequence_editor->maybe_save_changes() != QMessageBox::Cancel;
}

// Lets an Error from reading pass to the caller; load_test_sequence_reporting_errors is the
// variant that turns it into a box. It does not ask about unsaved edits either, so callers settle
// that first.
void GuiApp::load_test_sequence(const QString& path)
{
    // Read first: a file that cannot be read leaves the loaded sequence.
    std::unique_ptr<TestSequence> sequence = CoreModel::read_test_sequence(path.toUtf8().toStdString());
    _test_sequence_editor->clear_models();
    _core_model->set_test_sequence(std::move(sequence));
    refresh_test_sequence_views();
    _test_sequence_editor->set_modified(false);
}

void GuiApp::open_test_sequence()
{
    if (_main_window->refuse_while_running() || !_sequence_edits_kept())
        return;
    const QString path =
        run_file_dialog(QStringLiteral("Open Test Sequence File"), QStringLiteral("Test Sequence Files (*.tv)"), 0, {});
    if (path.isEmpty())
        return;
    load_test_sequence_reporting_errors(path);
}

void GuiApp::open_dropped_test_sequence(const QString& path)
{
    if (_main_window->refuse_while_running() || !_sequence_edits_kept())
        return;
    // On failure the box has been shown already, and the editor is not brought up for a file that
    // did not load.
    if (!load_test_sequence_reporting_errors(path))
        return;
    _test_sequence_editor->show();
    _test_sequence_editor->raise();
}

// Catches only Error; anything else thrown while loading passes through. False means the user has
// been told, so callers need not report again.
bool GuiApp::load_test_sequence_reporting_errors(const QString& path)
{
    try {
        load_test_sequence(path);
        return true;
    } catch (const Error& error) {
        DisplayAlert("Load Error", error.message);
        return false;
    }
}

void GuiApp::reload_test_sequence()
{
    if (_main_window->refuse_while_running() || !_sequence_edits_kept())
        return;
    TestSequence* sequence = _core_model->get_test_sequence();
    // Without a file there is nothing to reread, so the user picks one instead.
    if (!sequence || sequence->file_path().empty()) {
        open_test_sequence();
        return;
    }
    _reload_current_sequence();
}

// Asks nothing itself: both callers, reload_test_sequence and test_sequence_file_changed, have
// made sure that no run is going on and that unsaved edits are settled.
void GuiApp::_reload_current_sequence()
{
    // Read whole before anything shown lets go of the sequence: a file that
    // cannot be read leaves every window as it was, the sequence's unsaved
    // edits and the last run's results with them.
    std::unique_ptr<TestSequence> read;
    try {
        read = _core_model->reread_test_sequence();
    } catch (const Error& error) {
        DisplayAlert("Reload Error", error.message);
        return;
    }
    _test_sequence_editor->clear_models();
    _core_model->replace_test_sequence_contents(std::move(read));
    refresh_test_sequence_views();
    _test_sequence_editor->set_modified(false);
}

void GuiApp::save_test_sequence()
{
    TestSequence* sequence = _core_model->get_test_sequence();
    // The cell being typed into is saved with the rest.
    if (!sequence || !_test_sequence_editor->commit_cell_edit())
        return;
    // A sequence that has not been saved yet has no path, so Save becomes Save As.
    if (sequence->file_path().empty()) {
        save_test_sequence_as();
        return;
    }
    _write_test_sequence(*sequence, sequence->file_path());
}

void GuiApp::save_test_sequence_as()
{
    TestSequence* sequence = _core_model->get_test_sequence();
    // A sequence that cannot be saved is refused before a name is asked for.
    if (!sequence || !_test_sequence_editor->commit_cell_edit() ||
        _test_sequence_editor->refuse_unwritable_sequence("Save Error"))
        return;
    // Proposes the circuit's own name: "/work/adder.ctc" becomes "/work/adder.tv", of which
    // run_file_dialog preselects "adder.tv".
    const QString preset =
        QString::fromStdString(_core_model->get_root_circuit()->get_file_path()).replace(QStringLiteral(".ctc"),
                                                                                          QStringLiteral(".tv"));
    const QString path = run_file_dialog(QStringLiteral("Save Test Sequence File As..."),
                                         QStringLiteral("Test Sequence Files (*.tv)"), 1, preset);
    if (path.isEmpty())
        return;
    _write_test_sequence(*sequence, path.toUtf8().toStdString());
}

// The sequence takes the new name only with its file written: every window
// that names it shows the new one at once, and a failed write leaves the
// name as it was.
void GuiApp::_write_test_sequence(TestSequence& sequence, const std::string& path)
{
    // Save As has made this check before its dialog, but a plain save reaches it only here.
    if (_test_sequence_editor->refuse_unwritable_sequence("Save Error"))
        return;
    // A copy, so it still holds the old name if writing changes the path in the sequence.
    const std::string previous_path = sequence.file_path();
    try {
        TestSequenceFileWriter().write(sequence, path);
    } catch (const Error& error) {
        sequence.set_file_path(previous_path);
        DisplayAlert("Save Error", error.message);
        return;
    }
    _test_sequence_editor->set_modified(false);
    _simulation_control->show_test_sequence_file();
    _main_window->set_text_editor_action_enabled(true);
    // Save As may have given the sequence another file, and a first save creates one; the watch
    // has to move there.
    _watch_current_sequence();
}

bool GuiApp::is_enterable_sub_circuit(const std::string& name) const
{
    Component* component = _core_model->get_current_circuit()->find_component(name);
    // A missing component gives false. The type test keeps out components that are circuits in
    // code but have a type of their own in the component table; those are not entered as levels.
    return component && dynamic_cast<Circuit*>(component) && !is_component_type(component->get_type());
}

void GuiApp::enter_sub_circuit(const std::string& name)
{
    // The step runs inside _change_level before it returns, so capturing name by reference is
    // sound. When entering is refused, only the refresh below happens.
    if (!_main_window->refuse_while_running() && is_enterable_sub_circuit(name))
        _change_level([this, &name] { _core_model->enter_sub_circuit(name); });
    _main_window->refresh();
    _main_window->update_circuit_path();
}

// False means the user stays on this level, because of a run, a cancelled prompt or a failed save.
bool GuiApp::leave_sub_circuit()
{
    if (_main_window->refuse_while_running())
        return false;
    LaidOutCircuit* shown = _core_model->get_current_circuit();
    // Only a circuit from an external file with changes leads to the prompt; other levels are left
    // without a question.
    if (shown->is_external_subcircuit() && shown->has_unsaved_changes() && !save_external_circuit_prompt())
        return false;
    _change_level([this] { _core_model->leave_level(); });
    _main_window->refresh();
    _main_window->update_circuit_path();
    return true;
}

// Unlike leave_sub_circuit, this checks no run, offers no save and does not update the path
// display. A caller that needs these has to do them.
void GuiApp::leave_to_root()
{
    _change_level([this] { _core_model->leave_to_root(); });
}

// The frame around every level change: step only has to switch the document's current circuit. An
// Error it throws is reported here and does not reach the caller.
void GuiApp::_change_level(const std::function<void()>& step)
{
    RefreshPause pause(*this);
    // Must run before the step, because it stores the view and layout of the circuit that is still
    // current.
    before_level_change();
    try {
        step();
    } catch (const Error& error) {
        _main_window->get_scene()->flash_error();
        DisplayAlert("Navigation error", error.message);
    }
    // Also after a failed step: the canvas was cleared and shows the circuit
    // still current.
    after_level_change();
}

void GuiApp::before_level_change()
{
    // Stored under the circuit being left; after_level_change looks up the entry of the circuit
    // then current, so coming back finds the old view.
    _main_window->store_view(_core_model->get_current_circuit());
    _main_window->remove_highlight();
    // Last, since it empties the canvas: the view has to be taken while the items are still there.
    _gui_circuit->store_layout_and_clear();
}

void GuiApp::after_level_change()
{
    // The items must exist before the view is restored, the traces updated and the background
    // drawn over them.
    _gui_circuit->build();
    _main_window->restore_view(_core_model->get_current_circuit());
    _signal_analyzer->update_traces();
    _main_window->get_scene()->update_background();
    // The Up button or a menu had the focus; the canvas keys act on the new
    // level at once.
    _main_window->get_scene()->get_view()->setFocus();
}

// True means the level may be left, with the changes saved or kept in memory. False means stay.
bool GuiApp::save_external_circuit_prompt()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Save external circuit?"),
                    QStringLiteral("This circuit is defined in an external file. Do you want to save the changes to it?"));
    // Save and Keep have the same role, so the answer is told apart by the clicked button and not
    // by role.
    QPushButton* save = box.addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Keep, but don't save"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    run_modal_dialog(box);
    // A box that ends without a clicked button counts as Cancel.
    if (box.clickedButton() == nullptr || box.clickedButton() == cancel)
        return false;
    if (box.clickedButton() != save)
        return true;
    // Changes that could not be written keep the user on the level.
    try {
        // A save that returns false without throwing also keeps the user on the level.
        return _core_model->save();
    } catch (const Error& error) {
        DisplayAlert("Save Error", error.message);
        return false;
    }
}

void GuiApp::set_automatic_reload_on()
{
    if (_automatic_reload)
        return;
    // Set before the call below, which reads the flag and watches nothing while it is false.
    _automatic_reload = true;
    _watch_current_sequence();
}

void GuiApp::set_automatic_reload_off()
{
    if (!_automatic_reload)
        return;
    _automatic_reload = false;
    // A reload already waiting on the timer is dropped with the watch.
    _reload_timer->stop();
    // With the flag now false this only removes the watched paths.
    _watch_current_sequence();
}

// Empty without a sequence or without a file. The path is absolute because it is compared with the
// watcher's list, which is filled from this same result.
QString GuiApp::_current_sequence_file() const
{
    TestSequence* sequence = _core_model->get_test_sequence();
    if (!sequence || sequence->file_path().empty())
        return {};
    return QFileInfo(QString::fromStdString(sequence->file_path())).absoluteFilePath();
}

// Starts from nothing each time, so paths of an earlier sequence do not linger. It may be called
// in any state, also with reloading off or no file.
void GuiApp::_watch_current_sequence()
{
    const QStringList watched = _sequence_watcher->files() + _sequence_watcher->directories();
    if (!watched.isEmpty())
        _sequence_watcher->removePaths(watched);
    const QString file = _current_sequence_file();
    if (!_automatic_reload || file.isEmpty())
        return;
    const QFileInfo info(file);
    // The folder is watched as well, because Qt stops watching a file once it is renamed or
    // removed. For "/work/adder.tv" the watch on "/work" tells when the file is back.
    if (info.dir().exists())
        _sequence_watcher->addPath(info.absolutePath());
    if (info.exists())
        _sequence_watcher->addPath(file);
}

void GuiApp::_on_watched_folder_changed()
{
    // Only the sequence's own file coming back (or being put in place by
    // rename) matters among the folder's changes.
    const QString file = _current_sequence_file();
    // A file still on the watch list reports its own changes, so only one that has dropped off is
    // handled here. Starting a running timer restarts it, which merges a burst of changes.
    if (!file.isEmpty() && QFileInfo::exists(file) && !_sequence_watcher->files().contains(file))
        _reload_timer->start();
}

void GuiApp::test_sequence_file_changed()
{
    // The worker compares against the sequence: the new file is read once
    // the run is over.
    if (_simulation_control->is_running()) {
        // Puts the reload off by another timer interval, for as long as the run lasts.
        _reload_timer->start();
        return;
    }
    // A file replaced by rename has lost its watch. Renewing it before the checks keeps later
    // changes coming in even if the user cancels this reload.
    _watch_current_sequence();
    const QString file = _current_sequence_file();
    // The question about unsaved edits comes last, so the user sees it only when a reload can
    // really follow.
    if (!_automatic_reload || file.isEmpty() || !QFileInfo::exists(file) || !_sequence_edits_kept())
        return;
    _reload_current_sequence();
}

// Gives the path of the file that holds the shown circuit, or an empty string after telling the
// user to save first.
QString GuiApp::require_saved_circuit_path()
{
    // An untitled root only has the placeholder name, which no file was
    // saved under.
    LaidOutCircuit* file = _core_model->get_current_file_circuit();
    // The untitled test concerns only the root: an external circuit shown inside an untitled
    // document has a real file, and its path is returned.
    if (!file->get_file_path().empty() && !(_core_model->is_untitled() && file->is_root()))
        return QString::fromStdString(file->get_file_path());
    DisplayInfo("You have to save the file first.",
                "I'm sorry, but to add files from the file system, \nI need to know the path to the current circuit, "
                "but \nthis isn't saved yet.\n\nPlease save this file first.",
                500);
    return {};
}

void GuiApp::import_circuit_from_file(QPointF point)
{
    if (_main_window->refuse_while_running() || !_main_window->check_editable())
        return;
    // Opened before the dialogs, so a refused edit stops here and the user does not choose a file
    // in vain. The early returns below end the scope with nothing added.
    UndoScope scope(*_core_model, "Import circuit");
    if (scope.is_refused())
        return;
    const QString base = require_saved_circuit_path();
    if (base.isEmpty())
        return;
    QFileDialog dialog(_main_window, QStringLiteral("Import Circuit from File"), QStringLiteral("."),
                       QStringLiteral("Circuit Files (*.ctc)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (run_modal_dialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    _main_window->get_scene()->add_circuit_file(dialog.selectedFiles().front(), base, point);
}

void GuiApp::clear_simulation_results()
{
    if (_main_window->refuse_while_running())
        return;
    // Every view of a run hears of it from the document.
    _core_model->clear_results();
}

LogicEditor* GuiApp::open_logic_editor(Component* component, GuiNode* node, bool read_only)
{
    LogicEditor* editor = _logic_editors.open(component, [&] {
        auto* created = new LogicEditor(*this, *_core_model, *_gui_circuit, _main_window, component, node);
        // Captures the window and not the component it was made for, since that one is out of date
        // after the first move. The connections sit in the factory, so each created editor is
        // connected once however often it is opened.
        connect(created, &LogicEditor::moved_to_component, this,
                [this, created](Component* moved_to) { move_logic_editor(created, moved_to); });
        connect(created, &LogicEditor::closing_for_component, this, &GuiApp::close_logic_editor);
        connect(created, &LogicEditor::flash_requested, _jedec_flash_window, &JedecFlashWindow::open_for);
        connect(created, &LogicEditor::editor_hidden, _jedec_flash_window, &JedecFlashWindow::hide_with);
        return created;
    });
    // Outside the factory, so the latest call decides the mode also for an editor that was already
    // open.
    editor->set_read_only(read_only);
    editor->show();
    return editor;
}

void GuiApp::close_logic_editor(Component* component)
{
    _logic_editors.close(component);
}

// Keeps the editor filed under the component it now shows, so that close_logic_editor finds it by
// that component.
void GuiApp::move_logic_editor(LogicEditor* editor, Component* component)
{
    _logic_editors.move(editor, component);
}

PldInspectionWindow* GuiApp::open_pld_inspection(Component* component, GuiNode* node)
{
    PldInspectionWindow* window = _pld_inspections.open(component, [&] {
        auto* created = new PldInspectionWindow(*_core_model, *_gui_circuit, _main_window, component, node);
        connect(created, &PldInspectionWindow::moved_to_component, this,
                [this, created](Component* moved_to) { move_pld_inspection(created, moved_to); });
        connect(created, &PldInspectionWindow::closing_for_component, this, &GuiApp::close_pld_inspection);
        return created;
    });
    window->show();
    window->raise();
    return window;
}

void GuiApp::close_pld_inspection(Component* component)
{
    _pld_inspections.close(component);
}

void GuiApp::move_pld_inspection(PldInspectionWindow* window, Component* component)
{
    _pld_inspections.move(window, component);
}

void GuiApp::close_component_windows()
{
    _logic_editors.close_all();
    _pld_inspections.close_all();
    // The list is emptied before the first close, so code that runs during closing cannot change
    // what this loop walks over. Viewers already deleted show up as null.
    for (const QPointer<MemoryViewer>& viewer : std::exchange(_memory_viewers, {}))
        if (viewer)
            viewer->close();
}

MemoryViewer* GuiApp::open_memory_viewer(Component& component, bool read_only)
{
    // Closed viewers leave null pointers behind, and these are cleared out here. An open viewer is
    // not reused: each call makes another, so one component can have several.
    std::erase_if(_memory_viewers, [](const auto& viewer) { return viewer.isNull(); });
    auto* viewer = new MemoryViewer(*this, *_core_model, *_gui_circuit, _main_window, &component);
    // Cells without histories were not read during the run.
    connect(_simulation_control, &SimulationControl::simulation_finished, viewer->model(), &MemoryViewModel::refresh);
    // Closing deletes the viewer, and its QPointer in _memory_viewers then turns null. The list
    // does not own the viewers.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setFloating(true);
    viewer->set_read_only(read_only);
    viewer->show();
    _memory_viewers.emplace_back(viewer);
    return viewer;
}

// The raw pointers are for use at once; a viewer that is closed later is deleted and the returned
// vector does not notice.
std::vector<MemoryViewer*> GuiApp::memory_viewers(const std::string& component_path) const
{
    std::vector<MemoryViewer*> found;
    for (const QPointer<MemoryViewer>& viewer : _memory_viewers)
        if (viewer && viewer->component_path() == component_path)
            found.push_back(viewer);
    return found;
}

void GuiApp::close_memory_viewers(const std::string& component_path)
{
    // Each viewer deletes itself once closed.
    for (MemoryViewer* viewer : memory_viewers(component_path))
        viewer->close();
    // Qt deletes a closed widget only later, from the event loop, so the pointers are not null yet
    // and the entries have to be matched by path too.
    std::erase_if(_memory_viewers, [&component_path](const auto& viewer) {
        return viewer.isNull() || viewer->component_path() == component_path;
    });
}

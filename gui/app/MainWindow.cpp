#include "app/MainWindow.h"

#include "BuildInfo.h"
#include "Circuit/Circuit.h"
#include "Error.h"
#include "Support/FileSystemHelpers.h"
#include "Support/TextUtils.h"
#include "Support/TimeUtils.h"
#include "TLog.h"
#include "document/CoreModel.h"
#include "app/DockRoom.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/LogWindow.h"
#include "common/MessageBoxes.h"
#include "common/ModalDialogs.h"
#include "common/Refusal.h"
#include "app/PreferencesWindow.h"
#include "document/UndoScope.h"
#include "canvas/CircuitScene.h"
#include "canvas/CircuitView.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "simulation/IssueListWindow.h"
#include "simulation/SignalAnalyzer.h"
#include "tools/ComponentBrowser.h"
#include "tools/FindWindow_.h"
#include "tools/NetListWindow.h"
#include "TestSequence/TestSequence.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSettings>
#include <QDockWidget>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpacerItem>
#include <QStatusBar>

#include <cmath>
#include <exception>
#include <new>

MainWindow::MainWindow(GuiApp* app)
    : QMainWindow(nullptr, Qt::Window), _ui(std::make_unique<Ui_MainWindow>()), _app(app),
      _model(app->get_core_model())
{
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    _ui->setupUi(this);
    // The form's size is meant for a large screen; on a smaller one the
    // window would reach past its edges, with the last tools cut off.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(size().boundedTo(screen->availableGeometry().size()));
    _scene = new CircuitScene(*app, *app->get_gui_circuit(), statusBar(), this);
    app->get_gui_circuit()->set_scene(_scene);
    connect(app->get_gui_circuit(), &GuiCircuit::built, this, &MainWindow::update_circuit_path);
    connect(app->get_gui_circuit(), &GuiCircuit::about_to_clear, this, &MainWindow::forget_found_items);

    auto* view = new CircuitView(_ui->centralWidget);
    view->setObjectName(QStringLiteral("circuit_view"));
    view->setAttribute(Qt::WA_MouseTracking);
    _ui->horizontalLayout->removeWidget(_ui->graphicsView);
    _ui->graphicsView->hide();
    _ui->graphicsView->deleteLater();
    _ui->horizontalLayout->addWidget(view);
    view->setScene(_scene);
    _scene->set_view(view);
    _ui->graphicsView = view;
    // The least canvas worth working on: docks give way to it.
    view->setMinimumSize(240, 100);
    _dock_room = std::make_unique<DockRoom>(*this, *view);
    // The read-only path line would otherwise take the focus first, and the
    // canvas's keys (select all, delete, the time steps) would not reach it.
    setFocusProxy(view);
    view->setFocus();

    // The slider counts a long run in coarse steps, and shows a time typed
    // into the spin box at the nearest one: its keys and paging step from the
    // time itself, and a drag shows its step's time even where it stays on
    // the step it started from.
    QSlider* slider = _ui->time_slider;
    connect(slider, &QAbstractSlider::actionTriggered, this, &MainWindow::_take_slider_action);
    connect(slider, &QAbstractSlider::sliderPressed, this, [this] { _slider_dragged = false; });
    connect(slider, &QAbstractSlider::sliderReleased, this, &MainWindow::_end_slider_drag);
    slider->installEventFilter(this);
    // The keeper's range until a sequence is shown: Qt's own range would
    // differ from it. A run moves it at every tick, and clearing the results
    // puts it back to the sequence's.
    set_time_range(_model->get_time_keeper().get_latest_displayed_time(), TimeKeeper::RangeEnd::sequence);
    connect(&_model->get_time_keeper(), &TimeKeeper::displayed_range_changed, this, &MainWindow::_show_time_range);

    _ui->menuDebug->setEnabled(false);
    _ui->actionRename->setShortcut(QKeySequence(Qt::Key_F2));
    update_circuit_path();
    update_readonly_button();
    update_navigation_controls();
    _ui->actionOpen_Sequence_In_Text_Editor->setEnabled(false);
    _ui->actionReload_Test_Sequence->setEnabled(false);
    set_undo_redo_enabled(false, false);
    _ui->actionQuick_Start->setEnabled(GuiApp::has_quick_start_video());

    _debug_shortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+D")), this);
    connect(_debug_shortcut, &QShortcut::activated, this,
            [this] { _ui->menuDebug->setEnabled(!_ui->menuDebug->isEnabled()); });
    update_window_title();
}

MainWindow::~MainWindow() = default;

void MainWindow::settle_docks(bool stored_layout)
{
    layout()->activate();
    if (stored_layout)
        _dock_room->give_back_squeezed();
    else
        _dock_room->share_default();
    _docks_settled = true;
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (_docks_settled && isVisible())
        _dock_room->give_back_squeezed();
}

// "Ctrl+Del" is also the test-sequence editor's key for removing a vector.
// Two shortcuts of one key that both apply are ambiguous, and Qt then runs
// neither: this one applies only while the keyboard focus is in the canvas
// area or in a tool window other than the editor.
void MainWindow::keep_clear_results_key_out_of(QDockWidget* editor)
{
    QAction* clear = _ui->actionClear_Simulation_Results;
    clear->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    _ui->centralWidget->addAction(clear);
    for (QDockWidget* dock : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (dock != editor)
            dock->addAction(clear);
}

bool MainWindow::is_editable() const
{
    return !_model->get_current_circuit()->is_read_only();
}

bool MainWindow::check_editable()
{
    if (_app->get_simulation_control()->is_running()) {
        show_scene_message(QStringLiteral("Simulation running"));
        return false;
    }
    if (is_editable())
        return true;
    show_scene_message(QStringLiteral("Circuit is read only."));
    return false;
}

void MainWindow::show_scene_message(const QString& text)
{
    _scene->flash_error(text);
}

void MainWindow::update_window_title()
{
    QString title = QStringLiteral("Tavrion");
    Circuit* circuit = _model->get_current_file_circuit();
    while (circuit && circuit->get_file_path().empty())
        circuit = static_cast<Circuit*>(circuit->get_parent_circuit());
    if (circuit)
        title += QStringLiteral(" : ") + QString::fromStdString(circuit->get_file_path());
    if (_model->get_current_circuit()->has_unsaved_changes())
        title += QStringLiteral(" *");
    setWindowTitle(title);
}

void MainWindow::update_circuit_path()
{
    _ui->_circuit_path->setText(QString::fromStdString(_model->get_circuit_path_text()));
}

void MainWindow::update_readonly_button()
{
    LaidOutCircuit* shown = _model->get_current_circuit();
    _ui->_readonly_button->setEnabled(shown->is_inside_external_definition());
    _ui->_readonly_button->setChecked(shown->is_read_only());
}

void MainWindow::update_navigation_controls()
{
    const bool below_root = _model->get_current_circuit()->get_parent_circuit() != nullptr;
    _ui->_circuit_move_up->setEnabled(below_root);
    _ui->actionLeave_Sub_Circuit->setEnabled(below_root);
}

void MainWindow::update_sub_circuit_actions()
{
    bool sub_circuit_selected = false;
    bool exportable_selected = false;
    if (GuiCircuit* canvas = _app->get_gui_circuit())
        for (GuiNode* node : canvas->nodes()) {
            if (!node->is_selected())
                continue;
            sub_circuit_selected = sub_circuit_selected || node->is_circuit();
            exportable_selected = exportable_selected || node->can_export_circuit();
        }
    _ui->actionEnter_Sub_Circuit->setEnabled(sub_circuit_selected);
    _ui->actionExport_Circuit_to_File->setEnabled(exportable_selected);
}

void MainWindow::set_undo_redo_enabled(bool undo, bool redo)
{
    _ui->actionUndo->setEnabled(undo);
    _ui->actionRedo->setEnabled(redo);
}

void MainWindow::set_text_editor_action_enabled(bool on)
{
    _ui->actionOpen_Sequence_In_Text_Editor->setEnabled(on);
}

void MainWindow::update_test_sequence_actions()
{
    if (!_model->get_test_sequence())
        return;
    show_sequence_time_range();
    _ui->actionReload_Test_Sequence->setEnabled(true);
    _ui->actionOpen_Sequence_In_Text_Editor->setEnabled(true);
}

void MainWindow::show_sequence_time_range()
{
    if (const TestSequence* sequence = _model->get_test_sequence())
        set_time_range(sequence->end_time(), TimeKeeper::RangeEnd::sequence);
}

void MainWindow::refresh()
{
    update_readonly_button();
    update_navigation_controls();
    update_sub_circuit_actions();
    update_window_title();
    _scene->setSceneRect(_scene->itemsBoundingRect());
}

void MainWindow::refresh_all()
{
    update_readonly_button();
    update_navigation_controls();
    update_sub_circuit_actions();
    update_circuit_path();
    remove_highlight();
    update_window_title();
    _scene->setSceneRect(_scene->itemsBoundingRect());
    _scene->update_background();
    _ui->graphicsView->setFocus();
}

void MainWindow::set_time_range(int end, TimeKeeper::RangeEnd range_end)
{
    _model->get_time_keeper().set_displayed_range(end, range_end);
    _show_time_range();
    remove_highlight();
}

void MainWindow::_show_time_range()
{
    const TimeKeeper& keeper = _model->get_time_keeper();
    _time_scale = TimeScale(keeper.get_latest_displayed_time());
    // The keeper holds the time within the new range already: the slider's
    // value, which counts in the steps of the previous scale, and the spin
    // box's, which Qt clamps to the new range, name no time the user chose.
    const QSignalBlocker quiet_slider(_ui->time_slider);
    const QSignalBlocker quiet_spin_box(_ui->time_spin_box);
    QSlider* slider = _ui->time_slider;
    slider->setRange(0, _time_scale.last_step());
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(_time_scale.tick_interval());
    slider->setValue(_time_scale.step_at(keeper.get_current_time()));
    // The spin box counts whole nanoseconds; Qt's stepping of it stops at the
    // largest int without wrapping.
    _ui->time_spin_box->setMaximum(int(_time_scale.end()));
    _ui->time_spin_box->setValue(keeper.get_current_time());
}

void MainWindow::show_current_time(int time)
{
    _ui->time_spin_box->setValue(time);
    {
        // The slider shows the time at its nearest step, which is no news
        // for the time keeper.
        const QSignalBlocker quiet(_ui->time_slider);
        _ui->time_slider->setValue(_time_scale.step_at(time));
    }
    _scene->update();
}

void MainWindow::step_time(int delta)
{
    _model->get_time_keeper().step_current_time(delta);
}

bool MainWindow::refuse_while_running()
{
    if (!_app->get_simulation_control()->is_running())
        return false;
    const Refusal refusal = simulation_running();
    DisplayAlert(refusal.title, refusal.text);
    return true;
}

// Saves the shown file circuit, asking for a file when told or when the root
// has none yet. A file that cannot be written is reported and keeps its
// unsaved mark.
bool MainWindow::_save_reporting_errors(bool choose_file)
{
    // A run applies the test sequence's part options to the circuit: saved
    // meanwhile, they would end up in the file.
    if (refuse_while_running())
        return false;
    try {
        return choose_file ? _model->save_as() : _model->save();
    } catch (const Error& error) {
        DisplayAlert("Save Error", error.message);
    }
    update_window_title();
    return false;
}

bool MainWindow::_save_listed_circuits()
{
    // Only Quit saves while a run goes on (every other caller refuses to run
    // then): the run ends first, taking its part options off the circuit.
    _app->get_simulation_control()->stop_and_wait();
    _app->get_gui_circuit()->store_layout();
    try {
        // An untitled root goes where the user chooses, never silently to
        // the placeholder name.
        if (_model->is_untitled() && _model->get_root_circuit()->has_unsaved_changes()) {
            _model->leave_to_root();
            if (!_model->save_as())
                return false;
        }
        return _model->save_all_unsaved();
    } catch (const Error& error) {
        DisplayAlert("Save Error", error.message);
        return false;
    }
}

QMessageBox::StandardButton MainWindow::unsaved_changes_prompt()
{
    // A cell still being typed into counts among the sequence's changes; one
    // that refuses its text keeps the user where they are.
    if (!_app->commit_cell_edit())
        return QMessageBox::Cancel;
    auto test_sequence_answer = [this] { return _app->get_test_sequence_editor()->maybe_save_changes(); };
    const std::vector<LaidOutCircuit*> unsaved = _model->get_unsaved_file_circuits();
    if (unsaved.empty())
        return test_sequence_answer();
    QString text = QStringLiteral("There are unsaved circuit changes: \n\n");
    for (LaidOutCircuit* circuit : unsaved)
        text += QString::fromStdString(
                    visible_text(QFileInfo(QString::fromStdString(circuit->get_file_path())).fileName().toStdString()))
                + QStringLiteral("\n");
    text += QStringLiteral("\nDo you want to save them?");

    QMessageBox box(QMessageBox::Question, QStringLiteral("Save circuit changes?"), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    run_modal_dialog(box);
    QMessageBox::StandardButton answer = box.standardButton(box.clickedButton());
    if (answer == QMessageBox::NoButton)
        answer = QMessageBox::Cancel;
    if (answer == QMessageBox::Yes && !_save_listed_circuits())
        answer = QMessageBox::Cancel;
    update_window_title();
    if (answer == QMessageBox::Cancel)
        return QMessageBox::Cancel;
    return test_sequence_answer();
}

void MainWindow::quit()
{
    if (unsaved_changes_prompt() == QMessageBox::Cancel)
        return;
    _app->get_simulation_control()->stop_and_wait();
    QSettings settings;
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("windowState"), saveState(0));
    settings.sync();
    _model->remove_undo_snapshots();
    _app->close_all_windows();
    _quitting = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!_quitting)
        quit();
    if (_quitting)
        event->accept();
    else
        event->ignore();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Rename has F2 as its shortcut; keys that reach the window itself are
    // meant for nothing else here, and the base class would pass them on.
    event->accept();
}

void MainWindow::on_actionNew_Circuit_triggered()
{
    if (refuse_while_running() || unsaved_changes_prompt() == QMessageBox::Cancel)
        return;
    _app->new_test_sequence();
    _app->get_gui_circuit()->clear();
    _model->drop_circuit();
    _model->new_circuit();
    // Every window follows the empty circuit as it follows an opened one.
    _model->show_circuit();
    refresh_all();
}

void MainWindow::on_actionOpen_Circuit_triggered()
{
    QString path;
    _app->open_circuit(path);
}

void MainWindow::enter_sub_circuit(const std::string& name)
{
    _app->enter_sub_circuit(name);
}

void MainWindow::leave_sub_circuit()
{
    _app->leave_sub_circuit();
}

void MainWindow::on_actionEnter_Sub_Circuit_triggered()
{
    for (GuiNode* node : _app->get_gui_circuit()->nodes())
        if (node->is_selected() && node->is_circuit()) {
            if (!node->instance_name().empty())
                enter_sub_circuit(node->instance_name());
            return;
        }
}

void MainWindow::on_actionExport_Circuit_to_File_triggered()
{
    for (GuiNode* node : _app->get_gui_circuit()->nodes())
        if (node->is_selected() && node->can_export_circuit())
            node->export_circuit();
}

void MainWindow::on_actionMake_sub_circuit_triggered()
{
    make_sub_circuit();
}

void MainWindow::on_actionLeave_Sub_Circuit_triggered()
{
    leave_sub_circuit();
}

void MainWindow::on__circuit_move_up_clicked()
{
    leave_sub_circuit();
}

void MainWindow::on_actionOpen_Input_Vectors_triggered()
{
    _app->open_test_sequence();
    TestSequenceEditor* editor = _app->get_test_sequence_editor();
    editor->show();
    editor->update_input_output_header();
}

void MainWindow::on_actionReload_Test_Sequence_triggered()
{
    _app->reload_test_sequence();
}

void MainWindow::on_actionAutomatic_Reload_toggled(bool on)
{
    if (on)
        _app->set_automatic_reload_on();
    else
        _app->set_automatic_reload_off();
}

void MainWindow::on_actionClear_Simulation_Results_triggered()
{
    _app->clear_simulation_results();
}

void MainWindow::on_actionNew_Test_Sequence_triggered()
{
    if (refuse_while_running())
        return;
    TestSequenceEditor* editor = _app->get_test_sequence_editor();
    if (editor->maybe_save_changes() == QMessageBox::Cancel)
        return;
    _app->new_test_sequence();
    editor->show();
    editor->raise();
    editor->update_input_output_header();
}

void MainWindow::on_actionSave_Test_Sequence_triggered()
{
    _app->save_test_sequence();
}

void MainWindow::on_actionSave_Test_Sequence_As_triggered()
{
    _app->save_test_sequence_as();
}

void MainWindow::on_actionSave_Circuit_triggered()
{
    _save_reporting_errors(false);
}

void MainWindow::on_actionSave_Circuit_As_triggered()
{
    _save_reporting_errors(true);
}

// Notes added with the mouse at one place step right and down, so that none
// hides the one before.
void MainWindow::on_actionAdd_Comment_2_triggered()
{
    static double offset = 0;
    if (!check_editable())
        return;
    if (GuiComment* note = _scene->add_note_at(_scene->cursor_scene_point() + QPointF(offset, offset)))
        _ui->graphicsView->ensureVisible(note, 50, 50);
    offset += 5;
}

void MainWindow::ensure_visible(const QRectF& rect)
{
    _ui->graphicsView->ensureVisible(rect);
}

void MainWindow::on_actionAdd_Circuit_From_File_triggered()
{
    _app->import_circuit_from_file();
}

void MainWindow::_run_edit_command(const char* error_title, const std::function<void()>& command)
{
    try {
        command();
    } catch (const Error& error) {
        _scene->flash_error();
        DisplayAlert(error_title, error.message);
    }
}

// A copy leaves the circuit as it is, so a read-only one may be copied from.
void MainWindow::on_actionCopy_triggered()
{
    _run_edit_command("Copy error", [this] { _app->get_gui_circuit()->copy_selection(); });
}

// What was pasted before an Error stays, as part of the one edit.
void MainWindow::on_actionPaste_triggered()
{
    if (!check_editable())
        return;
    UndoScope scope(*_model, "Paste");
    if (scope.is_refused())
        return;
    _run_edit_command("Paste error", [this] { _app->get_gui_circuit()->paste(); });
}

// The copy and the removal are one edit, so one undo brings the items back.
void MainWindow::on_actionCut_triggered()
{
    if (!check_editable())
        return;
    UndoScope scope(*_model, "Cut");
    if (scope.is_refused())
        return;
    _run_edit_command("Cut error", [this] {
        GuiCircuit* canvas = _app->get_gui_circuit();
        canvas->copy_selection();
        canvas->delete_selected_items();
    });
}

void MainWindow::on_actionSelect_All_triggered()
{
    _app->get_gui_circuit()->select_all();
}

void MainWindow::on_actionRename_triggered()
{
    if (check_editable())
        _app->get_gui_circuit()->rename_selected();
}

void MainWindow::on_actionDelete_triggered()
{
    if (check_editable())
        _app->get_gui_circuit()->delete_selection();
}

void MainWindow::on__readonly_button_clicked(bool checked)
{
    _app->get_gui_circuit()->set_read_only(checked);
    _scene->update_background();
}

void MainWindow::on_actionZoom_In_triggered()
{
    _scene->zoom_in();
}

void MainWindow::on_actionZoom_Out_triggered()
{
    _scene->zoom_out();
}

void MainWindow::on_actionReset_Zoom_triggered()
{
    _scene->zoom_reset();
}

void MainWindow::on_actionZoom_to_Fit_Circuit_triggered()
{
    _scene->zoom_to_fit();
}

// A step may give back or take again columns of the test sequence, whose
// tables then show it anew: a cell still being typed into keeps its text
// through that, as through the edit itself, and is neither taken nor
// refused here.
void MainWindow::on_actionUndo_triggered()
{
    if (refuse_while_running())
        return;
    _model->undo();
    update_window_title();
}

void MainWindow::on_actionRedo_triggered()
{
    if (refuse_while_running())
        return;
    _model->redo();
    update_window_title();
}

void MainWindow::on_actionQuit_triggered()
{
    quit();
}

void MainWindow::on_actionPreferences_triggered()
{
    _app->get_preferences_window()->show();
    _app->get_preferences_window()->raise();
}

void MainWindow::on_actionLog_Window_triggered()
{
    _app->toggle_dock(_app->get_log_window());
}

void MainWindow::on_actionNets_triggered()
{
    _app->toggle_dock(_app->get_net_list_window());
}

void MainWindow::on_actionComponents_triggered()
{
    _app->toggle_dock(_app->get_component_browser());
}

void MainWindow::on_actionOpen_Simulation_Control_triggered()
{
    _app->toggle_dock(_app->get_simulation_control());
}

void MainWindow::on_actionIssue_List_triggered()
{
    _app->toggle_dock(_app->get_issue_list_window());
}

void MainWindow::on_actionSignals_triggered()
{
    _app->toggle_dock(_app->get_signal_analyzer());
}

void MainWindow::_show_find_window(void (FindWindow_::*mode)())
{
    FindWindow_* find = _app->get_find_window();
    (find->*mode)();
    find->show();
    find->raise();
}

void MainWindow::on_actionFind_triggered()
{
    _show_find_window(&FindWindow_::set_net_mode);
}

void MainWindow::on_actionFind_Port_triggered()
{
    _show_find_window(&FindWindow_::set_port_mode);
}

void MainWindow::on_actionFind_Component_triggered()
{
    _show_find_window(&FindWindow_::set_component_mode);
}

void MainWindow::on_actionEdit_Test_Sequence_triggered()
{
    _app->get_test_sequence_editor()->toggle_visible();
}

void MainWindow::on_actionOpen_Sequence_In_Text_Editor_triggered()
{
    _app->get_test_sequence_editor()->edit_in_text_editor();
}

void MainWindow::_start_simulation(bool verify)
{
    SimulationControl* control = _app->get_simulation_control();
    control->show();
    control->raise();
    control->start_simulation(verify);
}

void MainWindow::on_actionRun_triggered()
{
    _start_simulation(false);
}

void MainWindow::on_actionRun_Verification_triggered()
{
    _start_simulation(true);
}

void MainWindow::on_actionAbout_triggered()
{
    const QString text = QStringLiteral("Tavrion %1\n\nA timing-aware simulator of digital logic circuits.\n\n"
                                        "To wire, drag with the middle mouse button from a port to another port "
                                        "or onto a wire, or choose \"Connect\" in a port's right-click menu and "
                                        "click the other port. A drag with the left button does not wire, it "
                                        "moves the port.\n\n"
                                        "Commit %2 (%3)\nBuilt %4")
                             .arg(QString::fromUtf8(TAVRION_VERSION), QString::fromUtf8(TAVRION_GIT_COMMIT_COUNT),
                                  QString::fromUtf8(TAVRION_GIT_COMMIT), QString::fromUtf8(TAVRION_BUILD_DATE));
    QMessageBox box(QMessageBox::Information, QStringLiteral("About ..."), text, QMessageBox::Close, nullptr,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(500, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    run_modal_dialog(box);
}

void MainWindow::on_actionQuick_Start_triggered()
{
    GuiApp::open_quick_start_video();
}

void MainWindow::on_actionPrint_triggered()
{
    TLog scope;
    scope.log_message("----- >>> CURRENT CIRCUIT >>> -------");
    _model->get_current_circuit()->dump(false);
    scope.log_message("----- <<< CURRENT CIRCUIT <<< -------");
}

void MainWindow::on_actionPrint_Root_Circuit_to_StdOut_triggered()
{
    TLog scope;
    scope.log_message("----- >>> ROOT CIRCUIT >>> -------");
    _model->get_root_circuit()->dump(false);
    scope.log_message("----- <<< ROOT CIRCUIT <<< -------");
}

// A real integer division by zero would end the process by a signal, past
// the crash report this entry is there to show.
void MainWindow::on_actionDivision_By_Zero_triggered()
{
    throw Error("Division by zero");
}

void MainWindow::on_actionThrow_Error_triggered()
{
    throw Error("Example error");
}

void MainWindow::on_actionThrow_Std_Exception_triggered()
{
    throw std::bad_alloc();
}

void MainWindow::on_actionReset_Settings_triggered()
{
    QSettings settings;
    for (const QString& key : settings.allKeys())
        settings.remove(key);
}

void MainWindow::on_action_1_ns_triggered()
{
    step_time(1);
}

void MainWindow::on_action_1_ns_2_triggered()
{
    step_time(-1);
}

void MainWindow::on_action_10_ns_triggered()
{
    step_time(10);
}

void MainWindow::on_action_10_ns_2_triggered()
{
    step_time(-10);
}

void MainWindow::on_action_50_ns_triggered()
{
    step_time(50);
}

void MainWindow::on_action_50_ns_2_triggered()
{
    step_time(-50);
}

void MainWindow::on_time_slider_sliderMoved(int position)
{
    _take_time_from_controls(int(_time_scale.time_at(position)));
}

void MainWindow::on_time_slider_valueChanged(int value)
{
    _take_time_from_controls(int(_time_scale.time_at(value)));
}

void MainWindow::on_time_spin_box_valueChanged(const QString&)
{
    _take_time_from_controls(_ui->time_spin_box->value());
}

void MainWindow::_take_slider_action(int action)
{
    QSlider* slider = _ui->time_slider;
    const int time = _model->get_time_keeper().get_current_time();
    int step = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: step = _time_scale.step_from(time, slider->singleStep()); break;
    case QAbstractSlider::SliderSingleStepSub: step = _time_scale.step_from(time, -slider->singleStep()); break;
    case QAbstractSlider::SliderPageStepAdd: step = _time_scale.step_from(time, slider->pageStep()); break;
    case QAbstractSlider::SliderPageStepSub: step = _time_scale.step_from(time, -slider->pageStep()); break;
    case QAbstractSlider::SliderToMinimum: step = slider->minimum(); break;
    case QAbstractSlider::SliderToMaximum: step = slider->maximum(); break;
    default:
        // A drag or the wheel: the slider's own position.
        return;
    }
    // The slider takes this position once the action is over, when it has
    // not already shown the new time there.
    step = std::clamp(step, slider->minimum(), slider->maximum());
    slider->setSliderPosition(step);
    _take_time_from_controls(int(_time_scale.time_at(step)));
}

void MainWindow::_end_slider_drag()
{
    if (_slider_dragged)
        _take_time_from_controls(int(_time_scale.time_at(_ui->time_slider->sliderPosition())));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _ui->time_slider && event->type() == QEvent::MouseMove && _ui->time_slider->isSliderDown())
        _slider_dragged = true;
    return QMainWindow::eventFilter(watched, event);
}

// The spin box also moves when it shows the keeper's time: only a time the
// keeper does not hold yet is news, so a step is announced once. When it
// clamps the time to its range, it still writes the clamped time back.
void MainWindow::_take_time_from_controls(int time)
{
    TimeKeeper& keeper = _model->get_time_keeper();
    if (time != keeper.get_current_time())
        keeper.set_current_time(time);
}

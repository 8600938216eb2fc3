#pragma once

#include <QMainWindow>
#include <QMessageBox>

#include <memory>
#include <string>

class CircuitScene;
class CoreModel;
class GuiApp;
class QShortcut;
class Ui_MainWindow;

// The program's top-level window: menus, tool bar, the circuit path line, the
// lock and Up buttons, the canvas and the time controls. It turns each menu
// command into calls on the application object, the document and the canvas,
// keeps the title, the document-dependent actions and the time controls in
// step with the document, and asks before unsaved work is dropped.
//
// Its slots are bound to the form's objects by name when the form is built.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(GuiApp* app);
    ~MainWindow() override;

    CircuitScene* get_scene() const { return _scene; }

    bool is_editable() const;
    // As is_editable; a refusal also tells the user why.
    bool check_editable();
    void show_scene_message(const QString& text);

    void update_window_title();
    void update_circuit_path();
    void update_readonly_button();
    void update_navigation_controls();
    void update_sub_circuit_actions();
    void set_undo_redo_enabled(bool undo, bool redo);
    void set_text_editor_action_enabled(bool on);
    void update_test_sequence_actions();
    void refresh();
    void refresh_all();

    void set_time_range(int end);
    void show_current_time(int time);
    void step_time(int delta);

    // Cancel when the user cancelled, or when saving the work failed or was
    // cancelled; the caller then stops.
    QMessageBox::StandardButton unsaved_changes_prompt();

    // True, after telling the user, while a simulation runs; document
    // commands then stop.
    bool refuse_while_running();

    // One level down into the named sub-circuit of the shown circuit, or up;
    // the controls follow.
    void enter_sub_circuit(const std::string& name);
    void leave_sub_circuit();

    // Stores the window, removes the undo snapshots and closes every window,
    // unless the user cancels the question about unsaved work.
    void quit();

    // The canvas search marks nothing yet.
    void remove_highlight() {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_actionNew_Circuit_triggered();
    void on_actionOpen_Circuit_triggered();
    void on_actionOpen_Input_Vectors_triggered();
    void on_actionLeave_Sub_Circuit_triggered();
    void on__circuit_move_up_clicked();
    void on_actionReload_Test_Sequence_triggered();
    void on_actionAutomatic_Reload_toggled(bool on);
    void on_actionNew_Test_Sequence_triggered();
    void on_actionClear_Simulation_Results_triggered();
    void on_actionSave_Test_Sequence_triggered();
    void on_actionSave_Test_Sequence_As_triggered();
    void on_actionSave_Circuit_triggered();
    void on_actionSave_Circuit_As_triggered();
    void on_actionAdd_Comment_2_triggered();
    void on__readonly_button_clicked(bool checked);
    void on_actionZoom_In_triggered();
    void on_actionZoom_Out_triggered();
    void on_actionReset_Zoom_triggered();
    void on_actionZoom_to_Fit_Circuit_triggered();
    void on_actionUndo_triggered();
    void on_actionRedo_triggered();
    void on_actionQuit_triggered();
    void on_actionPreferences_triggered();
    void on_actionLog_Window_triggered();
    void on_actionAbout_triggered();
    void on_actionQuick_Start_triggered();
    void on_actionPrint_triggered();
    void on_actionPrint_Root_Circuit_to_StdOut_triggered();
    void on_actionDivision_By_Zero_triggered();
    void on_actionThrow_Error_triggered();
    void on_actionThrow_Std_Exception_triggered();
    void on_actionReset_Settings_triggered();
    void on_action_1_ns_triggered();
    void on_action_1_ns_2_triggered();
    void on_action_10_ns_triggered();
    void on_action_10_ns_2_triggered();
    void on_action_50_ns_triggered();
    void on_action_50_ns_2_triggered();
    void on_time_slider_sliderMoved(int position);
    void on_time_slider_valueChanged(int value);
    void on_time_spin_box_valueChanged(const QString& text);

private:
    bool _save_reporting_errors(bool choose_file);
    bool _save_listed_circuits();
    void _disable_later_actions();

    std::unique_ptr<Ui_MainWindow> _ui;
    CircuitScene* _scene = nullptr;
    GuiApp* _app;
    CoreModel* _model;
    bool _quitting = false;
    QShortcut* _debug_shortcut = nullptr;
};

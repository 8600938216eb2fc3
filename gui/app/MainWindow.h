#pragma once

#include "common/TimeScale.h"
#include "document/TimeKeeper.h"

#include <QMainWindow>
#include <QMessageBox>

#include <QRectF>

#include <functional>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CircuitScene;
class CoreModel;
class DockRoom;
class FindWindow_;
class GuiApp;
class GuiNet;
class GuiPort;
class LaidOutCircuit;
class QGraphicsRectItem;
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
    // Before a run of the sequence shown, the time controls go to its end.
    void show_sequence_time_range();
    void refresh();
    void refresh_all();

    // The time controls go from 0 to `end` (below 0 counts as 0), the
    // range of the displayed time: where the last run ended, unless told
    // it is the end of the sequence shown. They follow the time keeper's
    // range whoever moves it: a run going on, clearing the results.
    void set_time_range(int end, TimeKeeper::RangeEnd range_end = TimeKeeper::RangeEnd::last_run);
    void show_current_time(int time);
    void step_time(int delta);

    // Cancel when a cell of the test-sequence editor still being typed into
    // refused its text, when the user cancelled, or when saving the work
    // failed or was cancelled; the caller then stops.
    QMessageBox::StandardButton unsaved_changes_prompt();

    // True, after telling the user, while a simulation runs; document
    // commands then stop.
    bool refuse_while_running();
    // Confines "Clear Simulation Results"'s key to the canvas area and the
    // tool windows other than the one given, which uses the key itself.
    void keep_clear_results_key_out_of(QDockWidget* editor);

    // One level down into the named sub-circuit of the shown circuit, or up;
    // the controls follow.
    void enter_sub_circuit(const std::string& name);
    void leave_sub_circuit();

    // Stores the window, removes the undo snapshots and closes every window,
    // unless the user cancels the question about unsaved work.
    void quit();

    // Canvas search. The kinds are FindItemType's; any other kind only
    // clears the selection. Patterns are shell wildcards.
    void find(int kind, const QString& pattern);
    void find_nets(const QString& pattern);
    void find_ports(const QString& pattern);
    void find_components(const QString& pattern);
    // Ports only: the next found port, after the last the first again.
    void find_next(int kind);
    void find_next_port();
    const std::set<GuiNet*>& found_nets() const { return _found_nets; }
    const std::set<GuiPort*>& found_ports() const { return _found_ports; }
    GuiPort* current_port() const { return _current_port; }
    // The found items are canvas items: the canvas drops them whenever it
    // clears, so that a later find-next never reaches a deleted item.
    void forget_found_items();

    // At most one port is marked at a time; the caller removes the old mark.
    void highlight(GuiPort* port, const QColor& colour);
    void remove_highlight();
    QGraphicsRectItem* highlight_item() const { return _highlight_item; }
    // Goes to the root as leaving a level does, then marks the port at the
    // path in red; a path that names no port marks nothing.
    void highlight_port(const QString& path);

    // The visible scene area per circuit, by the circuit's instance path:
    // undo replaces circuit objects, and an address may be reused by another
    // circuit. A new document forgets them.
    void store_view(const LaidOutCircuit* circuit);
    void restore_view(const LaidOutCircuit* circuit);
    void forget_views() { _view_rects.clear(); }
    // Scrolls the canvas so that the scene rectangle is in view.
    void ensure_visible(const QRectF& rect);

    // A new empty sub-circuit node at the centre of the visible area, as one
    // edit; a read-only circuit gets none.
    void make_sub_circuit();

    // Once the window shows with its docks: without a stored layout the
    // docks share half of the window, leaving the canvas the other half; a
    // stored one gives a squeezed dock back what its contents need, as far
    // as the canvas keeps its minimum. From then on every change of the
    // window's size does the latter.
    void settle_docks(bool stored_layout);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_actionNew_Circuit_triggered();
    void on_actionOpen_Circuit_triggered();
    void on_actionOpen_Input_Vectors_triggered();
    void on_actionLeave_Sub_Circuit_triggered();
    void on_actionEnter_Sub_Circuit_triggered();
    void on_actionExport_Circuit_to_File_triggered();
    void on_actionMake_sub_circuit_triggered();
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
    void on_actionAdd_Circuit_From_File_triggered();
    void on_actionCopy_triggered();
    void on_actionPaste_triggered();
    void on_actionCut_triggered();
    void on_actionSelect_All_triggered();
    void on_actionRename_triggered();
    void on_actionDelete_triggered();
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
    void on_actionNets_triggered();
    void on_actionComponents_triggered();
    void on_actionOpen_Simulation_Control_triggered();
    void on_actionIssue_List_triggered();
    void on_actionSignals_triggered();
    void on_actionFind_triggered();
    void on_actionFind_Port_triggered();
    void on_actionFind_Component_triggered();
    void on_actionEdit_Test_Sequence_triggered();
    void on_actionOpen_Sequence_In_Text_Editor_triggered();
    void on_actionRun_triggered();
    void on_actionRun_Verification_triggered();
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
    // Runs a canvas edit command; its Error flashes the canvas and is shown
    // in a box of that title.
    void _run_edit_command(const char* error_title, const std::function<void()>& command);
    void _show_find_window(void (FindWindow_::*mode)());
    void _start_simulation(bool verify);
    void _take_time_from_controls(int time);
    // The slider and the spin box go over the time keeper's range and show
    // its time.
    void _show_time_range();
    // A key or a click beside the slider's handle (a QAbstractSlider action).
    void _take_slider_action(int action);
    void _end_slider_drag();
    QRectF _visible_scene_area() const;
    void _scroll_to(const QRectF& scene_rect);
    static std::vector<std::string> _instance_path(const LaidOutCircuit* circuit);

    std::unique_ptr<Ui_MainWindow> _ui;
    CircuitScene* _scene = nullptr;
    GuiApp* _app;
    CoreModel* _model;
    bool _quitting = false;
    QShortcut* _debug_shortcut = nullptr;
    std::set<GuiNet*> _found_nets;
    std::set<GuiPort*> _found_ports;
    GuiPort* _current_port = nullptr;
    QGraphicsRectItem* _highlight_item = nullptr;
    std::map<std::vector<std::string>, QRectF> _view_rects;
    std::unique_ptr<DockRoom> _dock_room;
    bool _docks_settled = false;
    // How the time slider counts the times of the last run.
    TimeScale _time_scale;
    // The mouse moved while it held the slider's handle.
    bool _slider_dragged = false;
};

#pragma once

#include "app/ComponentWindows.h"
#include "common/FindItemType.h"
#include "common/ShellHost.h"

#include <QApplication>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Component;
class ComponentBrowser;
class CoreModel;
class DocumentUserBoxes;
class FindWindow_;
class GuiCircuit;
class GuiNode;
class IssueListWindow;
class JedecFlashWindow;
class LogicEditor;
class LogWindow;
class MemoryViewer;
class MainWindow;
class NetListWindow;
class PldInspectionWindow;
class PreferencesWindow;
class QDockWidget;
class QFileSystemWatcher;
class QTimer;
class RefusalBoxes;
class SignalAnalyzer;
class SimulationControl;
class TestSequence;
class TestSequenceEditor;
class TimeKeeper;

// The program's application object. It owns the document, the canvas model,
// the main window and every tool window, and is the host the canvas, the
// simulation windows and the tools are given.
class GuiApp : public QApplication, public ShellHost {
    Q_OBJECT

public:
    GuiApp(int& argc, char** argv);
    ~GuiApp() override;

    // Null before construction and after destruction.
    static GuiApp* instance();

    MainWindow* get_main_window() const { return _main_window; }
    CoreModel* get_core_model() const { return _core_model.get(); }
    GuiCircuit* get_gui_circuit() const { return _gui_circuit.get(); }
    IssueListWindow* get_issue_list_window() const { return _issue_list_window; }
    SimulationControl* get_simulation_control() const { return _simulation_control; }
    SignalAnalyzer* get_signal_analyzer() const { return _signal_analyzer; }
    FindWindow_* get_find_window() const { return _find_window; }
    ComponentBrowser* get_component_browser() const { return _component_browser; }
    NetListWindow* get_net_list_window() const { return _net_list_window; }
    TestSequenceEditor* get_test_sequence_editor() const { return _test_sequence_editor; }
    LogWindow* get_log_window() const { return _log_window; }
    JedecFlashWindow* get_jedec_flash_window() const { return _jedec_flash_window; }
    PreferencesWindow* get_preferences_window() const { return _preferences_window.get(); }

    bool is_refresh_enabled() const { return _refresh_enabled; }
    void enable_refresh() { _refresh_enabled = true; }
    void disable_refresh() { _refresh_enabled = false; }

    // Opens each existing .ctc and .tv file in order; one that is missing or
    // damaged is reported and the others still open.
    void open_command_line_files(const QStringList& paths);

    // Shows the main window, offers the introduction videos on a first run,
    // shows the test-sequence editor when a sequence file is loaded and runs
    // the event loop; gives its exit code.
    int run();
    // Delivers the event; an exception that escapes its handler ends the
    // program with the crash report and exit code 1.
    bool notify(QObject* receiver, QEvent* event) override;

    // A hidden dock is shown and raised, a visible one hidden.
    void toggle_dock(QDockWidget* dock);
    void close_all_windows();

    // The video addresses are build settings; an empty one has no question.
    // A test gives its own to see the questions.
    static void set_video_addresses(const QString& quick_start, const QString& whats_new);
    static bool has_quick_start_video();
    static void open_quick_start_video();
    static void open_whats_new_video();

    // A file dialog with the main window as parent; mode 0 opens, 1 saves.
    // Gives the chosen path, or an empty one when cancelled.
    // The dialog starts where the last accepted one was left.
    QString run_file_dialog(const QString& title, const QString& filter, int mode, const QString& preset);

    // An empty path is asked for, and the chosen one written back. A file
    // that cannot be loaded is reported and changes nothing: the circuit,
    // its level, its undo history and the test sequence stay.
    void open_circuit(QString& path) override;
    void refresh_after_open();

    // Errors of the reader reach the caller; the loaded sequence then stays.
    void load_test_sequence(const QString& path);
    // A file that cannot be read is reported, and the loaded sequence stays;
    // false then. Asks nothing before.
    bool load_test_sequence_reporting_errors(const QString& path);
    void open_test_sequence() override;
    // A .tv file dropped on a window: refused during a run, asked about
    // unsaved sequence edits first, then loaded as "Open..." loads it; the
    // test-sequence editor shows it.
    void open_dropped_test_sequence(const QString& path) override;
    // Opens one instead when the sequence has no file yet.
    void reload_test_sequence() override;
    // A sequence whose file would not read back (a time out of order), and
    // a file that cannot be written, are reported, and the edits stay
    // unsaved.
    void save_test_sequence() override;
    void save_test_sequence_as() override;
    void new_test_sequence() override;
    void refresh_test_sequence_views();
    // Each sequence file brings back the traces stored for it.
    void show_sequence_signals();

    // The shown circuit's file; empty, after telling the user, while it has
    // none yet.
    QString require_saved_circuit_path() override;
    // Adds a circuit file as a sub-circuit of the shown circuit, named by its
    // path relative to the circuit's folder.
    // The new node stands at the point (the canvas's origin from the menu).
    void import_circuit_from_file(QPointF point = QPointF(0, 0)) override;
    // Forgets what the simulation computed; the time starts again at 0.
    void clear_simulation_results() override;

    // Sub-circuits of the shown circuit can be entered unless they are
    // built-in parts made of inner parts.
    bool is_enterable_sub_circuit(const std::string& name) const override;
    void enter_sub_circuit(const std::string& name) override;
    // False when the level stays: cancelled, or the changes of an external
    // circuit could not be saved.
    bool leave_sub_circuit() override;
    // Straight to the root, by the same steps as leaving a level.
    void leave_to_root();
    void before_level_change();
    void after_level_change();
    // False only for Cancel.
    bool save_external_circuit_prompt();

    // While on, the current test sequence is reloaded whenever its file
    // changes on disk.
    void set_automatic_reload_on();
    void set_automatic_reload_off();
    bool is_automatic_reload() const { return _automatic_reload; }

    // At most one editor and one inspection window per component (see
    // ComponentWindows); opening again shows the window there is. A window
    // that finds a new device object for its path (after an undo, a redo or
    // a new program) announces it and is moved to it; one whose device is
    // deleted announces that and is closed.
    LogicEditor* open_logic_editor(Component* component, GuiNode* node, bool read_only);
    void close_logic_editor(Component* component);
    void move_logic_editor(LogicEditor* editor, Component* component);
    PldInspectionWindow* open_pld_inspection(Component* component, GuiNode* node);
    void close_pld_inspection(Component* component);
    void move_pld_inspection(PldInspectionWindow* window, Component* component);
    // The document was replaced (new or opened circuit): the editors,
    // inspection windows and memory viewers of its parts close.
    void close_component_windows();
    // Memory viewers are kept by the root-relative path of their component,
    // which follows a rename: every call opens one more, and they all stay
    // until that component is deleted from the document, whatever rebuilds
    // the canvas meanwhile. One the user closed is simply gone.
    MemoryViewer* open_memory_viewer(Component& component, bool read_only);
    std::vector<MemoryViewer*> memory_viewers(const std::string& component_path) const;
    void close_memory_viewers(const std::string& component_path);

public slots:
    // The view and the time controls reach to the end of the run.
    void simulation_finished();
    void current_time_changed(TimeKeeper* keeper);
    void find(FindItemType item, const QString& text) override;
    void find_next(FindItemType item);
    void show_issue_list();
    // Runs once a burst of changes to the watched file has settled.
    void test_sequence_file_changed();

    // ShellHost
    bool is_editable() const override;
    bool check_editable() override;
    bool is_running() const override;
    bool refuse_while_running() override;
    bool is_verify_run() const override;
    bool is_failed_run() const override;
    bool refuse_unwritable_sequence(const std::string& title) override;
    bool commit_cell_edit() override;
    QWidget* dialog_parent() const override;
    void report_refusal(const Refusal& refusal) override;
    void show_status(const QString& text) override;
    QString file_dialog(const QString& title, const QString& filter, int mode, const QString& preset) override;
    void ensure_visible(const QRectF& scene_rect) override;
    void selection_changed() override;
    void highlight_port(const QString& path) override;
    void remove_highlight() override;
    void make_sub_circuit() override;
    void show_logic_editor(Component* component, GuiNode* node, bool read_only) override;
    void show_pld_inspection(Component* component, GuiNode* node) override;
    void show_memory_viewer(Component& component, bool read_only) override;
    void show_preferences() override;
    void add_port_trace(Port* port) override;
    void add_net_trace(Net* net) override;
    void show_net(const std::string& name) override;
    void add_port_to_sequence(const std::string& path, Port* port, bool as_output) override;
    void add_net_to_sequence(const std::string& path) override;
    void add_static_port(const std::string& path) override;

private:
    void _create_windows();
    void _connect_signals();
    void _connect_simulation_windows();
    void _open_command_line_file(const QString& path);
    void _offer_quick_start_video();
    void _offer_whats_new_video();
    // False when the user cancelled the question about unsaved sequence
    // edits.
    bool _sequence_edits_kept();
    void _reload_current_sequence();
    void _write_test_sequence(TestSequence& sequence, const std::string& path);
    void _change_level(const std::function<void()>& step);
    QString _current_sequence_file() const;
    void _watch_current_sequence();
    void _on_watched_folder_changed();
    void _report_crash(const std::string& what);
    void _on_circuit_changed();
    void _on_layout_changed();
    // The document's signals reach the canvas and the windows (GuiAppDocument.cpp).
    void _connect_document();
    // Offers to remove the drawn nets of the shown circuit that hold fewer
    // than two ports.
    void _check_nets();
    void _fit_opened_view_when_shown();

    MainWindow* _main_window = nullptr;
    std::unique_ptr<DocumentUserBoxes> _document_user;
    std::unique_ptr<RefusalBoxes> _refusal_boxes;
    std::unique_ptr<CoreModel> _core_model;
    std::unique_ptr<GuiCircuit> _gui_circuit;
    // The tool windows are children of the main window and go with it.
    IssueListWindow* _issue_list_window = nullptr;
    SimulationControl* _simulation_control = nullptr;
    SignalAnalyzer* _signal_analyzer = nullptr;
    FindWindow_* _find_window = nullptr;
    ComponentBrowser* _component_browser = nullptr;
    NetListWindow* _net_list_window = nullptr;
    TestSequenceEditor* _test_sequence_editor = nullptr;
    LogWindow* _log_window = nullptr;
    JedecFlashWindow* _jedec_flash_window = nullptr;
    std::unique_ptr<PreferencesWindow> _preferences_window;
    ComponentWindows<LogicEditor> _logic_editors;
    ComponentWindows<PldInspectionWindow> _pld_inspections;
    std::vector<QPointer<MemoryViewer>> _memory_viewers;
    bool _refresh_enabled = true;
    // The settings held the docks' layout of an earlier run.
    bool _window_state_restored = false;
    // A circuit was opened whose first view waits for the window to show.
    bool _first_view_pending = false;
    bool _automatic_reload = false;
    // Watches the sequence's file and its folder: an editor that saves by
    // rename takes the file out of the watch, and a file that was removed
    // is only seen again through its folder.
    QFileSystemWatcher* _sequence_watcher = nullptr;
    // Collects a burst of change notices into one reload, so that a file
    // still being written is not read.
    QTimer* _reload_timer = nullptr;
    // The crash report is shown once; what escapes after it only goes to
    // standard error, so a failing paint handler cannot stack boxes.
    bool _crashed = false;
};

/*
 * Starts the program, wires its windows together and takes them down again. The constructor builds
 * the document model, the canvas model, the main window and the docks, connects their signals and
 * then opens the files named on the command line; run shows the window, offers the videos, settles
 * the docks and enters the event loop. What one window does that another shows travels over
 * signals connected here, so the windows need not know one another. While _refresh_enabled is off,
 * changes of the canvas model cause no refresh, and an exception that leaves an event handler ends
 * in notify.
 */
#include "app/GuiApp.h"

#include "Error.h"
#include "Support/TextUtils.h"
#include "TestSequence/TestSequence.h"
#include "document/CoreModel.h"
#include "app/DockRoom.h"
#include "app/DocumentUserBoxes.h"
#include "document/LaidOutCircuit.h"
#include "app/GuiResources.h"
#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "common/MessageBoxes.h"
#include "common/ModalDialogs.h"
#include "common/RefusalBoxes.h"
#include "app/PreferencesWindow.h"
#include "common/UrlOpener.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "document/VerificationIssueList.h"
#include "simulation/IssueListWindow.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "tools/ComponentBrowser.h"
#include "tools/FindWindow_.h"
#include "tools/JedecFlashWindow.h"
#include "tools/NetListWindow.h"
#include "BuildInfo.h"

#include <QDateTime>
#include <QDockWidget>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGraphicsView>
#include <QIcon>
#include <QLayout>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <initializer_list>

namespace {

// Set at the start of the constructor and cleared at the end of the destructor, so instance()
// already answers while the windows are being built and still does while they are taken down.
GuiApp* the_app = nullptr;

struct VideoAddresses {
    QString quick_start = QStringLiteral(TAVRION_QUICK_START_VIDEO_URL);
    QString whats_new = QStringLiteral(TAVRION_WHATS_NEW_VIDEO_URL);
};

// Built on first use, so the static functions of GuiApp can read or replace the addresses before
// there is an application object.
VideoAddresses& video_addresses()
{
    static VideoAddresses addresses;
    return addresses;
}

// How long the watched sequence file must stay quiet before it is read.
constexpr int reload_settle_ms = 150;

// True for Yes alone; closing the box in another way counts as No. The call returns once the user
// has answered.
bool ask_yes_no(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    run_modal_dialog(box);
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

} // namespace

GuiApp::GuiApp(int& argc, char** argv) : QApplication(argc, argv)
{
    the_app = this;
    // A QSettings made without arguments finds its store by these two names, so they have to be
    // set before _create_windows reads the stored geometry.
    setOrganizationName(QStringLiteral("Tavrion"));
    setApplicationName(QStringLiteral("Tavrion"));
    QIcon::setFallbackSearchPaths(QIcon::fallbackSearchPaths() << QStringLiteral(":Icons"));
    init_gui_resources();
    _create_windows();
    _connect_signals();
    // The first argument is the program itself. The files come last because opening them uses the
    // windows and their connections.
    open_command_line_files(arguments().mid(1));
}

GuiApp::~GuiApp()
{
    // A run still going on (the event loop ended without Quit) ends before
    // anything it works on or logs to goes.
    _simulation_control->stop_and_wait();
    // The canvas model holds items of the scene, which goes with the main
    // window: it lets go of them and goes first.
    _gui_circuit->clear();
    // Boxes that their elements dropped are freed once the event loop gets
    // to them; it will not run again.
    sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The preferences window is made without a parent, so deleting the main window would not take
    // it along.
    _preferences_window.reset();
    _gui_circuit.reset();
    // The log sink is the log window, a child of the main window: the model has to let go of it
    // before the delete below, or it would log to a freed object.
    _core_model->set_log_sink(nullptr);
    // The tool windows go with the main window.
    delete _main_window;
    // These pointers would dangle after the delete. The getters give null from here on, and the
    // handlers that test _main_window return early.
    _main_window = nullptr;
    _issue_list_window = nullptr;
    _simulation_control = nullptr;
    _signal_analyzer = nullptr;
    _find_window = nullptr;
    _component_browser = nullptr;
    _net_list_window = nullptr;
    _test_sequence_editor = nullptr;
    _log_window = nullptr;
    _jedec_flash_window = nullptr;
    // The model goes after the windows that were given references to it and before the document
    // user it was handed, which is a member and so outlives this body.
    _core_model.reset();
    the_app = nullptr;
}

GuiApp* GuiApp::instance()
{
    return the_app;
}

// The order follows what each constructor takes: the model comes before the canvas model, and both
// come before the tool windows, which also need the main window as their parent. Docks are then
// placed, made squeezable and given their stored state, in that order.
void GuiApp::_create_windows()
{
    _refusal_boxes = std::make_unique<RefusalBoxes>();
    _document_user = std::make_unique<DocumentUserBoxes>([this](const QString& current) {
        return run_file_dialog(QObject::tr("Save Circuit File As..."), QObject::tr("Circuit Files (*.ctc)"), 1,
                               current);
    });
    _core_model = std::make_unique<CoreModel>();
    _core_model->set_user(_document_user.get());
    _gui_circuit = std::make_unique<GuiCircuit>(*this, *_core_model);
    _main_window = new MainWindow(this);

    _issue_list_window = new IssueListWindow(*this, *_core_model, _main_window);
    _simulation_control = new SimulationControl(*this, *_core_model, _main_window);
    _signal_analyzer = new SignalAnalyzer(*this, *_core_model, _main_window);
    _find_window = new FindWindow_(*this, _main_window);
    _component_browser = new ComponentBrowser(*_core_model, *_gui_circuit, _main_window);
    _net_list_window = new NetListWindow(*this, *_core_model, *_gui_circuit, _main_window);
    _test_sequence_editor = new TestSequenceEditor(*this, *_core_model, *_gui_circuit, _main_window);
    // The sequence's rows and columns follow the circuit, but not while the
    // shown circuit is swapped, nor while a run compares against them (the
    // circuit cannot change then either).
    connect(_gui_circuit.get(), &GuiCircuit::circuit_changed, _core_model.get(), [this] {
        // is_running is asked at the time of the change, not when connecting, so the same
        // connection serves before, during and after a run.
        if (_refresh_enabled && !is_running())
            _core_model->follow_circuit_changes();
    });
    _log_window = new LogWindow(this, _main_window);
    _jedec_flash_window = new JedecFlashWindow(*this, _main_window);
    _preferences_window = std::make_unique<PreferencesWindow>();
    _preferences_window->hide();

    // Every dock belongs to the window's layout, so that its saved state
    // records them; the area is where a floating one docks when asked.
    const auto float_hidden = [this](QDockWidget* dock, Qt::DockWidgetArea area) {
        // The dock is added to an area before it floats, since that is what makes the main
        // window's layout know it; hiding it first keeps it from showing as it is set floating.
        _main_window->addDockWidget(area, dock);
        dock->hide();
        dock->setFloating(true);
    };
    float_hidden(_jedec_flash_window, Qt::RightDockWidgetArea);
    float_hidden(_issue_list_window, Qt::BottomDockWidgetArea);
    float_hidden(_find_window, Qt::RightDockWidgetArea);
    float_hidden(_net_list_window, Qt::LeftDockWidgetArea);
    float_hidden(_log_window, Qt::BottomDockWidgetArea);
    // Set as soon as the log window exists; the destructor undoes it before that window goes.
    _core_model->set_log_sink(_log_window);
    float_hidden(_signal_analyzer, Qt::BottomDockWidgetArea);
    float_hidden(_simulation_control, Qt::RightDockWidgetArea);
    _main_window->addDockWidget(Qt::LeftDockWidgetArea, _component_browser);
    _main_window->addDockWidget(Qt::RightDockWidgetArea, _test_sequence_editor);
    // Runs once all docks have been added, as it finds them as direct children of the main window.
    // A dock without contents, or with a scroll area as its contents already, is left as it is.
    for (QDockWidget* dock : _main_window->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        DockRoom::make_squeezable(*dock);
    // The editor shows when a sequence file is loaded at start or opened.
    _test_sequence_editor->hide();
    _main_window->keep_clear_results_key_out_of(_test_sequence_editor);

    // A damaged stored value is refused by Qt and leaves the defaults.
    QSettings settings;
    _main_window->restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    // Restoring places only docks the window already has, so it follows the addDockWidget calls.
    // The 0 is the state's version and has to match the one it was saved with. With nothing stored
    // the byte array is empty and the result false, which run later hands to settle_docks.
    _window_state_restored =
        _main_window->restoreState(settings.value(QStringLiteral("windowState")).toByteArray(), 0);
}

// Needs the objects of _create_windows, since it dereferences them while connecting.
void GuiApp::_connect_signals()
{
    connect(_simulation_control, &SimulationControl::simulation_finished, this, &GuiApp::simulation_finished);
    connect(&_core_model->get_time_keeper(), &TimeKeeper::time_has_changed, this, &GuiApp::current_time_changed);
    connect(_simulation_control, &SimulationControl::open_issue_list, this, &GuiApp::show_issue_list);
    _connect_simulation_windows();
    connect(_find_window, &FindWindow_::find, this, &GuiApp::find);
    connect(_find_window, &FindWindow_::find_next, this, &GuiApp::find_next);
    _connect_document();
    connect(_gui_circuit.get(), &GuiCircuit::circuit_changed, this, &GuiApp::_on_circuit_changed);
    connect(_gui_circuit.get(), &GuiCircuit::layout_changed, this, &GuiApp::_on_layout_changed);
    // Viewers are kept by path rather than by component pointer, so the path is worked out here,
    // while the component can still be asked for it.
    connect(_gui_circuit.get(), &GuiCircuit::component_removed, this,
            [this](Component* component) { close_memory_viewers(_core_model->shown_component_path(*component)); });
    _sequence_watcher = new QFileSystemWatcher(this);
    _reload_timer = new QTimer(this);
    _reload_timer->setSingleShot(true);
    _reload_timer->setInterval(reload_settle_ms);
    // Starting a running timer begins its interval anew: notices at 0, 100 and 200 ms lead to a
    // single timeout at about 350 ms. qOverload picks the start without an argument, which keeps
    // the interval set above.
    connect(_sequence_watcher, &QFileSystemWatcher::fileChanged, _reload_timer, qOverload<>(&QTimer::start));
    connect(_sequence_watcher, &QFileSystemWatcher::directoryChanged, this, &GuiApp::_on_watched_folder_changed);
    connect(_reload_timer, &QTimer::timeout, this, &GuiApp::test_sequence_file_changed);
}

// The simulation windows know only the document and the host: what one of
// them does that another shows goes through here.
void GuiApp::_connect_simulation_windows()
{
    TestSequenceEditor* editor = _test_sequence_editor;
    connect(_simulation_control, &SimulationControl::run_starting, editor, &TestSequenceEditor::clear_vector_selection);
    connect(_simulation_control, &SimulationControl::run_progressed, editor, &TestSequenceEditor::live_refresh);
    // Live or not, the grid drops the last run's colours as a run begins.
    connect(_simulation_control, &SimulationControl::run_started, editor, &TestSequenceEditor::refresh_vectors);
    connect(_simulation_control, &SimulationControl::run_started, _signal_analyzer, &SignalAnalyzer::update_traces);
    connect(_simulation_control, &SimulationControl::run_progressed, _signal_analyzer, &SignalAnalyzer::live_update);
    connect(editor, &TestSequenceEditor::vectors_changed, _simulation_control,
            &SimulationControl::update_test_sequence_info);
    connect(editor, &TestSequenceEditor::current_time_chosen, _signal_analyzer,
            &SignalAnalyzer::keep_current_time_visible);
    // A choice in the issue list reaches two windows: the grid highlights the issue, and the
    // signal analyzer keeps the chosen time in view.
    connect(_issue_list_window, &IssueListWindow::issue_selected, editor, &TestSequenceEditor::highlight_issue);
    connect(_issue_list_window, &IssueListWindow::current_time_chosen, _signal_analyzer,
            &SignalAnalyzer::keep_current_time_visible);
}

void GuiApp::open_command_line_files(const QStringList& paths)
{
    // A relative path is resolved against the current folder right away, so the document and the
    // sequence are given absolute paths.
    for (const QString& path : paths)
        _open_command_line_file(QFileInfo(path).absoluteFilePath());
    // Without a sequence from the files a blank one is made, so the canvas has one to add signals
    // to.
    if (!_core_model->get_test_sequence()) {
        _core_model->new_test_sequence();
        // The editor's models take the sequence the canvas adds signals to.
        _test_sequence_editor->show_test_sequence();
        // Filling the editor for the blank sequence is no edit by the user, so it must not count
        // as an unsaved change.
        _test_sequence_editor->set_modified(false);
        _main_window->set_text_editor_action_enabled(false);
        _main_window->show_sequence_time_range();
    } else {
        _main_window->update_test_sequence_actions();
    }
    _main_window->refresh_all();
}

void GuiApp::_open_command_line_file(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        DisplayError("File not found", "Cannot find the file '%s'",
                     path_for_message(path.toUtf8().toStdString()).c_str());
        return;
    }
    // Caught for each file, so that an Error from one of them is shown and the loop in
    // open_command_line_files goes on to the next. A path with neither suffix is passed over
    // without a message.
    try {
        if (path.endsWith(QStringLiteral(".ctc"))) {
            _core_model->open_file(path);
            refresh_after_open();
        } else if (path.endsWith(QStringLiteral(".tv"))) {
            load_test_sequence(path);
        }
    } catch (const Error& error) {
        DisplayAlert("Error loading file", error.message);
    }
}

// The order matters: the video questions have the main window as parent, so it shows first; the
// editor shows before the docks are settled, so that it is there when they share the room; the
// circuit is fitted last, to the canvas size that results.
int GuiApp::run()
{
    _main_window->show();
    _main_window->get_scene()->get_view()->setFocus();
    _offer_quick_start_video();
    _offer_whats_new_video();
    // The blank sequence made at start has no file path, so it does not bring up the editor here.
    if (TestSequence* sequence = _core_model->get_test_sequence(); sequence && !sequence->file_path().empty()) {
        _test_sequence_editor->show_test_sequence();
        _test_sequence_editor->set_modified(false);
        _test_sequence_editor->show();
    }
    _main_window->settle_docks(_window_state_restored);
    _fit_opened_view_when_shown();
    return exec();
}

void GuiApp::_fit_opened_view_when_shown()
{
    // The files named at start open before the window shows: what the
    // canvas shows of them is known once it is laid out with its docks.
    if (!_first_view_pending || !_main_window->isVisible())
        return;
    // Cleared before the fit, so later calls leave the view the user has chosen alone.
    _first_view_pending = false;
    // Carries out layout changes still waiting, since the fit depends on the canvas's final size.
    _main_window->layout()->activate();
    _gui_circuit->fit_opened_view();
}

void GuiApp::set_video_addresses(const QString& quick_start, const QString& whats_new)
{
    video_addresses() = {quick_start, whats_new};
}

bool GuiApp::has_quick_start_video()
{
    return !video_addresses().quick_start.isEmpty();
}

void GuiApp::open_quick_start_video()
{
    open_url(QUrl(video_addresses().quick_start));
}

void GuiApp::open_whats_new_video()
{
    open_url(QUrl(video_addresses().whats_new));
}

void GuiApp::_offer_quick_start_video()
{
    QSettings settings;
    // A missing last_run_time marks the first run. The tests run from left to right, so the
    // question is put only when the key is missing and there is an address to open.
    if (!settings.contains(QStringLiteral("last_run_time")) && has_quick_start_video() &&
        ask_yes_no(_main_window, QStringLiteral("View Quick Start Video?"),
                   QStringLiteral("Welcome to Tavrion!\n\nDo you want to watch a 6-minute quick start video?")))
        open_quick_start_video();
    // Written on every run and whatever the answer, so the question does not come back on the next
    // start.
    settings.setValue(QStringLiteral("last_run_time"),
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void GuiApp::_offer_whats_new_video()
{
    QSettings settings;
    if (settings.contains(QStringLiteral("last_version")))
        return;
    const QString version = QString::fromUtf8(TAVRION_VERSION);
    if (!video_addresses().whats_new.isEmpty() &&
        ask_yes_no(_main_window, QStringLiteral("View video on what's new?"),
                   QStringLiteral("Welcome to Tavrion v") + version +
                       QStringLiteral("!\n\nDo you want to watch a 16 minute video about what's new in this version?")))
        open_whats_new_video();
    // Stored also when the answer was No or there was no address to offer; from then on the check
    // at the top returns early.
    settings.setValue(QStringLiteral("last_version"), version);
}

// Qt sends events to their receivers through this function, which makes it the one place to catch
// what their handlers throw. Error carries its text in message and standard exceptions in what();
// for other types there is only a fixed wording.
bool GuiApp::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error& error) {
        _report_crash(error.message);
    } catch (const std::exception& error) {
        _report_crash(error.what());
    } catch (...) {
        _report_crash("An unknown exception");
    }
    // Reached after a crash report too, because _report_crash returns; the event then counts as
    // handled.
    return true;
}

void GuiApp::_report_crash(const std::string& what)
{
    // The flag is set before the box opens: the box handles events of its own, and an exception
    // from one of them comes back here, finds the flag set and only prints.
    const bool first = !_crashed;
    _crashed = true;
    if (first) {
        DisplayCritical("Crash detected",
                        "I'm sorry, it seems like there has been a crash.\nAn exception has been thrown: '" + what +
                            "'\nThe program will now terminate.\n");
    }
    std::fprintf(stderr, "Crash by an unhandled exception: '%s'\n", what.c_str());
    std::fflush(stderr);
    // Within this class the name means QCoreApplication::exit, not the C library's function: it
    // asks the event loop to leave with code 1 and returns, so the stack unwinds normally and exec
    // in run gives 1.
    exit(1);
}

void GuiApp::toggle_dock(QDockWidget* dock)
{
    if (dock->isVisible()) {
        dock->hide();
        return;
    }
    dock->show();
    // Showing alone can leave the dock behind others it is tabbed with or overlaps.
    dock->raise();
}

void GuiApp::close_all_windows()
{
    for (QDockWidget* dock : std::initializer_list<QDockWidget*>{
             _issue_list_window, _simulation_control, _signal_analyzer, _find_window, _component_browser,
             _net_list_window, _test_sequence_editor, _log_window})
        dock->close();
    _preferences_window->close();
}

void GuiApp::simulation_finished()
{
    _signal_analyzer->run_finished();
    _main_window->set_time_range(_core_model->get_time_keeper().get_end_time());
    _main_window->get_scene()->update_background();
    // The grid dropped the last run's colours at run_started; this refresh takes in the state the
    // finished run left.
    _test_sequence_editor->refresh_vectors();
}

// Follows the model's time keeper, so a change of time shows in the main window and the signal
// analyzer wherever it was made.
void GuiApp::current_time_changed(TimeKeeper* keeper)
{
    _main_window->show_current_time(keeper->get_current_time());
    _signal_analyzer->current_time_changed();
}

void GuiApp::find(FindItemType item, const QString& text)
{
    // The main window takes the kind of item as a plain int, so both sides have to agree on the
    // values of FindItemType.
    _main_window->find(static_cast<int>(item), text);
}

void GuiApp::find_next(FindItemType item)
{
    _main_window->find_next(static_cast<int>(item));
}

void GuiApp::show_issue_list()
{
    _issue_list_window->show();
    _issue_list_window->raise();
}

void GuiApp::_on_circuit_changed()
{
    // Nothing is refreshed while the shown circuit is being swapped, and the pointer is null until
    // the main window is made and again once it is deleted.
    if (!_refresh_enabled || !_main_window)
        return;
    _main_window->remove_highlight();
    _main_window->get_scene()->update();
}

void GuiApp::_on_layout_changed()
{
    if (!_refresh_enabled || !_main_window)
        return;
    // A layout change only drops the highlight; unlike a circuit change it asks for no repaint of
    // the whole scene here.
    _main_window->remove_highlight();
}

/*
 * Drives the running program as a user does, through actions, keys, mouse input and answered
 * dialogs, and checks the titles, time controls, settings and files that result. The tests share
 * one GuiApp with its document and TimeKeeper, so they depend on the order they stand in, and
 * several put back the time, range or window they changed. A modal dialog blocks the call that
 * opens it, so a DialogAnswerer gets its answers before the action is triggered. Time tests set
 * the range first and then the keeper's time, because a new range can pull the time back.
 */
#include "Support/CanvasInput.h"
#include "Support/CanvasLookup.h"
#include "Support/DialogAnswerer.h"
#include "Support/FieldText.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ProgramProbe.h"
#include "Support/SequenceEditorFixture.h"
#include "Support/SliderInput.h"
#include "Support/SliderTicks.h"
#include "BuildInfo.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/GuiNode.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SignalAnalyzerVerticalCursor.h"
#include "simulation/TestSequenceEditor.h"
#include "Support/TimeUtils.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QShortcut>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <climits>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <unistd.h>

using namespace program_probe;

// A type used as a test data column must be known to Qt's meta-type system, which does not know
// std::function by itself.
Q_DECLARE_METATYPE(std::function<void()>)
using NoteEdit = std::function<void(GuiComment& note)>;
// Data rows are built before the test body creates its note, so an edit of this type is handed the
// note when it is called.
Q_DECLARE_METATYPE(NoteEdit)

namespace {

// Writes a separator as "|" and a submenu as the name of its menu, so a whole bar can be compared
// as one string, such as "actionAbout | actionQuick_Start | menuDebug".
QStringList names_of(const QList<QAction*>& actions)
{
    QStringList names;
    for (QAction* action : actions)
        names << (action->isSeparator() ? QStringLiteral("|")
                  : action->menu()      ? action->menu()->objectName()
                                        : action->objectName());
    return names;
}

// What the action writes to standard output.
QString standard_output_of(QAction* action, const QString& into)
{
    // Text still in the stdio buffer would otherwise be written after the switch and land in the
    // file as if the action had printed it.
    std::fflush(stdout);
    // Keeps a second descriptor of the real standard output, which is what the later dup2 puts
    // back.
    const int saved = dup(STDOUT_FILENO);
    const int file = open(into.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDOUT_FILENO);
    action->trigger();
    // The action's text may still sit in the buffer. It has to be flushed while descriptor 1 is
    // the file, or it would go to the real output and be missing from the result.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    // Both descriptors are spare by now: STDOUT_FILENO holds its own duplicate of the original
    // output, so closing them leaves it open.
    close(file);
    close(saved);
    QFile written(into);
    return written.open(QIODevice::ReadOnly) ? QString::fromUtf8(written.readAll()) : QString();
}

// The tick marks of the slider, painted as wide as on a user's screen,
// wider than this test's window lays it out, so that they stand apart.
QVector<int> tick_marks(QSlider& slider)
{
    const QSize laid_out = slider.size();
    // The size set here holds until the layout next runs, so the slider is grabbed at 600 pixels
    // and put back straight afterwards.
    slider.resize(600, slider.height());
    const QImage painted = slider.grab().toImage();
    slider.resize(laid_out);
    return slider_ticks::painted_marks(painted, slider.palette().color(QPalette::Window));
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. Later checks of focus, visibility and painted pixels need a
    // window that is really on the screen.
    void initTestCase()
    {
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
    }

    void the_first_window_fits_the_screen()
    {
        // No stored geometry here: the window has the size it starts with.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The available geometry leaves out the room taken by panels or docks. The message gives
        // both sizes, since the screen differs from one machine to the next.
        QVERIFY2(window().width() <= screen.width() && window().height() <= screen.height(),
                 qPrintable(QStringLiteral("%1 x %2 on a screen of %3 x %4")
                                .arg(window().width())
                                .arg(window().height())
                                .arg(screen.width())
                                .arg(screen.height())));
    }

    // The name of a row is also the object name by which the test finds its action. The enabled
    // column holds the state at start-up, before a sequence is loaded or an edit is made, so Undo,
    // Redo and Reload Test Sequence are disabled here.
    void every_action_is_in_place_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("file_icon");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<bool>("tool_bar");
        // Turns the plain literals into the column types, so that a row fits on one line. The
        // order of the arguments is the order of the columns.
        auto row = [](const char* name, const char* text, const char* shortcut, bool file_icon, bool enabled,
                      const char* menu, bool tool_bar) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromLatin1(shortcut) << file_icon << enabled
                                << QString::fromLatin1(menu) << tool_bar;
        };
        row("actionOpen_Circuit", "Open Circuit...", "Ctrl+O", true, true, "menuFile", true);
        row("actionOpen_Input_Vectors", "Open Test Sequence...", "Alt+O", true, true, "menuTest_Sequence", false);
        row("actionRun", "Run...", "Alt+R", true, true, "menuSimulation", true);
        row("actionSignals", "Signal Analyzer...", "Alt+L", true, true, "menuWindows", true);
        row("actionRun_Verification", "Run Verification...", "Alt+V", true, true, "menuSimulation", true);
        row("actionIssue_List", "Issue List...", "Alt+I", false, true, "menuSimulation", false);
        row("actionFind", "Find Net...", "", false, true, "menuEdit", false);
        row("actionFind_Port", "Find Port...", "Ctrl+F", true, true, "menuEdit", true);
        row("actionFind_Component", "Find Component...", "", false, true, "menuEdit", false);
        row("action_1_ns", "+ 1 ns", "Shift+Right", false, true, "menuTime", false);
        row("action_1_ns_2", "- 1 ns", "Shift+Left", false, true, "menuTime", false);
        row("action_10_ns", "+ 10 ns", "Ctrl+Right", false, true, "menuTime", false);
        row("action_10_ns_2", "- 10 ns", "Ctrl+Left", false, true, "menuTime", false);
        row("action_50_ns", "+ 50 ns", "Alt+Right", false, true, "menuTime", false);
        row("action_50_ns_2", "- 50 ns", "Alt+Left", false, true, "menuTime", false);
        row("actionComponents", "Component Browser...", "Alt+B", true, true, "menuComponents", true);
        row("actionRename", "Rename", "F2", true, true, "menuEdit", true);
        row("actionDelete", "Delete", "Del", true, true, "menuEdit", false);
        row("actionNets", "Nets...", "Alt+N", true, true, "menuWindows", true);
        row("actionSave_Circuit_As", "Save Circuit As...", "", true, true, "menuFile", false);
        row("actionSave_Circuit", "Save Circuit", "Ctrl+S", true, true, "menuFile", true);
        row("actionAbout", "About...", "", true, true, "menuHelp", false);
        row("actionCopy", "Copy", "Ctrl+C", true, true, "menuEdit", true);
        row("actionCut", "Cut", "Ctrl+X", true, true, "menuEdit", true);
        row("actionPaste", "Paste", "Ctrl+V", true, true, "menuEdit", true);
        row("actionQuit", "Quit", "Ctrl+Q", true, true, "menuFile", false);
        row("actionPrint", "Print Current Circuit to StdOut", "Ctrl+P", false, true, "menuDebug", false);
        row("actionPrint_Root_Circuit_to_StdOut", "Print Root Circuit to StdOut", "Ctrl+Alt+P", false, true, "menuDebug", false);
        row("actionNew_Circuit", "New Circuit", "Ctrl+N", true, true, "menuFile", true);
        row("actionReload_Test_Sequence", "Reload Test Sequence", "", true, false, "menuTest_Sequence", false);
        row("actionOpen_Sequence_In_Text_Editor", "Open Sequence In Text Editor", "", true, false, "menuTest_Sequence", false);
        row("actionAutomatic_Reload", "Automatic Reload", "", false, true, "menuTest_Sequence", false);
        row("actionAdd_Circuit_From_File", "Import Circuit From File...", "", true, true, "menuComponents", false);
        row("actionEdit_Test_Sequence", "Show Test Editor...", "Alt+E", true, true, "menuTest_Sequence", true);
        row("actionNew_Test_Sequence", "New Test Sequence...", "", true, true, "menuTest_Sequence", false);
        row("actionSave_Test_Sequence", "Save Test Sequence", "", true, true, "menuTest_Sequence", false);
        row("actionSave_Test_Sequence_As", "Save Test Sequence As ...", "", true, true, "menuTest_Sequence", false);
        row("actionUndo", "Undo", "Ctrl+Z", true, false, "menuEdit", true);
        row("actionRedo", "Redo", "Ctrl+Shift+Z", true, false, "menuEdit", true);
        row("actionDivision_By_Zero", "Division By Zero", "", false, true, "menuCrash_Generators_2", false);
        row("actionThrow_Error", "Throw Error", "", false, true, "menuCrash_Generators_2", false);
        row("actionThrow_Std_Exception", "Throw Std Exception", "", false, true, "menuCrash_Generators_2", false);
        // An empty menu name asks that the action sit in no menu at all. The same holds for the
        // next row.
        row("actionAdd_Comment", "Add Comment", "", false, true, "", false);
        row("actionEdit_Comment", "Edit Comment", "", false, true, "", false);
        row("actionAdd_Comment_2", "Add Note...", "Ctrl+Shift+N", true, true, "menuComponents", false);
        row("actionClear_Simulation_Results", "Clear Simulation Results", "Ctrl+Del", false, true, "menuSimulation", false);
        row("actionOpen_Simulation_Control", "Open Simulation Control...", "Alt+C", false, true, "menuSimulation", false);
        row("actionMake_sub_circuit", "Make Sub-Circuit", "Ctrl+M", true, true, "menuComponents", false);
        row("actionSelect_All", "Select All", "Ctrl+A", false, true, "menuEdit", false);
        row("actionZoom_In", "Zoom In", "Ctrl++", true, true, "menuTime", false);
        row("actionZoom_Out", "Zoom Out", "Ctrl+-", true, true, "menuTime", false);
        row("actionReset_Zoom", "Reset Zoom", "Ctrl+0", false, true, "menuTime", false);
        row("actionZoom_to_Fit_Circuit", "Zoom to Fit Circuit", "Ctrl+Home", false, true, "menuTime", false);
        row("actionEnter_Sub_Circuit", "Enter Sub-Circuit", "Ctrl+Return", true, false, "menuComponents", false);
        row("actionLeave_Sub_Circuit", "Leave Sub-Circuit", "Alt+Up", true, false, "menuComponents", false);
        row("actionExport_Circuit_to_File", "Export Circuit to File...", "", false, false, "menuComponents", false);
        row("actionQuick_Start", "Quick Start...", "", false, false, "menuHelp", false);
        row("actionLog_Window", "Log Window...", "", false, true, "menuWindows", false);
        row("actionPreferences", "Preferences...", "", false, true, "menuFile", false);
        row("actionReset_Settings", "Reset Settings", "", false, true, "menuDebug", false);
    }

    void every_action_is_in_place()
    {
        QFETCH(QString, text);
        QFETCH(QString, shortcut);
        QFETCH(bool, file_icon);
        QFETCH(bool, enabled);
        QFETCH(QString, menu);
        QFETCH(bool, tool_bar);
        QAction* action = child(QTest::currentDataTag());
        QCOMPARE(action->text(), text);
        // An empty string makes an empty key sequence, so an action that should have no shortcut
        // fails here if it has one.
        QCOMPARE(action->shortcut(), QKeySequence(shortcut));
        // A row with false leaves the icon unchecked; it does not demand that the action has none.
        if (file_icon)
            QVERIFY(!action->icon().isNull());
        QCOMPARE(action->isEnabled(), enabled);
        QString in_menu;
        bool in_tool_bar = false;
        // An action knows the widgets it was added to. The name stays empty if none of them is a
        // menu, and the last menu wins if there are several.
        for (QWidget* widget : action->associatedWidgets()) {
            if (auto* owner = qobject_cast<QMenu*>(widget))
                in_menu = owner->objectName();
            in_tool_bar = in_tool_bar || qobject_cast<QToolBar*>(widget);
        }
        QCOMPARE(in_menu, menu);
        QCOMPARE(in_tool_bar, tool_bar);
    }

    void tool_bar_and_menus_are_in_order()
    {
        // The table of every_action_is_in_place has 60 rows. An action added to the window without
        // a row there makes this count fail.
        QCOMPARE(window().findChildren<QAction*>(QRegularExpression("^action")).size(), 60);
        QCOMPARE(names_of(child<QToolBar>("mainToolBar")->actions()).join(' '),
                 QString("actionNew_Circuit actionOpen_Circuit actionSave_Circuit | actionRename actionUndo "
                         "actionRedo | actionFind_Port actionCopy actionCut actionPaste | actionComponents actionRun "
                         "actionRun_Verification actionEdit_Test_Sequence actionSignals actionNets"));
        QCOMPARE(names_of(child<QMenuBar>("menuBar")->actions()).join(' '),
                 QString("menuFile menuEdit menuTime menuComponents menuTest_Sequence menuSimulation menuWindows "
                         "menuHelp"));
        QCOMPARE(names_of(child<QMenu>("menuHelp")->actions()).join(' '),
                 QString("actionAbout | actionQuick_Start | menuDebug"));
        QCOMPARE(names_of(child<QMenu>("menuDebug")->actions()).join(' '),
                 QString("actionPrint actionPrint_Root_Circuit_to_StdOut | menuCrash_Generators_2 | "
                         "actionReset_Settings"));
        // Object names and titles differ for these two: menuTime is what the user sees as "View",
        // and menuWindows as "Tools".
        QCOMPARE(child<QMenu>("menuTime")->title(), QString("View"));
        QCOMPARE(child<QMenu>("menuWindows")->title(), QString("Tools"));
        // QMainWindow::saveState tells tool bars apart by their object names, so one without a
        // name could not be restored reliably.
        QVERIFY(!child<QToolBar>("mainToolBar")->objectName().isEmpty());
        QVERIFY(window().findChild<QWidget*>("circuit_view"));
        // The placeholder may be gone or still be there, but it must not show beside the circuit
        // view.
        QWidget* placeholder = window().centralWidget()->findChild<QWidget*>("graphicsView");
        QVERIFY(!placeholder || placeholder->isHidden());
    }

    void alt_d_flips_the_debug_menu()
    {
        QMenu* debug = child<QMenu>("menuDebug");
        // Asks for a shortcut without a name, so it gets the first one found below the window. The
        // key is compared next to make sure it is the right one.
        QShortcut* alt_d = window().findChild<QShortcut*>();
        QCOMPARE(alt_d->key(), QKeySequence("Alt+D"));
        QVERIFY(!debug->isEnabled());
        // Emitting the signal tests what the shortcut does without depending on keyboard focus.
        // Two activations leave the menu disabled, as it was found; its actions are enabled in
        // themselves, so later tests can still trigger them.
        emit alt_d->activated();
        QVERIFY(debug->isEnabled());
        emit alt_d->activated();
        QVERIFY(!debug->isEnabled());
    }

    void log_window_toggles_and_shows_on_top()
    {
        QWidget* log = GuiApp::instance()->get_main_window()->findChild<QWidget*>("LogWindow");
        QVERIFY(log);
        QVERIFY(!log->isVisible());
        child("actionLog_Window")->trigger();
        QVERIFY(log->isVisible());
        child("actionLog_Window")->trigger();
        QVERIFY(!log->isVisible());
    }

    void the_view_has_the_keyboard_focus()
    {
        QWidget* view = window().findChild<QWidget*>("circuit_view");
        QCOMPARE(QApplication::focusWidget(), view);
        // Moves the focus away first. Without this the last comparison would hold even if New
        // Circuit did nothing about the focus.
        child<QWidget>("_circuit_path")->setFocus();
        child("actionNew_Circuit")->trigger();
        QCOMPARE(QApplication::focusWidget(), view);
    }

    // Each entry reaches its window, also those that stay disabled until
    // their windows have contents. Run and Verify start real runs: the
    // panel's own test has them.
    void window_entries_reach_their_windows_data()
    {
        // Here the row names are slots of the main window, called by name. The toggles column
        // tells whether a second call hides the dock again; the find window stays shown.
        QTest::addColumn<QString>("dock");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("on_actionNets_triggered") << "NetListWindow" << true;
        QTest::newRow("on_actionComponents_triggered") << "CircuitElementsWindow" << true;
        QTest::newRow("on_actionOpen_Simulation_Control_triggered") << "SimulationControl" << true;
        QTest::newRow("on_actionIssue_List_triggered") << "AussieList" << true;
        QTest::newRow("on_actionSignals_triggered") << "SignalAnalyzer" << true;
        QTest::newRow("on_actionFind_triggered") << "FindWindow_" << false;
        QTest::newRow("on_actionFind_Port_triggered") << "FindWindow_" << false;
        QTest::newRow("on_actionFind_Component_triggered") << "FindWindow_" << false;
    }
    void window_entries_reach_their_windows()
    {
        QFETCH(QString, dock);
        QFETCH(bool, toggles);
        QDockWidget* window_of_entry = window().findChild<QDockWidget*>(dock);
        QVERIFY(window_of_entry);
        // The dock is hidden first so that both kinds of entry start alike, and this remembers its
        // state so the next tests find it as it was.
        const bool was_shown = !window_of_entry->isHidden();
        window_of_entry->hide();
        // A toggling entry is expected to give shown and then hidden, the others shown and shown
        // again.
        for (const bool shown : {true, !toggles}) {
            // Calling the slot works for entries whose action is disabled, where trigger() would
            // do nothing. invokeMethod returns false when there is no such slot, so a renamed one
            // fails at once.
            QVERIFY(QMetaObject::invokeMethod(&window(), QTest::currentDataTag()));
            QCOMPARE(window_of_entry->isVisible(), shown);
        }
        window_of_entry->setVisible(was_shown);
    }

    void title_path_and_undo_follow_new_edit_save_undo_redo()
    {
        QTemporaryDir folder;
        child("actionNew_Circuit")->trigger();
        // A new circuit gets a name in the current directory without a file being written there,
        // which is why the first Save still has to ask.
        const QString unnamed = QDir::currentPath() + "/Unnamed.ctc";
        QCOMPARE(window().windowTitle(), "Tavrion : " + unnamed);
        QVERIFY(!child("actionUndo")->isEnabled());

        edit_circuit();
        QCOMPARE(window().windowTitle(), "Tavrion : " + unnamed + " *");
        QVERIFY(child("actionUndo")->isEnabled());

        // The first Save of a new circuit asks where.
        const QString path = folder.filePath("adder.ctc");
        {
            // The answerer lives in a block of its own, so it is gone before the steps that must
            // not open a dialog.
            DialogAnswerer answers;
            answers.type_path(path);
            child("actionSave_Circuit")->trigger();
        }
        QCOMPARE(window().windowTitle(), "Tavrion : " + path);
        QVERIFY(QFileInfo::exists(path));
        // Only the start of the field is compared, as it may show more than the file name.
        QVERIFY(child<QLineEdit>("_circuit_path")->text().startsWith("adder.ctc"));

        edit_circuit();
        QVERIFY(window().windowTitle().endsWith(" *"));
        // The undo leads back to exactly the version that was saved, so the star goes. The redo
        // below leaves that version again and brings it back.
        child("actionUndo")->trigger();
        QCOMPARE(window().windowTitle(), "Tavrion : " + path);
        QVERIFY(child("actionRedo")->isEnabled());
        child("actionRedo")->trigger();
        QCOMPARE(window().windowTitle(), "Tavrion : " + path + " *");

        // New asks about the edit; No drops it.
        {
            DialogAnswerer answers;
            answers.press("No");
            child("actionNew_Circuit")->trigger();
            // One dialog and no more: with the edit dropped, there is no reason for New to ask for
            // a path.
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title, QString("Save circuit changes?"));
            QCOMPARE(answers.seen()[0].text,
                     QString("There are unsaved circuit changes: \n\nadder.ctc\n\nDo you want to save them?"));
        }
        QCOMPARE(window().windowTitle(), "Tavrion : " + unnamed);
    }

    // Edits of every kind mark the title, whichever signals of the canvas
    // they send (deleting a note sends none); an undo back to the saved
    // circuit takes the mark away.
    void the_title_marks_every_edit_until_undone_to_the_save_data()
    {
        QTest::addColumn<NoteEdit>("edit");
        // The row lambdas take a copy of this one. They run after this function has returned, so a
        // reference to it would dangle.
        const auto delete_selected = [] { child("actionDelete")->trigger(); };
        QTest::newRow("delete a note") << NoteEdit([delete_selected](GuiComment& note) {
            note.set_selected(true);
            delete_selected();
        });
        QTest::newRow("move a note") << NoteEdit([](GuiComment& note) {
            const QPointF on_text = note.mapToScene(QPointF(10, 5));
            canvas_input::drag(on_text, on_text + QPointF(40, 30));
        });
        QTest::newRow("edit a note's text") << NoteEdit([](GuiComment& note) {
            // The double click opens the note's text for editing, X changes it and Return ends the
            // edit. Together they have to count as one version.
            canvas_input::double_click(note.mapToScene(QPointF(10, 5)));
            QTest::keyClick(&canvas_input::view(), Qt::Key_X);
            QTest::keyClick(&canvas_input::view(), Qt::Key_Return);
        });
        QTest::newRow("delete a part") << NoteEdit([delete_selected](GuiComment&) {
            canvas_lookup::node("g").set_selected(true);
            delete_selected();
        });
    }
    void the_title_marks_every_edit_until_undone_to_the_save()
    {
        QFETCH(NoteEdit, edit);
        // The netlist provides the part "g" that the last row deletes; the note is added by hand
        // below.
        ShownCircuit shown;
        shown.open("Pin Input a\nUnit And g\nNet n a g.a\n");
        canvas_input::show_around(QPointF(300, 300));
        GuiComment* note = nullptr;
        {
            // The scope ends with this block, so adding the note is a finished undo step before
            // the save. The undo at the end then takes back the edit alone and not the note.
            UndoScope scope(document(), "Add circuit comment");
            note = ShownCircuit::canvas().add_comment(QPointF(300, 300));
        }
        QVERIFY(note);
        child("actionSave_Circuit")->trigger();
        const QString saved = "Tavrion : " + shown.path("c.ctc");
        QCOMPARE(window().windowTitle(), saved);
        // Read after the save, so the comparison below counts the versions made by the edit alone.
        const int version = canvas_lookup::version();

        edit(*note);
        // Exactly one version for an edit, however many mouse or key events it took. Two would
        // leave the star after a single undo.
        QCOMPARE(canvas_lookup::version(), version + 1);
        QCOMPARE(window().windowTitle(), saved + " *");
        // As Quit finds it.
        QCOMPARE(document().get_unsaved_file_circuits().size(), std::size_t(1));
        child("actionUndo")->trigger();
        QCOMPARE(window().windowTitle(), saved);
        QVERIFY(document().get_unsaved_file_circuits().empty());
    }

    // Undone past the save and edited anew, the circuit is a new version
    // that is not the one in the file, whatever its number.
    void an_edit_after_undoing_past_the_save_is_unsaved()
    {
        ShownCircuit shown;
        shown.open("Pin Input a\n");
        edit_circuit();
        child("actionSave_Circuit")->trigger();
        const QString saved = "Tavrion : " + shown.path("c.ctc");
        QCOMPARE(window().windowTitle(), saved);
        // The file now holds the later version, so going back before it is a difference from the
        // file as well.
        child("actionUndo")->trigger();
        QCOMPARE(window().windowTitle(), saved + " *");

        // Counted by position, the opened circuit is version n, the saved edit n + 1, the undo n
        // and this edit n + 1 again. Comparing numbers alone would take it for the saved one.
        edit_circuit();
        QCOMPARE(window().windowTitle(), saved + " *");
        QCOMPARE(document().get_unsaved_file_circuits().size(), std::size_t(1));
    }

    // A text the open cell refuses stops Open, New and Quit before anything
    // is asked about the circuit's own unsaved edits: the user puts the text
    // right first, and is asked about the circuit once, when it counts.
    void a_refused_cell_comes_before_the_circuit_question_data()
    {
        QTest::addColumn<QString>("action");
        for (const char* action : {"actionOpen_Circuit", "actionNew_Circuit", "actionQuit"})
            QTest::newRow(action) << action;
    }
    void a_refused_cell_comes_before_the_circuit_question()
    {
        QFETCH(QString, action);
        // Grid columns: 0 time, 1 a, 2 delta time, 3 y, 4 comment.
        SequenceEditorFixture loaded("Pin Input a b\nPin Output y\nUnit And g\nNet na a g.a\nNet nb b g.b\n"
                                     "Net ny g.out y\n",
                                     "time a ==(dT)=> y\n0 L 10 L\n");
        // Leaves an unsaved circuit edit, so that the question about the circuit would come up if
        // it were asked first.
        edit_circuit();
        TestSequenceEditor& editor = *GuiApp::instance()->get_test_sequence_editor();
        editor.show();
        QTableView& grid = SequenceEditorFixture::grid();
        const QModelIndex expected = grid.model()->index(0, 3);
        grid.setCurrentIndex(expected);
        // Opens the cell's editor, which indexWidget() then returns. Row 0, column 3 is the value
        // expected at y.
        grid.edit(expected);
        auto* line = qobject_cast<QLineEdit*>(grid.indexWidget(expected));
        QVERIFY(line);
        // Two levels for the single pin y: the text the cell refuses.
        line->setText("HH");
        {
            DialogAnswerer answers;
            answers.press("OK");
            child(qPrintable(action))->trigger();
            // The count shows that the refused value was the only thing asked about. A question
            // about the circuit would have come as a second dialog.
            QTRY_COMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title, QString("Invalid Value"));
        }
        QVERIFY(window().isVisible());
        QCOMPARE(document().get_unsaved_file_circuits().size(), std::size_t(1));
        // The refused text stays in the open editor, so the user can correct it instead of typing
        // it anew.
        QCOMPARE(qobject_cast<QLineEdit*>(grid.indexWidget(expected))->text(), QString("HH"));
        // Escape drops the text, and the editor is removed a little later, hence the poll. An
        // editor left open would meet the next test with the same refusal.
        QTest::keyClick(grid.indexWidget(expected), Qt::Key_Escape);
        QTRY_VERIFY(!grid.indexWidget(expected));
        editor.hide();
    }

    // Long runs are counted in a coarser unit, so that the slider's range
    // stays far below the largest int, where Qt's slider never finishes
    // painting its ticks (it steps them up to the maximum plus one). The
    // ticks stand at round times: every 10^floor(log10(end)) ns. A slider
    // that hangs fails the test by its CTest timeout.
    void time_range_sets_ticks_data()
    {
        // The maximum counts slider steps of unit nanoseconds, while tick_time is in nanoseconds.
        // A run of 0 ns or less is treated as empty and has no tick distance.
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<qint64>("unit");
        QTest::addColumn<qint64>("tick_time");
        QTest::newRow("0") << 0 << 0 << qint64(1) << qint64(0);
        QTest::newRow("negative") << -5 << 0 << qint64(1) << qint64(0);
        QTest::newRow("1 ns") << 1 << 1 << qint64(1) << qint64(1);
        QTest::newRow("9") << 9 << 9 << qint64(1) << qint64(1);
        QTest::newRow("10") << 10 << 10 << qint64(1) << qint64(10);
        QTest::newRow("640 ns") << 640 << 640 << qint64(1) << qint64(100);
        QTest::newRow("999") << 999 << 999 << qint64(1) << qint64(100);
        // The tick distance jumps with the number of digits: 999 ns has ticks every 100 ns, 1000
        // ns every 1000 ns.
        QTest::newRow("1000") << 1000 << 1000 << qint64(1) << qint64(1000);
        QTest::newRow("2.1 s") << 2100000000 << 210000 << qint64(10000) << qint64(1000000000);
        QTest::newRow("2.147 s") << 2147000000 << 214700 << qint64(10000) << qint64(1000000000);
        // 2147483646 / 10000 is 214748.36. The slider needs 214749 steps, rounded up, or its far
        // end would stop short of the run's end.
        QTest::newRow("2147483646 ns") << 2147483646 << 214749 << qint64(10000) << qint64(1000000000);
        QTest::newRow("int max") << INT_MAX << 214749 << qint64(10000) << qint64(1000000000);
    }

    void time_range_sets_ticks()
    {
        QFETCH(int, end);
        QFETCH(int, maximum);
        QFETCH(qint64, unit);
        QFETCH(qint64, tick_time);
        window().set_time_range(end);
        QSlider* slider = child<QSlider>("time_slider");
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), maximum);
        // For 2.1 s that is 100000 steps of 10000 ns, which makes a tick each second.
        QCOMPARE(slider->tickInterval() * unit, tick_time);
        QCOMPARE(child<QSpinBox>("time_spin_box")->maximum(), std::max(end, 0));
        // The far end of the slider is the end of the run.
        document().get_time_keeper().set_current_time(0);
        // The time was set to 0 first so that this is a real change of value. For INT_MAX the last
        // step would lie at 214749 * 10000 = 2147490000, beyond the largest int, so the time must
        // be limited to the end of the run.
        slider->setValue(maximum);
        QCOMPARE(document().get_time_keeper().get_current_time(), std::max(end, 0));

        // An empty run has a tick time of 0, by which the number of marks below would be divided.
        if (end <= 0)
            return;
        // Painted, the marks stand at 0 and every round time after it.
        const QString misplaced = slider_ticks::misplaced(tick_marks(*slider), int(end / tick_time) + 1);
        // A run of 640 ns with ticks every 100 ns must show 640 / 100 + 1 = 7 marks, from 0 to
        // 600.
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    }

    // A coarse step shows the keeper's time at the nearest step and writes
    // nothing back; the spin box keeps the nanosecond. A new range recounts
    // the slider in its own steps and leaves the keeper's time as it was.
    void a_long_run_counts_the_slider_in_steps()
    {
        TimeKeeper& keeper = document().get_time_keeper();
        QSlider* slider = child<QSlider>("time_slider");
        QSpinBox* spin_box = child<QSpinBox>("time_spin_box");
        // A range that holds 900000 ns comes first, since a shorter one would cut the time that is
        // set next.
        window().set_time_range(1000000);
        keeper.set_current_time(900000);
        window().set_time_range(2147483646);
        QCOMPARE(keeper.get_current_time(), 900000);
        // 900000 ns are 90 steps of 10000 ns.
        QCOMPARE(slider->value(), 90);
        keeper.set_current_time(1234549999);
        // 1234549999 / 10000 is 123454.9999, shown at step 123455. Writing that step back would
        // turn the time into 1234550000, which the next two checks would notice.
        QCOMPARE(slider->value(), 123455);
        QCOMPARE(spin_box->value(), 1234549999);
        QCOMPARE(keeper.get_current_time(), 1234549999);
        slider->setValue(100000);
        // Moved by the user, the slider does write the time: 100000 steps of 10000 ns are
        // 1000000000 ns.
        QCOMPARE(keeper.get_current_time(), 1000000000);
        QTest::keyClick(spin_box, Qt::Key_Up);
        QCOMPARE(keeper.get_current_time(), 1000000001);
        // One nanosecond more is still nearest to the same step, so the slider stays while the
        // keeper and the spin box move on.
        QCOMPARE(slider->value(), 100000);
        // The spin box counts nanoseconds up to the largest int, and its
        // steps stop there.
        window().set_time_range(INT_MAX);
        keeper.set_current_time(INT_MAX - 3);
        // Page Up is worth ten steps of a spin box, but only three nanoseconds are left. The sum
        // must stop at the largest int and not overflow.
        QTest::keyClick(spin_box, Qt::Key_PageUp);
        QCOMPARE(keeper.get_current_time(), INT_MAX);
        QCOMPARE(slider->value(), slider->maximum());
        // Laid out anew for its range, it paints the largest int whole.
        QTRY_VERIFY(spin_box->width() >= spin_box->minimumSizeHint().width());
        const QLineEdit& digits = *spin_box->findChild<QLineEdit*>();
        // Leaves out a rim of 2 pixels at the sides and 3 above and below, so that a frame at the
        // edge is not measured as part of the digits.
        const QRect inside(digits.mapTo(spin_box, QPoint(2, 3)), digits.size() - QSize(4, 6));
        const Ink ink = ink_in(spin_box->grab().toImage(), inside);
        const int text_width = digits.fontMetrics().horizontalAdvance(digits.text());
        // The advance of a text includes the small gaps beside its glyphs, so the painted width
        // may differ by a few pixels. A digit cut off would miss by more.
        QVERIFY2(digits.text() == "2147483647" && std::abs(ink.width - text_width) <= 4,
                 qPrintable(QStringLiteral("'%1', %2 pixels wide, painted %3 wide")
                                .arg(digits.text())
                                .arg(text_width)
                                .arg(ink.width)));
        window().set_time_range(1000);
        // The shorter range pulls the time down to its end, and the slider counts single
        // nanoseconds again.
        QCOMPARE(keeper.get_current_time(), 1000);
        QCOMPARE(slider->value(), 1000);
    }

    // The slider shows a time typed into the spin box at its nearest step,
    // which is 10 ns or more on a run longer than a millisecond. Its keys
    // step from the time itself to the steps beside it, End and Home show
    // the run's last instant and 0, and a drag past either end reaches it,
    // whatever step the slider stood on. A click on the handle that does not
    // move it is no drag: the typed time stays, and nothing is announced.
    void slider_keys_and_drags_go_from_a_typed_time_data()
    {
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("time");
        // Steps of 10 ns, the last at the end.
        const int run = 1000009;
        // 1000008 ns already shows at the last step, 100001, so End does not change the slider's
        // value. The time still has to move on to 1000009, the end of the run, although 100001 *
        // 10 would be 1000010.
        QTest::newRow("End near the end") << run << "1000008" << "End" << run;
        QTest::newRow("Right near the end") << run << "1000008" << "Right" << run;
        QTest::newRow("PageUp near the end") << run << "1000008" << "PageUp" << run;
        QTest::newRow("dragged past the end") << run << "1000008" << "drag right" << run;
        // The mirror case: 1 ns shows at step 0, so Home, Left and Page Down find the slider
        // already there and must still bring the time to 0.
        QTest::newRow("Home near the start") << run << "1" << "Home" << 0;
        QTest::newRow("Left near the start") << run << "1" << "Left" << 0;
        QTest::newRow("PageDown near the start") << run << "1" << "PageDown" << 0;
        QTest::newRow("dragged past the start") << run << "1" << "drag left" << 0;
        QTest::newRow("still click between steps") << run << "500007" << "still click" << 500007;
        // Rightwards counts from the step below the time and leftwards from the step above: 500000
        // + 10 = 500010, and 500010 - 10 = 500000. Counting from the shown step 500010 would skip
        // to 500020.
        QTest::newRow("Right between steps") << run << "500007" << "Right" << 500010;
        QTest::newRow("Left between steps") << run << "500007" << "Left" << 500000;
        QTest::newRow("Right on a step") << run << "500010" << "Right" << 500020;
        // A page is ten steps, by the same rule: 500000 + 100 = 500100 upwards and 500010 - 100 =
        // 499910 downwards.
        QTest::newRow("PageUp between steps") << run << "500007" << "PageUp" << 500100;
        QTest::newRow("PageDown between steps") << run << "500007" << "PageDown" << 499910;
        QTest::newRow("nanosecond steps") << 1000 << "500" << "Right" << 501;
        // Here a step is 10000 ns, and the last one is cut to the end of the run, 2147483646.
        QTest::newRow("End of the longest run") << 2147483646 << "2147480000" << "End" << 2147483646;
    }
    void slider_keys_and_drags_go_from_a_typed_time()
    {
        QFETCH(int, end);
        QFETCH(QString, typed);
        QFETCH(QString, input);
        QFETCH(int, time);
        TimeKeeper& keeper = document().get_time_keeper();
        QSlider* slider = child<QSlider>("time_slider");
        QSpinBox* spin_box = child<QSpinBox>("time_spin_box");
        window().set_time_range(end);
        keeper.set_current_time(0);
        // The typed digits replace the old text instead of being added to it.
        spin_box->selectAll();
        QTest::keyClicks(spin_box, typed);
        QCOMPARE(keeper.get_current_time(), typed.toInt());
        // Starts after the typing, because the digits change the time on their way to the full
        // number and those changes are not what is counted.
        QSignalSpy announced(&keeper, &TimeKeeper::time_has_changed);
        const QMap<QString, Qt::Key> keys{{"End", Qt::Key_End},     {"Home", Qt::Key_Home},
                                          {"Right", Qt::Key_Right}, {"Left", Qt::Key_Left},
                                          {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown}};
        // Inputs without an entry in the key map are the mouse rows.
        if (keys.contains(input)) {
            QTest::keyClick(slider, keys.value(input));
        } else {
            // As wide as on a user's screen, whatever room the window's
            // size leaves it here.
            const QSize laid_out = slider->size();
            slider->resize(600, slider->height());
            // Taken after the resize, since the handle's place depends on the width of the slider.
            const QPoint grip = slider_handle(*slider).center();
            if (input == "still click")
                click_without_moving(*slider, grip);
            else
                drag_from(*slider, grip, input == "drag right" ? 700 : -700);
            slider->resize(laid_out);
        }
        QCOMPARE(keeper.get_current_time(), time);
        QCOMPARE(spin_box->value(), time);
        // The still click is the one row whose time equals the typed one, so it must announce
        // nothing. The other rows must announce their change once, even where the slider's own
        // value stays the same.
        QCOMPARE(announced.count(), time == typed.toInt() ? 0 : 1);
        // A difference would mean that the slider still holds a position it has not passed on as
        // its value.
        QCOMPARE(slider->sliderPosition(), slider->value());
        keeper.set_current_time(0);
    }

    // The View menu's steps and their keys keep the displayed time within
    // 0 and the end of the run, here 1000 ns, and every readout shows that
    // time after each step: the keeper's, the slider, the field beside it and
    // the analyzer's T. Steps go on from where steps left the time: at 0,
    // "- 10 ns" then "+ 10 ns" come back to 0, though no readout shows a
    // time before 0 on the way. A run going on has got to 1000 ns, and a
    // tick ("tick:1200") moves it on.
    void time_steps_stay_within_the_run_data()
    {
        // The shown column has one time for each entry in steps, a tick included.
        QTest::addColumn<bool>("going_on");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("shown");
        QTest::newRow("forward") << false << 0 << "+50 +10 +1" << "50 60 61";
        QTest::newRow("back to 0") << false << 61 << "-50 -10 -1" << "11 1 0";
        QTest::newRow("back at 0, then forward") << false << 0 << "-10 +10 +1" << "0 0 1";
        // The two ends differ. Past the end the step is cut, so 980 + 50 stops at 1000 and - 50
        // gives 950. Below 0 the overshoot is remembered: 5 - 50 shows 0, and + 50 comes back to
        // 5.
        QTest::newRow("past the end, then back") << false << 980 << "+50 -50" << "1000 950";
        QTest::newRow("keys past the end") << false << 990 << "Alt+Right Shift+Right Ctrl+Left" << "1000 1000 990";
        QTest::newRow("keys back past 0, then forward") << false << 5 << "Alt+Left Alt+Right Shift+Right" << "0 5 6";
        QTest::newRow("past a run going on, then back") << true << 980 << "+50 -50" << "1000 950";
        QTest::newRow("keys past a run going on") << true << 990 << "Alt+Right Ctrl+Left" << "1000 990";
        // The tick moves the end to 1200 but not the shown time, which stays at 1000. Four steps
        // of 50 then reach 1200 and the fifth stays there.
        QTest::newRow("past a run going on, which moves on")
            << true << 990 << "+50 tick:1200 +50 +50 +50 +50 +50" << "1000 1000 1050 1100 1150 1200 1200";
    }
    void time_steps_stay_within_the_run()
    {
        QFETCH(bool, going_on);
        QFETCH(int, from);
        QFETCH(QString, steps);
        QFETCH(QString, shown);
        TimeKeeper& keeper = document().get_time_keeper();
        window().set_time_range(1000);
        // During a run the end comes from the keeper and grows with it, so the steps are limited
        // by a different value than in the other rows.
        if (going_on) {
            keeper.begin_run();
            keeper.set_end_time(1000);
        }
        keeper.set_current_time(from);
        const QMap<QString, QString> actions{{"+1", "action_1_ns"},   {"-1", "action_1_ns_2"},
                                             {"+10", "action_10_ns"}, {"-10", "action_10_ns_2"},
                                             {"+50", "action_50_ns"}, {"-50", "action_50_ns_2"}};
        SignalAnalyzer& analyzer = *GuiApp::instance()->get_signal_analyzer();
        QStringList readouts;
        for (const QString& step : steps.split(' ')) {
            if (step.startsWith("tick:")) {
                // Takes the number after "tick:" as the new end of the run.
                keeper.set_end_time(step.mid(5).toInt());
            } else if (actions.contains(step)) {
                child(qPrintable(actions.value(step)))->trigger();
            } else {
                // Shortcuts belong to the active window, so the keys would have no effect if
                // another window had been activated since.
                window().activateWindow();
                QTRY_VERIFY(window().isActiveWindow());
                const QKeySequence key(step);
                // The first entry of a key sequence packs the key and its modifiers into one
                // number. keyClick wants them apart, so the mask splits them.
                QTest::keyClick(&window(), Qt::Key(key[0] & ~Qt::KeyboardModifierMask),
                                Qt::KeyboardModifiers(key[0] & Qt::KeyboardModifierMask));
            }
            const int time = keeper.get_current_time();
            // A range of 1000 ns has slider steps of 1 ns, so the slider's value can be compared
            // with the time directly.
            const QStringList seen{QString::number(child<QSlider>("time_slider")->value()),
                                   QString::number(child<QSpinBox>("time_spin_box")->value()),
                                   analyzer.findChild<QLineEdit*>("_cursor_T_value")->text(),
                                   QString::number(analyzer.cursor('T')->time())};
            const QStringList expected{QString::number(time), QString::number(time),
                                       QString::fromStdString(format_time(time, 0)), QString::number(time)};
            // Compared after each step and not once at the end, since a readout left behind could
            // catch up with the next change.
            QCOMPARE(seen, expected);
            readouts << QString::number(time);
        }
        QCOMPARE(readouts.join(' '), shown);
        const int end = going_on ? keeper.get_end_time() : 1000;
        // After a tick the limits of both controls must have followed the run to 1200.
        QCOMPARE(child<QSpinBox>("time_spin_box")->maximum(), end);
        QCOMPARE(child<QSlider>("time_slider")->maximum(), end);
        // Both ends go back to a plain 1000 ns, as the row with the tick leaves a longer range
        // behind.
        window().set_time_range(1000);
        keeper.set_current_time(0);
    }

    // A sequence loaded, at start-up or through the menu, has not run yet:
    // the time controls go to its end, 205 ns here, whatever a run before
    // reached, and the slider picks each nanosecond of it.
    void a_loaded_sequence_gives_the_time_controls_its_times_data()
    {
        QTest::addColumn<bool>("at_start");
        QTest::newRow("at start-up") << true;
        QTest::newRow("through the menu") << false;
    }
    void a_loaded_sequence_gives_the_time_controls_its_times()
    {
        QFETCH(bool, at_start);
        QTemporaryDir folder;
        const QString path = folder.filePath("s.tv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("time a ==(dT)=> y\n0 L 5 x\n200 H 5 x\n");
        // Closing writes the buffered text to disk, where the program is about to read it.
        file.close();
        TimeKeeper& keeper = document().get_time_keeper();
        window().set_time_range(2147483646);
        // A long range with a time far beyond 205 ns stands for what an earlier run left. Loading
        // the sequence has to replace the range and pull the time back to its end.
        keeper.set_current_time(900000);
        if (at_start) {
            GuiApp::instance()->open_command_line_files({path});
        } else {
            DialogAnswerer answers;
            answers.type_path(path);
            child("actionOpen_Input_Vectors")->trigger();
        }
        QSlider* slider = child<QSlider>("time_slider");
        QSpinBox* spin_box = child<QSpinBox>("time_spin_box");
        // The last row starts at 200 ns and lasts 5 ns, which gives 205.
        QCOMPARE(spin_box->maximum(), 205);
        QCOMPARE(slider->maximum(), 205);
        QCOMPARE(keeper.get_current_time(), 205);
        // Step 50 being 50 ns shows that the coarse steps of the long range before are gone.
        slider->setValue(50);
        QCOMPARE(keeper.get_current_time(), 50);
        QCOMPARE(spin_box->value(), 50);
        GuiApp::instance()->get_test_sequence_editor()->hide();
        // The loaded sequence is shared by the whole program, so it is replaced by a new one for
        // the tests that follow.
        GuiApp::instance()->new_test_sequence();
    }

    // Every view that shows values refreshes on each announcement: a step
    // taken with any of the time controls is announced once, although the
    // controls themselves follow the new time.
    // A drag's position is a step of the slider, which is a nanosecond over
    // 1000 ns and 10 us over the longest run: its middle is about 1.07 s.
    void a_time_step_is_announced_once_data()
    {
        QTest::addColumn<std::function<void()>>("step");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("slider");
        // Acts out a drag by pressing, moving and releasing the slider in code, so the position
        // does not depend on pixels. The position is captured by value because the function runs
        // after this one has returned.
        const auto drag_to = [](int position) {
            return std::function<void()>([position] {
                QSlider* slider = child<QSlider>("time_slider");
                slider->setSliderDown(true);
                slider->setSliderPosition(position);
                slider->setSliderDown(false);
            });
        };
        QTest::newRow("+ 50 ns") << std::function<void()>([] { child("action_50_ns")->trigger(); }) << 1000 << 150
                                 << 150;
        QTest::newRow("- 10 ns") << std::function<void()>([] { child("action_10_ns_2")->trigger(); }) << 1000 << 90
                                 << 90;
        QTest::newRow("slider dragged") << drag_to(420) << 1000 << 420 << 420;
        QTest::newRow("slider dragged to the middle of the longest run")
            << drag_to(107374) << 2147483646 << 1073740000 << 107374;
        QTest::newRow("spin box arrow") << std::function<void()>([] {
            QTest::keyClick(child<QSpinBox>("time_spin_box"), Qt::Key_Up);
        }) << 1000 << 101 << 101;
    }

    void a_time_step_is_announced_once()
    {
        QFETCH(std::function<void()>, step);
        QFETCH(int, end);
        QFETCH(int, time);
        QFETCH(int, slider);
        TimeKeeper& keeper = document().get_time_keeper();
        window().set_time_range(end);
        keeper.set_current_time(100);
        // Set up after the range and the starting time, whose own announcements must not be
        // counted.
        QSignalSpy announced(&keeper, &TimeKeeper::time_has_changed);
        step();
        // The slider and the spin box follow each other and the keeper. If one of them wrote its
        // new value back as a change of its own, the count would be higher.
        QCOMPARE(announced.count(), 1);
        QCOMPARE(keeper.get_current_time(), time);
        QCOMPARE(child<QSlider>("time_slider")->value(), slider);
        QCOMPARE(child<QSpinBox>("time_spin_box")->value(), time);
    }

    void a_file_that_cannot_be_written_is_reported_and_stays_unsaved()
    {
        QTemporaryDir folder;
        {
            DialogAnswerer answers;
            answers.type_path(folder.filePath("kept.ctc"));
            child("actionSave_Circuit_As")->trigger();
        }
        edit_circuit();
        // The circuit file's name is taken by a folder now.
        QVERIFY(QFile::remove(folder.filePath("kept.ctc")));
        // A folder of the same name makes the write fail even for a user whom file permissions do
        // not hold back.
        QVERIFY(QDir(folder.path()).mkdir("kept.ctc"));
        {
            DialogAnswerer answers;
            answers.press("OK");
            child("actionSave_Circuit")->trigger();
            // The circuit has a path already, so the error is the one dialog here and no path is
            // asked for.
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title, QString("Save Error"));
        }
        QVERIFY(window().windowTitle().endsWith(" *"));

        // The prompt's Yes that cannot save cancels the Quit.
        {
            DialogAnswerer answers;
            answers.press("Yes");
            answers.press("OK");
            child("actionQuit")->trigger();
            // The first dialog is the question about the changes, the second the error. A failed
            // save has to count as Cancel, or quitting would lose the edit.
            QCOMPARE(answers.seen().size(), 2);
            QCOMPARE(answers.seen()[1].title, QString("Save Error"));
        }
        QVERIFY(window().isVisible());
        QVERIFY(window().windowTitle().endsWith(" *"));
        QVERIFY(QDir(folder.path()).rmdir("kept.ctc"));
    }

    // A left drag moves a port, so a new user needs to be told how to wire.
    void the_about_box_names_the_version_and_how_to_wire()
    {
        DialogAnswerer answers;
        answers.press("Close");
        child("actionAbout")->trigger();
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen()[0].title, QString("About ..."));
        // The text is checked in pieces, so the rest of the wording may change, while the version
        // and the two ways to wire must stay.
        QVERIFY(answers.seen()[0].text.contains(TAVRION_VERSION));
        QVERIFY(answers.seen()[0].text.contains("drag with the middle mouse button from a port"));
        QVERIFY(answers.seen()[0].text.contains("\"Connect\" in a port's right-click menu"));
        QVERIFY(answers.seen()[0].parentless);
        QVERIFY(answers.seen()[0].width >= 500);
    }

    void quit_with_each_answer()
    {
        QTemporaryDir folder;
        QSettings settings;
        // Both keys are removed first, so that finding no geometry after Cancel proves that
        // nothing was stored.
        settings.remove("geometry");
        settings.remove("windowState");
        {
            DialogAnswerer answers;
            answers.type_path(folder.filePath("quit.ctc"));
            child("actionSave_Circuit_As")->trigger();
        }
        edit_circuit();
        const QString snapshot = QString::fromStdString(document().get_root_circuit()->get_file_path());

        // Cancel: nothing stored, nothing removed, the window stays.
        {
            DialogAnswerer answers;
            answers.press("Cancel");
            child("actionQuit")->trigger();
        }
        QVERIFY(window().isVisible());
        QVERIFY(!QSettings().contains("geometry"));
        // The undo history is still there, so the cancelled Quit has not thrown away the
        // snapshots.
        QVERIFY(document().can_undo());
        // Closing from the title bar asks the same question.
        {
            DialogAnswerer answers;
            answers.press("Cancel");
            // close() returns false when the window refuses, which is how Cancel must arrive here
            // too.
            QVERIFY(!window().close());
            QCOMPARE(answers.seen().size(), 1);
        }
        QVERIFY(window().isVisible());

        // No: the window is remembered as it was before the tool windows
        // closed, the snapshots go, the window closes.
        window().resize(1234, 567);
        // Taken before Quit, as closing the tool windows changes the state.
        const QByteArray state = window().saveState(0);
        {
            DialogAnswerer answers;
            answers.press("No");
            child("actionQuit")->trigger();
        }
        QVERIFY(!window().isVisible());
        QCOMPARE(QSettings().value("geometry").toByteArray(), window().saveGeometry());
        QCOMPARE(QSettings().value("windowState").toByteArray(), state);
        // Shows that the comparison above means something: the state after closing differs, so
        // storing it too late would have been noticed.
        QVERIFY(state != window().saveState(0));
        QVERIFY(!document().can_undo());
        // No discards the history but does not mark the circuit as saved. The next block relies on
        // that, since Yes needs something to save.
        QVERIFY(document().get_root_circuit()->has_unsaved_changes());

        // Yes: saved first, then closed; a later close asks nothing.
        window().show();
        {
            DialogAnswerer answers;
            answers.press("Yes");
            child("actionQuit")->trigger();
        }
        QVERIFY(!window().isVisible());
        QVERIFY(!document().get_root_circuit()->has_unsaved_changes());
        window().show();
        // No answerer is set up here, because the circuit was just saved and the close has nothing
        // to ask.
        QVERIFY(window().close());
        window().show();
        // The window is shared, so it has to be back on the screen before the next test.
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
    }

    void a_damaged_stored_window_leaves_the_defaults()
    {
        // Both calls report damaged bytes by returning false and leave the window as it is, so a
        // broken setting does not keep it from showing.
        QVERIFY(!window().restoreGeometry(QByteArray("not a geometry")));
        QVERIFY(!window().restoreState(QByteArray("not a state"), 0));
        QVERIFY(window().isVisible());
    }

    void debug_prints_sit_between_their_banners()
    {
        QTemporaryDir folder;
        const QString current = standard_output_of(child("actionPrint"), folder.filePath("current.txt"));
        // Both ends of the captured text are compared, so a line printed outside the banners fails
        // the test as well.
        QVERIFY(current.startsWith("----- >>> CURRENT CIRCUIT >>> -------\n"));
        QVERIFY(current.endsWith("----- <<< CURRENT CIRCUIT <<< -------\n"));
        QVERIFY(current.contains("root"));
        const QString root = standard_output_of(child("actionPrint_Root_Circuit_to_StdOut"), folder.filePath("root.txt"));
        QVERIFY(root.startsWith("----- >>> ROOT CIRCUIT >>> -------\n"));
        QVERIFY(root.endsWith("----- <<< ROOT CIRCUIT <<< -------\n"));
    }

    void reset_settings_removes_every_key()
    {
        // Makes sure there is at least one key to remove, whatever the tests before have stored.
        QSettings().setValue("some_key", 1);
        child("actionReset_Settings")->trigger();
        QVERIFY(QSettings().allKeys().isEmpty());
    }

    // Last: after the first report the crash guard writes only to standard
    // error, as it does in the program.
    void an_escaping_exception_ends_the_run_with_a_report()
    {
        // The last changes were saved before, so New opens no dialog and needs no answer.
        child("actionNew_Circuit")->trigger();
        {
            DialogAnswerer answers;
            answers.press("OK");
            // Queued, the trigger waits until run() has started its event loop, so the exception
            // leaves a handler inside the loop. Triggered directly, it would be thrown into the
            // test itself.
            QMetaObject::invokeMethod(child("actionThrow_Error"), "trigger", Qt::QueuedConnection);
            // The exception must end the loop with exit code 1 and return here, not end the
            // process.
            QCOMPARE(GuiApp::instance()->run(), 1);
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title, QString("Crash detected"));
            QCOMPARE(answers.seen()[0].text,
                     QString("I'm sorry, it seems like there has been a crash.\nAn exception has been thrown: "
                             "'Example error'\nThe program will now terminate.\n"));
        }
        // The first run also stamped the settings, with no questions while
        // the video addresses are empty.
        QSettings settings;
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(settings.value("last_run_time").toString())
                    .hasMatch());
        // reset_settings_removes_every_key has emptied the settings, so these stamps come from the
        // run just made.
        QCOMPARE(settings.value("last_version").toString(), QString(TAVRION_VERSION));

        // No answerer stands ready, since further reports open no dialog. exec() starts the event
        // loop again for each of the two.
        for (const char* name : {"actionThrow_Std_Exception", "actionDivision_By_Zero"}) {
            QMetaObject::invokeMethod(child(name), "trigger", Qt::QueuedConnection);
            QCOMPARE(GuiApp::instance()->exec(), 1);
        }
    }
};

TAVRION_GUI_APP_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"

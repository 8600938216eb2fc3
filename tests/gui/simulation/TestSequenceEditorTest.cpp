/*
 * Drives the running program's one test sequence editor through its widgets and models, then
 * checks what reached the sequence in memory, the file on disk, the window titles and the
 * neighbouring windows. Tests that need a document build a Fixture from the circuit and sequence
 * texts below, act on the grid or a button, and read back through helpers such as cell(), which
 * bypass the view. Boxes block their caller, so a DialogAnswerer gets its answers before the
 * action that raises them. The application, the editor and the stored settings outlive a single
 * test: cleanup() resets the windows it can, and tests undo other changes themselves.
 */
#include "Support/CanvasLookup.h"
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/SequenceEditorFixture.h"

#include "Components/Component.h"
#include "Circuit/Port.h"
#include "TestSequence/TestSequence.h"
#include "common/AppSettings.h"
#include "document/CoreModel.h"
#include "document/UndoScope.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "app/PreferencesWindow.h"
#include "document/TimeKeeper.h"
#include "canvas/CircuitScene.h"
#include "canvas/CircuitView.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "simulation/TestVectorTableModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGraphicsSceneDragDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QUrl>
#include <QtTest>

namespace {

using Fixture = SequenceEditorFixture;

// Inputs of one and eight bits, outputs of one and four bits, a net, a gate.
const QByteArray circuit = "Port Input 8 bus\n"
                           "Pin Input a b c d\n"
                           "Pin Output y z w\n"
                           "Port Output 4 q\n"
                           "Unit And g\n"
                           "Unit Oscillator clk\n"
                           "Net na a g.a\n"
                           "Net nb b g.b\n"
                           "Net ny g.out y\n";

// Grid columns: 0 time, 1 a, 2 bus, 3 delta time, 4 y, 5 q, 6 #ny, 7 comment.
const QByteArray sequence_text = "# A test of the editor.\n"
                                 "\n"
                                 "g(delay=5)\n"
                                 "clk(offset=5)\n"
                                 "b = L\n"
                                 "time a bus ==(dT)=> y q %ny\n"
                                 "0 L 00 10 L 0 L\n"
                                 "100 H FF 10 H F H\n"
                                 "200 H 0F 10 L 5 L\n";

// Dereferences the instance without a check, so it may be called only while the GuiApp exists. The
// tests share this one object: what a test changes in it, the next one finds.
GuiApp& app()
{
    return *GuiApp::instance();
}

TestSequenceEditor& editor()
{
    return Fixture::editor();
}

TimeKeeper& keeper()
{
    return ShownCircuit::document().get_time_keeper();
}

QString title()
{
    return editor().windowTitle();
}

// Puts the star inside the bracket, right after the path: an edited /tmp/s.tv gives "Test Sequence
// Editor [/tmp/s.tv*]". The save prompt test relies on this when it looks for titles ending in
// "*]".
QString file_title(const QString& path, bool modified)
{
    return "Test Sequence Editor [" + path + (modified ? "*" : "") + "]";
}

// What the sequence's cell at a grid column holds in a row.
std::string cell(int row, int column)
{
    // Reads the sequence and not the grid's model, so a test sees whether an edit arrived there
    // and in which stored form. In the sequence above, column 1 maps to input a and column 5 to
    // the second output, q, so cell(2, 5) reads the 5 in the row at 200. A column that is no input
    // is taken for an output: do not pass the time, delta time or comment column.
    const TestVectorHeader& header = *Fixture::sequence().header();
    const TestVector& vector = Fixture::sequence().vector(row);
    return header.is_input_column(column) ? vector.inputs()[header.input_index(column)].text
                                          : vector.outputs()[header.output_index(column)].text;
}

// Parses the file anew, so the answer is what was written to disk and not what the editor holds in
// memory. The file must have at least one vector.
std::string first_input_in_file(const QString& path)
{
    return TestSequence(path.toStdString()).vector(0).inputs()[0].text;
}

// Delivers the drop by sending the events directly, without a mouse or a window system drag.
// sendEvent() returns only when the receiver has handled the event, so the mime data may live on
// the stack here; a box the drop raises is answered within the call.
void drop_on(const QString& target, const QUrl& url)
{
    QMimeData data;
    data.setUrls({url});
    // The canvas is a graphics scene, which takes its own event class and gets the drop alone; the
    // two widgets get a drag enter first, as a real drag would give them.
    if (target == "canvas") {
        QGraphicsSceneDragDropEvent drop(QEvent::GraphicsSceneDrop);
        drop.setMimeData(&data);
        drop.setProposedAction(Qt::CopyAction);
        QCoreApplication::sendEvent(app().get_main_window()->get_scene(), &drop);
        return;
    }
    // A target other than "canvas" and "editor" means the signal analyzer. The cast gives both
    // branches of the conditional a common type.
    QWidget* widget = target == "editor" ? static_cast<QWidget*>(&editor()) : app().get_signal_analyzer();
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    // The widget must accept the drag even where the drop is then ignored, since the rows with an
    // upper-case suffix and a remote address come through here too. A failure leaves only this
    // helper; the calling test runs on, already marked as failed.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
}

// A stand-in for the user's text editor, found on PATH, that writes the
// number of its arguments and each of them in brackets to args.log beside
// itself.
class StandInEditor {
public:
    StandInEditor()
    {
        const QString script = _folder.filePath("stand-in-editor");
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write("#!/bin/sh\n"
                       "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } "
                       "> \"$(dirname \"$0\")/args.log\"\n") < 0)
            qFatal("cannot write the stand-in editor");
        // Closing flushes the script to disk and gives up the write handle. Without it the program
        // could be started on an empty file, or be refused because the file is still open for
        // writing.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The old value is kept for the destructor, because the environment belongs to the whole
        // process and later tests would otherwise search a deleted folder.
        _path = qgetenv("PATH");
        qputenv("PATH", _folder.path().toLocal8Bit() + ":" + _path);
    }
    // The body runs before the members are destroyed, so PATH is back to its old value by the time
    // the temporary folder is removed.
    ~StandInEditor() { qputenv("PATH", _path); }
    // The log exists only once the started script has run, so callers have to poll for it. One
    // argument "a b.tv" is logged as "1" and "[a b.tv]"; the same path split at its blank would
    // give "2", "[a]" and "[b.tv]".
    QByteArray log() const { return FixtureFolder::read(_folder.filePath("args.log")); }

private:
    QTemporaryDir _folder;
    QByteArray _path;
};

// The editor in a window of its own, shown; the main window is not.
void show_floating()
{
    // Docked, the editor would stay invisible inside the hidden main window; floating makes it a
    // window that can be exposed. Layout, scrolling and key tests need that, since column widths
    // and scroll ranges come from a window that is laid out.
    editor().setFloating(true);
    editor().show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor()));
}

// The sequence's file as the simulation control panel names it.
QString shown_file_name()
{
    // Lets the save tests check that a new file name reaches a second window and not only the
    // editor's title.
    return app().get_simulation_control()->findChild<QLabel*>("file_name_label")->text();
}

void set_preferred_editor(const QString& program)
{
    // Writes the stored setting through a temporary AppSettings. The value outlasts the test, so
    // both tests that start an editor set it first and do not count on what was there.
    AppSettings().set_text(QStringLiteral("preferred_text_editor"), program);
}

} // namespace

// QTest runs the private slots in the order they are declared. A function ending in _data fills a
// table first, and the test of the same name then runs once per row, with the row's values taken
// by QFETCH.
class TestSequenceEditorTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test and every data row, also when a check failed half-way. The main window
    // is not hidden here, so tests that show it hide it themselves at their end.
    void cleanup()
    {
        editor().hide();
        editor().setFloating(false);
        app().get_preferences_window()->hide();
    }

    // The widgets other code and the user rely on, under their names.
    void the_form_names_its_widgets()
    {
        // Pairs an object name with the text its widget must show. Only labels and buttons may be
        // listed, because the loop below reads the text of a widget that is no QLabel as that of a
        // button.
        const QList<QPair<const char*, QString>> captions{
            {"desc_label", "Test Sequence Description"}, {"label_3", "Static Port Assignments"},
            {"label_4", "Component Parameter Overrides"}, {"test_vector_label", "Test Vectors"},
            {"help_button", "Help!"}, {"label_2", "Inputs"}, {"label", "Outputs"}, {"hex_check_box", "Hex"},
            {"_edit_in_text_editor", "Edit..."}, {"add_to_tse_button", "Add to SA"}, {"save_as_button", "Save As..."},
            {"save_button", "Save"}, {"load_button", "Open..."}, {"reload_button", "Reload"},
            {"live_checkbox", "Live"}, {"move_time", "Adjust Time"}};
        // Labels and buttons have no common base class with a text() function, hence the cast by
        // kind. The widget's name is the failure message, since the line number would be the same
        // for all pairs.
        for (const auto& [name, caption] : captions) {
            QWidget& widget = Fixture::widget(name);
            const QString text = qobject_cast<QLabel*>(&widget) ? static_cast<QLabel&>(widget).text()
                                                                 : static_cast<QAbstractButton&>(widget).text();
            QVERIFY2(text == caption, name);
        }
        // These buttons show an icon alone, so an empty text is part of the check; a button that
        // lost its icon would otherwise come up blank.
        for (const char* name : {"add_spa_button", "remove_spa_button", "add_comp_param", "remove_comp_param",
                                 "add_tv_button_below", "remove_tv_button", "move_tv_up", "move_tv_down", "add_input",
                                 "remove_input", "move_input_left", "move_input_right", "add_output", "remove_output",
                                 "move_output_left", "move_output_right"}) {
            auto& button = Fixture::widget<QAbstractButton>(name);
            QVERIFY2(!button.icon().isNull() && button.text().isEmpty(), name);
            QVERIFY2(button.maximumSize() == QSize(24, 24), name);
        }
        QCOMPARE(editor().objectName(), QString("TestSequenceEditor"));
        QVERIFY(editor().acceptDrops());
        QCOMPARE(Fixture::grid().font().family(), QString("Courier"));
        QCOMPARE(Fixture::grid().font().pointSize(), 10);
        auto& strip = Fixture::widget<QTableWidget>("input_output_label_widget");
        QCOMPARE(strip.horizontalHeaderItem(2)->text(), QString("Inputs"));
        QCOMPARE(strip.horizontalHeaderItem(4)->text(), QString("Outputs"));
        QCOMPARE(Fixture::widget("add_spa_button").toolTip(), QString("Add static port"));

        // The vector keys act inside the editor only (the main window uses
        // Ctrl+Del too).
        QStringList keys;
        // The keys are gathered in the order of the editor's children and compared as one list, so
        // a further shortcut or a different order of creation fails the test as well as a missing
        // one.
        for (const QShortcut* shortcut : editor().findChildren<QShortcut*>()) {
            keys << shortcut->key().toString();
            QCOMPARE(shortcut->context(), Qt::WidgetWithChildrenShortcut);
        }
        QCOMPARE(keys, (QStringList{"Ctrl+Ins", "Ctrl+Del", "Ctrl+Up", "Ctrl+Down"}));
    }

    // Off on a fresh installation; each switch is stored, and a new editor
    // starts with the stored states.
    void the_switches_are_stored()
    {
        // Needs the three switches off at the start, and therefore turns them off again at its
        // end. Row 1 of the grid gives bus the value FF, which shows as eight H until the hex
        // switch is on.
        Fixture loaded(circuit, sequence_text);
        const QAbstractItemModel& grid = *Fixture::grid().model();
        const QModelIndex bus = grid.index(1, 2);
        QCOMPARE(grid.data(bus, Qt::DisplayRole).toString(), QString("HHHHHHHH"));
        const char* const boxes[] = {"hex_check_box", "move_time", "live_checkbox"};
        const QString keys[] = {"test_editor_show_hex", "test_editor_adjust_time", "test_editor_live_update"};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!Fixture::widget<QCheckBox>(boxes[i]).isChecked());
            Fixture::widget<QCheckBox>(boxes[i]).click();
            // The default passed is false, so only a stored true can satisfy the check. The last
            // check of the test passes true for the same reason: a key that was not written would
            // fail it.
            QVERIFY(AppSettings().flag(keys[i], false));
        }
        QVERIFY(editor().show_hex());
        QCOMPARE(grid.data(bus, Qt::DisplayRole).toString(), QString("FF"));
        QVERIFY(editor().test_vector_model()->adjust_time());

        // Built after the clicks, so its boxes can be checked only through the stored settings. It
        // shares the application, model and canvas with the first editor but has no parent and is
        // not shown.
        TestSequenceEditor again(app(), *app().get_core_model(), *app().get_gui_circuit(), nullptr);
        for (const char* box : boxes)
            QVERIFY(again.findChild<QCheckBox*>(box)->isChecked());
        QVERIFY(again.test_vector_model()->adjust_time());

        // A second click puts the switches and their stored values back to off, for the shared
        // editor as well as for the settings.
        for (const char* box : boxes)
            Fixture::widget<QCheckBox>(box).click();
        QVERIFY(!AppSettings().flag(keys[0], true));
    }

    // Follows one file name through edit, save, Save As and a failed Save As. The star must come
    // with an edit and go with a successful write, and the control panel must name the same file
    // as the title.
    void the_title_names_the_file_and_marks_edits()
    {
        Fixture loaded(circuit, sequence_text);
        const QString path = loaded.path("s.tv");
        QCOMPARE(title(), file_title(path, false));
        QCOMPARE(Fixture::widget<QTextEdit>("desc_edit").toPlainText(), QString("A test of the editor."));

        // Sets the first row of input a from L to H through the model, which is the path a typed
        // cell takes too, but without needing a visible window.
        Fixture::grid().model()->setData(Fixture::grid().model()->index(0, 1), "H");
        QCOMPARE(title(), file_title(path, true));
        Fixture::widget<QAbstractButton>("save_button").click();
        QCOMPARE(title(), file_title(path, false));
        QCOMPARE(first_input_in_file(path), std::string("H"));

        // "Save As..." writes the edit to the new file and names it.
        Fixture::grid().model()->setData(Fixture::grid().model()->index(0, 1), "L");
        const QString copy = loaded.path("copy.tv");
        {
            DialogAnswerer answers;
            answers.type_path(copy);
            Fixture::widget<QAbstractButton>("save_as_button").click();
            QCOMPARE(answers.seen().front().title, QString("Save Test Sequence File As..."));
        }
        QCOMPARE(title(), file_title(copy, false));
        QVERIFY(shown_file_name().endsWith("/copy.tv"));
        QCOMPARE(first_input_in_file(copy), std::string("L"));
        // The old file still has the H saved before, so Save As wrote the L to the copy alone.
        QCOMPARE(first_input_in_file(path), std::string("H"));

        // A Save As that cannot write keeps the name the sequence had.
        Fixture::grid().model()->setData(Fixture::grid().model()->index(0, 1), "H");
        {
            // Two answers are queued, used in turn: the path for the file dialog, then OK for the
            // error box. The folder "missing" does not exist, so the dialog ends normally and only
            // the writing fails.
            DialogAnswerer answers;
            answers.type_path(loaded.path("missing/other.tv"));
            answers.press("OK");
            Fixture::widget<QAbstractButton>("save_as_button").click();
            QCOMPARE(answers.seen().back().title, QString("Save Error"));
        }
        // The name is checked in the sequence, the title and the control panel, as a failed write
        // must not leave one of them with the new path. The star stays because the edit is still
        // unsaved.
        QCOMPARE(QString::fromStdString(Fixture::sequence().file_path()), copy);
        QCOMPARE(title(), file_title(copy, true));
        QVERIFY(shown_file_name().endsWith("/copy.tv"));
    }

    // A time typed out of order shows red, as before; a save or a run of the
    // sequence is refused with a box that names the row and both times and
    // points the grid at the row. The file stays as it was, the edit
    // unsaved, and no run starts.
    void a_time_out_of_order_is_refused_by_save_and_run_data()
    {
        // The button is looked up by its object name, and the title tells which side refused: the
        // editor for the two saves, the control panel for the two runs.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::newRow("Save") << "save_button" << "Save Error";
        QTest::newRow("Save As...") << "save_as_button" << "Save Error";
        QTest::newRow("Run") << "run_button" << "Simulation Error";
        QTest::newRow("Verify") << "verify_button" << "Simulation Error";
    }
    void a_time_out_of_order_is_refused_by_save_and_run()
    {
        QFETCH(QString, button);
        QFETCH(QString, title);
        Fixture loaded(circuit, sequence_text);
        const QString path = loaded.path("s.tv");
        // The times become 0, 100, 50. The model must accept the edit, since refusing it is left
        // to the save or the run.
        QVERIFY(Fixture::grid().model()->setData(Fixture::grid().model()->index(2, 0), "50"));
        // The red falls on row 1, whose 100 is greater than the time below it, while the box and
        // the current cell name row 2. Rows are counted from 0 in both.
        QCOMPARE(Fixture::grid().model()->index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(0xFF0000));
        SimulationControl& panel = *app().get_simulation_control();
        QSignalSpy runs(&panel, &SimulationControl::simulation_finished);
        {
            DialogAnswerer answers;
            answers.press("OK");
            // The buttons live in two windows: names starting with "save" belong to the editor,
            // the others to the control panel.
            QWidget& window = button.startsWith("save")
                                  ? static_cast<QWidget&>(editor())
                                  : static_cast<QWidget&>(panel);
            window.findChild<QAbstractButton*>(button)->click();
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title, title);
            QCOMPARE(answers.seen()[0].text, QString("Row 2: its time, 50 ns, is not after 100 ns, the time of row "
                                                     "1.\n\nThe times of the test vectors must increase from row "
                                                     "to row."));
        }
        QCOMPARE(Fixture::current(), Fixture::grid().model()->index(2, 0));
        QCOMPARE(Fixture::read(path), sequence_text);
        QCOMPARE(QString::fromStdString(Fixture::sequence().file_path()), path);
        QVERIFY(editor().is_modified());
        // No finish signal alone would not prove much, as a run might have started and still be
        // under way; the check of is_running() below rules that out.
        QVERIFY(runs.isEmpty());
        QVERIFY(!panel.is_running());
        // Nor does the grid take it for a verification whose results stand.
        QVERIFY(!panel.is_verify_run());
    }

    // Yes saves and lets the caller go on only when the sequence is saved
    // afterwards.
    void the_save_prompt_data()
    {
        // The file column also picks the case: a plain name is saved in place, no name leads on to
        // the Save As dialog, and a name with a slash points into a folder that does not exist.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("goes_on");
        QTest::addColumn<bool>("saved");
        QTest::newRow("No") << "No" << "s.tv" << true << false;
        QTest::newRow("Cancel") << "Cancel" << "s.tv" << false << false;
        QTest::newRow("Yes") << "Yes" << "s.tv" << true << true;
        QTest::newRow("Yes, Save As cancelled") << "Yes" << "" << false << false;
        QTest::newRow("Yes, unwritable") << "Yes" << "missing/s.tv" << false << false;
    }
    void the_save_prompt()
    {
        // The prompt's return value and the state of the sequence are checked apart, because they
        // differ: after "No" the caller goes on although the edit is still unsaved.
        QFETCH(QString, answer);
        QFETCH(QString, file);
        QFETCH(bool, goes_on);
        QFETCH(bool, saved);
        Fixture loaded(circuit, sequence_text);
        // With nothing edited yet the prompt must return Ok at once, before an answer has been
        // prepared for it.
        QVERIFY(editor().maybe_save_changes() == QMessageBox::Ok);
        // Changes only the path held in memory; nothing is written, and s.tv stays on disk as the
        // fixture made it.
        Fixture::sequence().set_file_path(file.isEmpty() ? std::string() : loaded.file(file));
        Fixture::grid().model()->setData(Fixture::grid().model()->index(0, 1), "H");
        DialogAnswerer answers;
        answers.press(answer);
        // The second answer is for what follows a "Yes": Cancel for the file dialog when there is
        // no path, OK for the error box when the path cannot be written.
        if (file.isEmpty())
            answers.press("Cancel");
        else if (file.contains('/'))
            answers.press("OK");

        QCOMPARE(editor().maybe_save_changes() == QMessageBox::Ok, goes_on);

        const DialogAnswerer::Seen& asked = answers.seen().front();
        QCOMPARE(asked.title, QString("Save test sequence changes"));
        QCOMPARE(asked.text, QString("There are changes to the test sequence.Do you want to save them?"));
        // Compared as sets, because the order of the buttons in a message box depends on the
        // platform's style.
        QCOMPARE(QSet<QString>(asked.buttons.begin(), asked.buttons.end()), (QSet<QString>{"Yes", "No", "Cancel"}));
        if (file.contains('/'))
            QCOMPARE(answers.seen().back().title, QString("Save Error"));
        QCOMPARE(editor().is_modified(), !saved);
        QCOMPARE(title().endsWith("*]"), !saved);
        // Reads s.tv whatever path the row gave the sequence: H there means that the edit was
        // written, L that the file was left alone.
        QCOMPARE(first_input_in_file(loaded.path("s.tv")), std::string(saved ? "H" : "L"));
    }

    // Every caller of the prompt stops on Cancel: the program stays, and so
    // do the sequence and its unsaved edits.
    void cancel_at_the_save_prompt_stops_the_caller_data()
    {
        // These are the object names of menu actions, except "close", which stands for closing the
        // main window itself.
        QTest::addColumn<QString>("caller");
        for (const char* caller : {"actionQuit", "close", "actionNew_Circuit", "actionOpen_Circuit",
                                   "actionNew_Test_Sequence", "actionOpen_Input_Vectors",
                                   "actionReload_Test_Sequence"})
            QTest::newRow(caller) << caller;
    }
    void cancel_at_the_save_prompt_stops_the_caller()
    {
        QFETCH(QString, caller);
        Fixture loaded(circuit, sequence_text);
        MainWindow& window = *app().get_main_window();
        // Shown so that closing has a visible window to act on and the check after it can tell
        // whether the window stayed.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The address is kept to tell the same sequence from an equal one loaded in its place.
        const TestSequence* before = &Fixture::sequence();
        Fixture::grid().model()->setData(Fixture::grid().model()->index(0, 1), "H");
        {
            DialogAnswerer answers;
            answers.press("Cancel");
            // close() returns false when the window refuses the close event, which is how a Cancel
            // shows up here.
            if (caller == "close")
                QVERIFY(!window.close());
            else
                window.findChild<QAction*>(caller)->trigger();
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen().front().title, QString("Save test sequence changes"));
        }
        QVERIFY(window.isVisible());
        QCOMPARE(ShownCircuit::document().get_test_sequence(), before);
        QCOMPARE(cell(0, 1), std::string("H"));
        QVERIFY(editor().is_modified());
        window.hide();
    }

    // A cell still being typed into when a run, a save, an open, a reload or
    // a quit is asked for: its text is committed first, and the action sees
    // it (a run drives and checks it, a save writes it, the save prompt asks
    // about it). A text the cell refuses stops the action instead: its box
    // comes once, and the text stays in the open editor.
    void an_open_cell_is_committed_before_an_action_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("refusal");
        // Nine actions with five rows each make 45 runs of the test. Names starting with "action"
        // are menu actions of the main window, the others are buttons.
        const char* actions[] = {"run_button", "verify_button", "actionRun", "actionRun_Verification", "save_button",
                                 "save_as_button", "load_button", "reload_button", "actionQuit"};
        for (const char* action : actions) {
            // Row 0, column 4 is the expected y, which the file gives as L. It is one bit wide, so
            // H is taken and the "HH" of the next row is refused.
            QTest::addRow("expected value, %s", action) << "vector_view" << 0 << 4 << "H" << action << "";
            QTest::addRow("expected value refused, %s", action)
                << "vector_view" << 0 << 4 << "HH" << action << "Invalid Value";
            // Row 0 of the overrides is g(delay=5), row 1 is clk(offset=5). Column 1 holds the
            // parameter's name and column 2 its value, so this row turns the 5 into a 7.
            QTest::addRow("parameter override, %s", action)
                << "component_options_view" << 0 << 2 << "7" << action << "";
            QTest::addRow("parameter override refused, %s", action)
                << "component_options_view" << 0 << 2 << "1,2" << action << "Parameter Value Error";
            // Nothing typed: the oscillator's other parameter is picked.
            QTest::addRow("parameter name picked, %s", action)
                << "component_options_view" << 1 << 1 << "" << action << "";
        }
    }
    void an_open_cell_is_committed_before_an_action()
    {
        QFETCH(QString, table);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(QString, refusal);
        Fixture loaded(circuit, sequence_text);
        const QString path = loaded.path("s.tv");
        MainWindow& window = *app().get_main_window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        show_floating();
        auto& view = Fixture::widget<QTableView>(table.toLatin1().constData());
        const QModelIndex index = view.model()->index(row, column);
        // Reads the edited value from the sequence, so text still waiting in an open cell does not
        // count. Both kinds of override edit look at the line's first option; for the grid the
        // column is fixed at 4, the only one the rows use.
        const auto value = [&table, row, column] {
            if (table == "vector_view")
                return cell(row, 4);
            const ComponentOptions& line = Fixture::sequence().component_options(row);
            return column == 1 ? line.option_name(0) : line.option_value(0);
        };
        const std::string before = value();
        view.setCurrentIndex(index);
        view.edit(index);
        // The kind of the open cell editor decides how text gets into it: a list for parameter
        // names, a line for the rest. Neither branch commits, which is left to the action.
        if (auto* combo = qobject_cast<QComboBox*>(view.indexWidget(index))) {
            QVERIFY(combo->count() > 1);
            // Steps to the next entry and wraps at the end, so with two entries index 1 leads back
            // to 0. The name picked replaces the empty "typed" of the row, and the later checks
            // then treat it like typed text.
            combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
            typed = combo->currentText();
            QVERIFY(typed.toStdString() != before);
        } else {
            auto* line = qobject_cast<QLineEdit*>(view.indexWidget(index));
            QVERIFY(line);
            line->setText(typed);
        }

        SimulationControl& panel = *app().get_simulation_control();
        QSignalSpy runs(&panel, &SimulationControl::simulation_finished);
        // The menu names contain "Run" with a capital and the button names do not, so the two
        // buttons are listed by name.
        const bool run = action.contains("Run") || action == "run_button" || action == "verify_button";
        const bool asks = action == "load_button" || action == "reload_button" || action == "actionQuit";
        // A picked parameter starts at "<default>", which no oscillator runs
        // with: the run that took the pick says so, naming it.
        const bool picked = table == "component_options_view" && column == 1;
        {
            // At most one box may come, so one answer at most is queued. A refusal comes first in
            // the chain because it stops the action before a file dialog or save prompt could
            // open.
            DialogAnswerer answers;
            if (!refusal.isEmpty() || (picked && run))
                answers.press("OK");
            else if (action == "save_as_button")
                answers.type_path(loaded.path("other.tv"));
            else if (asks)
                answers.press("Cancel");
            // Menu actions are tried first, then buttons. The floating editor remains a child of
            // the main window, so its buttons are found from there too.
            if (auto* menu_action = window.findChild<QAction*>(action))
                menu_action->trigger();
            else
                window.findChild<QAbstractButton*>(action)->click();
            const bool asked = refusal.isEmpty() && (asks || action == "save_as_button" || (picked && run));
            // Waits, since a box may come only once the event loop runs. The conditional takes the
            // whole "or" as its test: one box when the text is refused or the action asks
            // something, otherwise none.
            QTRY_COMPARE(answers.seen().size(), !refusal.isEmpty() || asked ? 1 : 0);
            if (!refusal.isEmpty())
                QCOMPARE(answers.seen()[0].title, refusal);
            else if (asks)
                QCOMPARE(answers.seen()[0].title, QString("Save test sequence changes"));
            else if (picked && run)
                QVERIFY2(answers.seen()[0].text.contains(typed), qPrintable(answers.seen()[0].text));
            // A run with the freshly picked parameter counts as well: it reports its finish after
            // its box. Only a refused text keeps the signal from coming.
            QTRY_COMPARE(runs.size(), run && refusal.isEmpty() ? 1 : 0);
        }
        QVERIFY(window.isVisible());
        if (!refusal.isEmpty()) {
            // After a refusal three things must be unchanged: the sequence, the text in the open
            // cell and the file.
            QCOMPARE(value(), before);
            QCOMPARE(qobject_cast<QLineEdit*>(view.indexWidget(index))->text(), typed);
            QCOMPARE(Fixture::read(path), sequence_text);
            QVERIFY(runs.isEmpty());
            // Escape drops the refused text, so the cell is closed before the window is hidden and
            // the next row starts.
            QTest::keyClick(view.indexWidget(index), Qt::Key_Escape);
        } else {
            // Holds after a Cancel at the save prompt too: Cancel stops the action but does not
            // take back the text committed before it.
            QCOMPARE(value(), typed.toStdString());
            QVERIFY(!view.indexWidget(index));
            if (action.startsWith("save"))
                QVERIFY(!editor().is_modified());
            // The picked name must be in the written file as the oscillator's override, as in
            // "clk(name=", and not merely in memory.
            if (picked && action == "save_button")
                QVERIFY(Fixture::read(path).contains("clk(" + typed.toUtf8() + "="));
        }
        window.hide();
    }

    // Strip sections: row header, time, inputs, delta time, outputs; the
    // sections follow the grid's columns and its horizontal scrolling.
    void the_strip_covers_the_visible_columns()
    {
        // Names too long for the grid to show every column at once.
        const QByteArray in1 = "input_signal_number_one", in2 = "input_signal_number_two";
        const QByteArray out1 = "the_first_output_signal_with_a_long_name";
        const QByteArray out2 = "the_other_output_signal_with_a_long_name";
        // The grid's columns are 0 time, 1 and 2 the inputs, 3 delta time, 4 and 5 the outputs,
        // and 6 the comment, which the strip has no section for.
        Fixture loaded("Pin Input " + in1 + " " + in2 + "\nPin Output " + out1 + " " + out2 + "\n",
                       "time " + in1 + " " + in2 + " ==(dT)=> " + out1 + " " + out2 + "\n0 L L 10 L L\n");
        show_floating();
        QTableView& grid = Fixture::grid();
        const QHeaderView& strip = *Fixture::widget<QTableWidget>("input_output_label_widget").horizontalHeader();
        // Takes the five widths afresh at each call, because QTRY_COMPARE repeats it until the
        // strip has caught up with the grid.
        const auto sections = [&strip] {
            QList<int> list;
            for (int section = 0; section < 5; ++section)
                list << strip.sectionSize(section);
            return list;
        };
        const int rows = grid.verticalHeader()->width();
        QList<int> w;
        for (int column = 0; column < 6; ++column)
            w << grid.columnWidth(column);
        QTRY_COMPARE(sections(), (QList<int>{rows, w[0], w[1] + w[2], w[3], w[4] + w[5]}));

        // The scroll bar counts columns, not pixels. At 2 the time and the first input are gone,
        // so the inputs' section shrinks to the second one; at 4 only the outputs are left. A
        // smaller maximum would stop the bar short of 4 and spoil that case.
        QVERIFY(grid.horizontalScrollBar()->maximum() >= 4);
        grid.horizontalScrollBar()->setValue(2);
        QTRY_COMPARE(sections(), (QList<int>{rows, 0, w[2], w[3], w[4] + w[5]}));
        grid.horizontalScrollBar()->setValue(4);
        QTRY_COMPARE(sections(), (QList<int>{rows, 0, 0, 0, w[4] + w[5]}));
        // The grid is shared with the later tests, so it is scrolled back to the start.
        grid.horizontalScrollBar()->setValue(0);
    }

    // Return opens the cell editor; in an open one it commits and moves one
    // row down, never past the last.
    void return_commits_and_moves_down_data()
    {
        // The last of the three rows has no row below it, so the current cell stays where it is.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("next");
        QTest::newRow("first row") << 0 << 1;
        QTest::newRow("last row") << 2 << 2;
    }
    void return_commits_and_moves_down()
    {
        QFETCH(int, row);
        QFETCH(int, next);
        Fixture loaded(circuit, sequence_text);
        show_floating();
        QTableView& grid = Fixture::grid();
        // Column 5 is the four-bit output q. The A typed below is binary 1010 and must be stored
        // as HLHL.
        Fixture::set_current(row, 5);
        QTest::keyClick(&grid, Qt::Key_Return);
        auto* line = grid.findChild<QLineEdit*>();
        QVERIFY(line && line->isVisible());
        line->setText("A");
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(Fixture::current(), grid.model()->index(next, 5));
        QCOMPARE(grid.selectionModel()->selectedIndexes(), QModelIndexList{Fixture::current()});
        QCOMPARE(cell(row, 5), std::string("HLHL"));
        // The view deletes a closed cell editor later, from the event loop, so its absence has to
        // be waited for.
        QTRY_VERIFY(!grid.findChild<QLineEdit*>());
    }

    // Columns are sized to the rows in sight, also to those that a scroll
    // brings in.
    void columns_fit_the_rows_scrolled_into_sight()
    {
        // Rows 0 to 199 have times of at most three digits; row 200 has nine. Only a column sized
        // again after scrolling can show the last one whole.
        QByteArray text = "time a ==(dT)=> y\n";
        for (int row = 0; row < 200; ++row)
            text += QByteArray::number(row) + " L 1 L\n";
        text += "123456789 L 1 L\n";
        Fixture loaded(circuit, text);
        show_floating();
        QTableView& grid = Fixture::grid();
        // Compares the column with the bare width of the row's time in the grid's font; the column
        // must be wider than that.
        const auto fits = [&grid](int row) {
            return grid.columnWidth(0) > grid.fontMetrics().horizontalAdvance(
                                             grid.model()->index(row, 0).data().toString());
        };
        QTRY_VERIFY(fits(0));
        // Makes sure that the long time does not fit before the scroll. If the column were sized
        // to all rows, the wait after the scroll would prove nothing.
        QVERIFY(!fits(200));
        grid.scrollToBottom();
        QTRY_VERIFY(fits(200));
        // The comment still takes the rest of the width.
        const QHeaderView& top = *grid.horizontalHeader();
        // The sections together are exactly as wide as the viewport, so the wider time column took
        // its room from the comment.
        QCOMPARE(top.length(), grid.viewport()->width());
    }

    // A cell editor asks for room for some twenty characters: the column
    // takes the width of the committed text, never the editor's.
    void a_typed_cell_keeps_its_column_width()
    {
        Fixture loaded(circuit, sequence_text);
        show_floating();
        QTableView& grid = Fixture::grid();
        const int column = 1;
        QTRY_VERIFY(grid.columnWidth(column) > 0);
        const int before = grid.columnWidth(column);
        Fixture::set_current(0, column);
        QTest::keyClick(&grid, Qt::Key_Return);
        auto* line = grid.findChild<QLineEdit*>();
        QVERIFY(line && line->isVisible());
        // Checks the premise: the cell editor asks for more than twice the column's width, so a
        // column that followed it would be noticed.
        QVERIFY(line->sizeHint().width() > 2 * before);
        line->selectAll();
        // The selected L is replaced by a small h, which is stored as H. In the grid's fixed-pitch
        // font the new letter is as wide as the old one, so the column's width must stay equal.
        QTest::keyClicks(line, "h");
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(cell(0, column), std::string("H"));
        QTRY_VERIFY(!grid.findChild<QLineEdit*>());
        // Gives a delayed resizing of the columns time to happen. Without the pause the comparison
        // could pass before a wrong width was set.
        QTest::qWait(50);
        QCOMPARE(grid.columnWidth(column), before);
    }

    // Over a lone one-bit input and a lone one-bit output, the strip still
    // shows "Inputs" and "Outputs" whole.
    void the_strip_labels_fit_over_narrow_groups()
    {
        Fixture loaded("Pin Input a\nPin Output y\n", "time a ==(dT)=> y\n0 L 0 L\n");
        show_floating();
        const QTableWidget& strip = Fixture::widget<QTableWidget>("input_output_label_widget");
        const QFontMetrics metrics = strip.horizontalHeader()->fontMetrics();
        // Section 2 is the inputs and section 4 the outputs, here one grid column each.
        QTRY_VERIFY(strip.horizontalHeader()->sectionSize(2) > metrics.horizontalAdvance("Inputs"));
        QTRY_VERIFY(strip.horizontalHeader()->sectionSize(4) > metrics.horizontalAdvance("Outputs"));
        // The section equals the grid's own column, so the room for the label must come from a
        // wider column and not from a strip out of step with the grid.
        QCOMPARE(strip.horizontalHeader()->sectionSize(2), Fixture::grid().columnWidth(1));
    }

    void showing_the_editor_without_a_sequence_makes_the_example()
    {
        // Opens the circuit without a Fixture, because a Fixture would load a sequence along with
        // it.
        ShownCircuit shown;
        shown.open(circuit);
        // The models let go of the sequence before the document drops it, so that the tables do
        // not refer to one that is gone.
        editor().clear_models();
        ShownCircuit::document().drop_test_sequence();
        editor().toggle_visible();
        QVERIFY(!editor().isHidden());
        const TestVectorHeader& header = *Fixture::sequence().header();
        QCOMPARE(ShownCircuit::texts(header.inputs()), QStringList{"<example>"});
        QCOMPARE(ShownCircuit::texts(header.outputs()), QStringList{"<example>"});
        // With one input and one output, column 1 is the input and column 3 the output. Both carry
        // the same name, so both must come out equally wide.
        QCOMPARE(Fixture::grid().columnWidth(1), Fixture::grid().columnWidth(3));
        // The example was made by the program, so it must not lead to a save prompt.
        QVERIFY(!editor().is_modified());
        editor().toggle_visible();
        QVERIFY(editor().isHidden());
    }

    // The tables follow renames in the circuit as the edit announces them,
    // which the file must be saved to carry; not while a circuit is being
    // opened.
    void circuit_changes_reach_the_tables()
    {
        Fixture loaded(circuit, sequence_text);
        LaidOutCircuit& root = ShownCircuit::circuit();
        // Stays open to the end of the test, so the changes are announced while the edit is still
        // under way.
        UndoScope edit(ShownCircuit::document(), "Rename");
        root.find_port_by_path("a")->set_name("a2");
        root.find_port_by_path("b")->set_name("b2");
        root.find_component("g")->set_name("g2");
        // Announces the change while refreshing is off, as during the opening of a circuit. The
        // name a must survive it, which also shows that set_name() by itself does not touch the
        // sequence.
        app().disable_refresh();
        emit ShownCircuit::canvas().circuit_changed();
        app().enable_refresh();
        QCOMPARE(Fixture::sequence().header()->input_name(0), std::string("a"));

        emit ShownCircuit::canvas().circuit_changed();
        // One announcement must update all three tables: the vector columns, the static
        // assignments and the parameter overrides.
        QCOMPARE(Fixture::sequence().header()->input_name(0), std::string("a2"));
        QCOMPARE(Fixture::sequence().port_assignment(0).port_name(), std::string("b2"));
        QCOMPARE(Fixture::sequence().component_options(0).component_name(), std::string("g2"));
        QVERIFY(editor().is_modified());
    }

    // An edit of the circuit that the sequence follows, its undo and its
    // redo show the tables anew: each stays scrolled where the user left it,
    // 200 rows down the grid and halfway across.
    void the_tables_stay_where_they_were_scrolled_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("a column's port renamed") << "rename";
        QTest::newRow("a part with overrides deleted") << "delete g0";
        QTest::newRow("a static port deleted") << "delete s0";
    }
    void the_tables_stay_where_they_were_scrolled()
    {
        QFETCH(QString, edit);
        QByteArray parts = "Pin Output y\n";
        QByteArray sequence;
        QByteArray inputs;
        // Thirty gates with an override and thirty pins with a static value fill the two upper
        // tables beyond their height. Twelve inputs with long names and 300 rows do the same for
        // the grid in both directions.
        for (int i = 0; i < 30; ++i) {
            const QByteArray n = QByteArray::number(i);
            parts += "Unit And g" + n + "\nPin Input s" + n + "\n";
            sequence += "g" + n + "(delay=5)\ns" + n + " = L\n";
        }
        for (int i = 0; i < 12; ++i) {
            parts += "Pin Input an_input_with_a_long_name_" + QByteArray::number(i) + "\n";
            inputs += " an_input_with_a_long_name_" + QByteArray::number(i);
        }
        sequence += "time" + inputs + " ==(dT)=> y\n";
        // The times are 0, 10, 20 and so on, with twelve input values, a delta time of 5 and the
        // expected y in a row.
        for (int row = 0; row < 300; ++row)
            sequence += QByteArray::number(row * 10) + QByteArray(" L").repeated(12) + " 5 L\n";
        Fixture loaded(parts, sequence);
        show_floating();
        // A fixed size, small enough that all four scroll bars get a range.
        editor().resize(700, 600);
        QTableView& grid = Fixture::grid();
        // The grid's vertical bar must stay first, since the code below gives bars[0] the place
        // 200 and the others the middle of their range.
        const QList<QScrollBar*> bars{grid.verticalScrollBar(), grid.horizontalScrollBar(),
                                      Fixture::port_table().verticalScrollBar(),
                                      Fixture::widget<QTableView>("component_options_view").verticalScrollBar()};
        for (QScrollBar* bar : bars)
            QTRY_VERIFY(bar->maximum() >= 4);
        QList<int> places;
        // The range was checked to be at least 4, so half of it is at least 2 and a table thrown
        // back to its top would be noticed.
        for (QScrollBar* bar : bars) {
            bar->setValue(bar == bars[0] ? 200 : bar->maximum() / 2);
            places << bar->value();
        }
        // A scroll bar cuts a value down to its maximum, so this makes sure that row 200 could be
        // reached.
        QCOMPARE(places[0], 200);
        const auto scrolled = [&bars] {
            QList<int> list;
            for (const QScrollBar* bar : bars)
                list << bar->value();
            return list;
        };

        if (edit == "rename") {
            // Index 1 is the second of the long-named inputs, as they are numbered from 0. The
            // rename goes through the canvas, so the sequence must learn of it from the circuit.
            canvas_lookup::port("an_input_with_a_long_name_1").start_rename();
            canvas_lookup::commit_rename("renamed");
            QCOMPARE(Fixture::sequence().header()->input_name(1), std::string("renamed"));
        } else {
            // A node and a port are different types, and the cast to their common base lets one
            // conditional choose between them. Both g0 and s0 are the first line of their table,
            // so everything below moves up by one.
            SelectableObject& item = edit.endsWith("g0") ? static_cast<SelectableObject&>(canvas_lookup::node("g0"))
                                                         : canvas_lookup::port("s0");
            item.set_selected(true);
            app().get_main_window()->findChild<QAction*>("actionDelete")->trigger();
        }
        QVERIFY(editor().is_modified());
        // Compared at once, without the event loop running in between, so a jump that is put right
        // later would still be caught.
        QCOMPARE(scrolled(), places);
        app().get_main_window()->findChild<QAction*>("actionUndo")->trigger();
        // Undo must take back the sequence's change along with the circuit's and return it to its
        // saved state, not add a further edit.
        QVERIFY(!editor().is_modified());
        QCOMPARE(scrolled(), places);
        app().get_main_window()->findChild<QAction*>("actionRedo")->trigger();
        QVERIFY(editor().is_modified());
        QCOMPARE(scrolled(), places);
        // Nor once the views have laid out their new rows and columns.
        QTest::qWait(50);
        QCOMPARE(scrolled(), places);
    }

    void open_and_reload_read_the_file()
    {
        Fixture loaded(circuit, sequence_text);
        // The second file is only written here. It becomes the current one through the Open button
        // and its dialog.
        const QString other = loaded.write("other.tv", "time a ==(dT)=> y\n0 L 10 L\n");
        {
            DialogAnswerer answers;
            answers.type_path(other);
            Fixture::widget<QAbstractButton>("load_button").click();
        }
        QCOMPARE(title(), file_title(other, false));
        QCOMPARE(Fixture::rows(), QStringList{"0:L"});

        // Changes the file behind the editor's back. Reload must read it again from disk; nothing
        // is edited, so no answer is prepared for a save prompt.
        loaded.write("other.tv", "time a ==(dT)=> y\n0 H 10 L\n50 L 10 L\n");
        Fixture::widget<QAbstractButton>("reload_button").click();
        QCOMPARE(Fixture::rows(), (QStringList{"0:H", "50:L"}));
        QVERIFY(!editor().is_modified());
    }

    // Unsaved edits are asked about first, on every window a file can be
    // dropped on; Cancel keeps them.
    void a_dropped_file_asks_about_unsaved_edits_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("answer");
        // Three targets with two answers each make six rows.
        for (const char* target : {"editor", "analyzer", "canvas"}) {
            QTest::addRow("%s, Cancel", target) << target << "Cancel";
            QTest::addRow("%s, No", target) << target << "No";
        }
    }
    void a_dropped_file_asks_about_unsaved_edits()
    {
        QFETCH(QString, target);
        QFETCH(QString, answer);
        Fixture loaded(circuit, sequence_text);
        const QString other = loaded.write("other.tv", "time a ==(dT)=> y\n0 L 10 L\n");
        Fixture::grid().model()->setData(Fixture::grid().model()->index(0, 1), "H");
        DialogAnswerer answers;
        answers.press(answer);
        drop_on(target, QUrl::fromLocalFile(other));
        QCOMPARE(answers.seen().size(), 1);
        const bool loaded_other = answer == "No";
        QCOMPARE(Fixture::rows().size(), loaded_other ? 1 : 3);
        QCOMPARE(editor().is_modified(), !loaded_other);
        // The edit went through the model and the editor was not shown, so it is visible
        // afterwards only if the drop loaded a file. The three rows of the first sequence turn
        // into the one of the other in that case.
        QCOMPARE(!editor().isHidden(), loaded_other);
    }

    void a_file_dropped_on_the_editor_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("a sequence") << "o.tv" << QByteArray("time a ==(dT)=> y\n0 L 10 L\n") << "loaded";
        QTest::newRow("upper-case suffix") << "o.TV" << QByteArray("time a ==(dT)=> y\n0 L 10 L\n") << "ignored";
        QTest::newRow("not local") << "http://example.invalid/o.tv" << QByteArray() << "ignored";
        QTest::newRow("malformed") << "o.tv" << QByteArray("time a ==(dT)=> y\n0 L\n") << "refused";
    }
    void a_file_dropped_on_the_editor()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QString, outcome);
        Fixture loaded(circuit, sequence_text);
        // A colon marks a full address; everything else is a file name, written into the fixture's
        // folder first.
        const QUrl url = file.contains(':') ? QUrl(file) : QUrl::fromLocalFile(loaded.write(file, contents));
        const int rows = Fixture::grid().model()->rowCount();
        DialogAnswerer answers;
        if (outcome == "refused")
            answers.press("OK");
        drop_on("editor", url);
        // Fetched after the drop, because loading may have put another sequence in the place of
        // the first.
        const TestSequence* now = ShownCircuit::document().get_test_sequence();
        if (outcome == "loaded") {
            QCOMPARE(title(), file_title(url.toLocalFile(), false));
            QVERIFY(!editor().isHidden());
        } else if (outcome == "refused") {
            QCOMPARE(answers.seen().front().title, QString("Load Error"));
            QVERIFY(answers.seen().front().text.contains("line 2"));
            // The sequence loaded before stays, shown as it was.
            QCOMPARE(QString::fromStdString(now->file_path()), loaded.path("s.tv"));
            QCOMPARE(Fixture::grid().model()->rowCount(), rows);
        } else {
            QCOMPARE(QString::fromStdString(now->file_path()), loaded.path("s.tv"));
        }
    }

    // The path is the editor's one argument, whatever it holds.
    void edit_starts_the_users_editor_on_the_file_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("from_menu");
        // The last row goes through the menu action and the others through the button, so both
        // ways are covered by one table.
        QTest::newRow("plain") << "s.tv" << false;
        QTest::newRow("blanks") << "my tests/a b.tv" << false;
        QTest::newRow("quotes and a semicolon") << "it's \"x\"; rm.tv" << true;
    }
    void edit_starts_the_users_editor_on_the_file()
    {
        QFETCH(QString, file);
        QFETCH(bool, from_menu);
        Fixture loaded(circuit, sequence_text);
        const QString path = loaded.write(file, sequence_text);
        // Only the sequence's path is changed, without loading the file, as just the path matters
        // for the call.
        Fixture::sequence().set_file_path(path.toStdString());
        StandInEditor stand_in;
        set_preferred_editor("stand-in-editor");
        if (from_menu)
            app().get_main_window()->findChild<QAction*>("actionOpen_Sequence_In_Text_Editor")->trigger();
        else
            Fixture::widget<QAbstractButton>("_edit_in_text_editor").click();
        // The script runs as a process of its own, so its log is awaited. The count of 1 shows
        // that blanks, quotes and the semicolon did not split the path or reach a shell as syntax.
        QTRY_COMPARE(stand_in.log(), "1\n[" + path.toUtf8() + "]\n");
        QVERIFY(app().get_preferences_window()->isHidden());
    }

    // A box says why before the preferences come up.
    void edit_without_a_usable_editor_shows_the_preferences_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("reason");
        QTest::newRow("none set") << "" << "No text editor is set. Choose one as \"Text Editor\" in the preferences.";
        QTest::newRow("not found") << "no-such-editor-here"
                                   << "The text editor 'no-such-editor-here' cannot be found. Choose another as "
                                      "\"Text Editor\" in the preferences.";
        // A long path is quoted by its start, so that the reason stays in sight.
        QTest::newRow("a long path not found")
            << "/" + QString(300, 'e') + "/editor"
            << "The text editor '/" + QString(58, 'e') +
                   "\u2026' cannot be found. Choose another as \"Text Editor\" in the preferences.";
    }
    void edit_without_a_usable_editor_shows_the_preferences()
    {
        QFETCH(QString, program);
        // The long program name has 308 characters. The box quotes the slash and 58 letters, then
        // an ellipsis: 60 characters in all.
        QFETCH(QString, reason);
        Fixture loaded(circuit, sequence_text);
        set_preferred_editor(program);
        DialogAnswerer answers;
        // This code runs while the box is open, the only moment at which the order can be checked:
        // the preferences must still be hidden. It then closes the box by its button, which lets
        // the click below return.
        answers.act([](QWidget& box) {
            QVERIFY(app().get_preferences_window()->isHidden());
            box.findChild<QAbstractButton*>()->click();
        });
        Fixture::widget<QAbstractButton>("_edit_in_text_editor").click();
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen()[0].title, QString("No Text Editor"));
        QCOMPARE(answers.seen()[0].text, reason);
        QVERIFY(!app().get_preferences_window()->isHidden());
    }

    // Inputs, then outputs; a net column as the net; names the circuit
    // lacks are passed over. The hidden analyzer comes up with them.
    void add_to_sa_adds_every_known_signal()
    {
        // The circuit has no port "ghost", so that column is left out. The net column is written
        // %ny in the file and listed as #ny, and the outputs keep the sequence's order, with the
        // net between y and q.
        Fixture loaded(circuit, "time a ghost bus ==(dT)=> y %ny q\n0 L L 0 10 L L 0\n");
        // The analyzer is shared, so signals left from an earlier test are removed first;
        // otherwise the list compared below would hold them too.
        app().get_signal_analyzer()->set_signals({});
        app().get_signal_analyzer()->hide();
        Fixture::widget<QAbstractButton>("add_to_tse_button").click();
        QCOMPARE(app().get_signal_analyzer()->signal_names(),
                 (std::vector<std::string>{"a", "bus", "y", "#ny", "q"}));
        QVERIFY(!app().get_signal_analyzer()->isHidden());
        app().get_signal_analyzer()->hide();
    }

    void help_explains_the_keys()
    {
        DialogAnswerer answers;
        // Queued before the click, which does not return until the box is closed. No circuit is
        // loaded, as the help needs none.
        answers.press("Close");
        Fixture::widget<QAbstractButton>("help_button").click();
        const DialogAnswerer::Seen& help = answers.seen().front();
        QCOMPARE(help.title, QString("About test vectors"));
        QCOMPARE(help.buttons, QStringList{"Close"});
        QCOMPARE(help.icon, QMessageBox::Information);
        QVERIFY(help.width >= 500);
        // A sequence keeps at least one input, as its file must.
        QVERIFY(help.text.startsWith("Test vectors are listed here. One can specify one or more inputs (on the left "
                                     "hand side), and zero or more outputs"));
        QVERIFY(help.text.contains(QString::fromUtf8("some time (\u0394T) after")));
        QVERIFY(help.text.contains("Space: toggle between H and L.\nT: jump to time of test vector.\n\nAlso"));
    }

    // Ctrl+Del removes a vector in the editor and clears the results in the
    // main window; neither where the other applies.
    void ctrl_del_acts_where_the_focus_is()
    {
        Fixture loaded(circuit, sequence_text);
        MainWindow& window = *app().get_main_window();
        window.show();
        // Docked, so that the editor and the canvas share one window and only the focus can decide
        // which of the two Ctrl+Del shortcuts applies.
        editor().setFloating(false);
        editor().show();
        // Shortcuts and keyboard focus need an active window; without it the key presses below
        // might reach neither side.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy clear_results(window.findChild<QAction*>("actionClear_Simulation_Results"), &QAction::triggered);

        // The current cell is in the row at 100, so that vector goes and those at 0 and 200
        // remain. The main window's action must stay silent.
        Fixture::set_current(1, 1);
        Fixture::grid().setFocus();
        QTest::keyClick(&Fixture::grid(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(Fixture::rows(), (QStringList{"0:L", "200:H"}));
        QCOMPARE(clear_results.count(), 0);

        // An end time of 500 stands for the results of a run without running one. Clearing must
        // set it back to 0, and the two vectors must remain.
        keeper().set_end_time(500);
        QGraphicsView* canvas = window.get_scene()->get_view();
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(clear_results.count(), 1);
        QCOMPARE(keeper().get_end_time(), 0);
        QCOMPARE(Fixture::rows().size(), 2);

        // Delete in the grid leaves the canvas selection alone.
        window.findChild<QAction*>("actionSelect_All")->trigger();
        // Everything on the canvas is selected at this point, so a Delete that passed from the
        // grid to the main window would remove the gate g. The key alone removes no vector either.
        Fixture::grid().setFocus();
        QTest::keyClick(&Fixture::grid(), Qt::Key_Delete);
        QVERIFY(ShownCircuit::circuit().find_component("g"));
        QCOMPARE(Fixture::rows().size(), 2);
        window.hide();
    }
};

// Supplies the program's main(). The class is declared in a source file and not in a header, so
// the code moc generates for its slots is included after it.
TAVRION_GUI_APP_TEST_MAIN(TestSequenceEditorTest)
#include "TestSequenceEditorTest.moc"

#include "Circuit/CircuitSpec.h"
#include "Support/DialogAnswerer.h"
#include "Support/DocumentFixture.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ProgramProbe.h"
#include "Support/ShortQuote.h"
#include "TestSequence/TestSequence.h"
#include "document/CoreModel.h"
#include "document/HistoryLocks.h"
#include "document/HistoryPositionRecord.h"
#include "document/SnapshotFiles.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "document/TimeKeeper.h"
#include "canvas/GuiCircuit.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "tools/ComponentBrowser.h"
#include "tools/LogicEditor.h"
#include "tools/NetListWindow.h"
#include "tools/PldInspectionWindow.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace program_probe;

namespace {

GuiApp& app()
{
    return *GuiApp::instance();
}

// Marks the document's sequence, so that a test sees whether it was kept.
void mark_sequence(const std::string& path)
{
    QVERIFY(document().get_test_sequence());
    document().get_test_sequence()->set_file_path(path);
}

// An edit of the document's sequence that its file does not hold.
void edit_sequence()
{
    document().get_test_sequence()->set_description("Edited, not saved");
    app().get_test_sequence_editor()->set_modified(true);
}

QString sequence_path()
{
    TestSequence* sequence = document().get_test_sequence();
    return sequence ? QString::fromStdString(sequence->file_path()) : QStringLiteral("<none>");
}

// The rows the test-sequence editor's grid shows.
int vector_rows()
{
    auto* grid = GuiApp::instance()->get_test_sequence_editor()->findChild<QTableView*>("vector_view");
    return grid ? grid->model()->rowCount() : -1;
}

const QByteArray good_sequence = "time a => q\n0 H L\n10 L H\n";
const QByteArray damaged_sequence = "time a => q\nset x\n";

const QString state_key = QStringLiteral("file_dialog_state");

// The next file dialog starts in the folder, so that a preselected name
// lands there.
void start_dialogs_in(const QString& folder)
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setDirectory(folder);
    QSettings().setValue(state_key, dialog.saveState());
}

// Opens the fixture's file as the Open action does once its dialog has
// answered; the file has no layout yet.
void open_from_menu(const DocumentFixture& files, const QString& name)
{
    QString path = files.path(name);
    DialogAnswerer answers;
    answers.press("OK");
    app().open_circuit(path);
    QCOMPARE(answers.seen().front().title, QString("Layout not found"));
}

QString status_line()
{
    return window().statusBar()->currentMessage();
}

// The top-level rows of the Nets window.
QStringList nets_listed()
{
    QStringList names;
    auto* tree = app().get_net_list_window()->findChild<QTreeWidget*>("_net_tree_widget");
    for (int row = 0; row < tree->topLevelItemCount(); ++row)
        names << tree->topLevelItem(row)->text(0);
    return names;
}

// The component browser's list of the circuit types that the shown circuit
// declares.
QStringList local_types_listed()
{
    ComponentBrowser* browser = app().get_component_browser();
    for (QListWidgetItem* category : browser->findChild<QListWidget*>("_categories_list")->findItems(
             "Local Circuit Types", Qt::MatchExactly))
        category->setSelected(true);
    QStringList names;
    auto* list = browser->findChild<QListWidget*>("_component_list");
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->text();
    return names;
}

void set_mtime(const QString& path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    if (utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        qFatal("cannot set the time of %s", qPrintable(path));
}

// Leaves the work of a session that ended without Quit beside main.ctc:
// one action that added a comment, newer than the file.
void leave_crash_data(const DocumentFixture& files)
{
    CircuitSpec spec(files.file("main.ctc"));
    auto crashed = LaidOutCircuit::create_from_spec(&spec, spec.get_name(), nullptr);
    crashed->push_undo_state("Add circuit comment", false);
    crashed->add_comment("crashed work");
    crashed->write_current_snapshot("-", false);
    HistoryPositionRecord(history_place_for_file(files.path("main.ctc"))).write(1, 0);
    // Its lock went with it, as the system lets go of a process that ends.
    HistoryLocks::release(files.path("main.ctc"));
    set_mtime(files.path("main.ctc"), time(nullptr) - 100);
}

// What the windows show of the document's files.
QStringList files_shown()
{
    QStringList unsaved;
    for (const LaidOutCircuit* circuit : document().get_unsaved_file_circuits())
        unsaved << QString::fromStdString(circuit->get_file_path());
    return {"title " + window().windowTitle(),
            "path line " + child<QLineEdit>("_circuit_path")->text(),
            "status line " + status_line(),
            "unsaved circuits " + unsaved.join(", "),
            QStringLiteral("untitled ") + (document().is_untitled() ? "yes" : "no"),
            QStringLiteral("undo ") + (child("actionUndo")->isEnabled() ? "on" : "off"),
            "sequence " + sequence_path(),
            "sequence editor " + app().get_test_sequence_editor()->windowTitle()};
}

} // namespace

class DocumentActionsTest : public QObject {
    Q_OBJECT

private slots:
    void the_file_dialog_keeps_its_state_only_when_accepted()
    {
        QTemporaryDir folder;
        QSettings().remove(state_key);
        {
            DialogAnswerer answers;
            answers.press("Cancel");
            QVERIFY(app().run_file_dialog("Pick", "Circuit Files (*.ctc)", 0, QString()).isEmpty());
        }
        QVERIFY(!QSettings().contains(state_key));
        {
            DialogAnswerer answers;
            answers.type_path(folder.filePath("first.ctc"));
            QCOMPARE(app().run_file_dialog("Pick", "Circuit Files (*.ctc)", 0, QString()), folder.filePath("first.ctc"));
            QCOMPARE(answers.seen().front().title, QString("Pick"));
        }
        QVERIFY(!QSettings().value(state_key).toByteArray().isEmpty());
        start_dialogs_in(folder.path());
        {
            // The preset's name is offered in the folder the stored state
            // names.
            DialogAnswerer answers;
            answers.press("Save");
            QCOMPARE(app().run_file_dialog("Keep", "Test Sequence Files (*.tv)", 1, "/elsewhere/adder.tv"),
                     folder.filePath("adder.tv"));
        }
        QSettings().setValue(state_key, QByteArray("damaged"));
        {
            DialogAnswerer answers;
            answers.type_path(folder.filePath("third.ctc"));
            QCOMPARE(app().run_file_dialog("Pick", "Circuit Files (*.ctc)", 0, QString()), folder.filePath("third.ctc"));
        }
        QVERIFY(QSettings().value(state_key).toByteArray() != QByteArray("damaged"));
    }

    void a_name_typed_without_suffix_gets_the_one_of_its_files_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("circuit") << "Circuit Files (*.ctc)" << ".ctc";
        QTest::newRow("test sequence") << "Test Sequence Files (*.tv)" << ".tv";
        QTest::newRow("logic program") << "PLD Files (*.pld)" << ".pld";
    }
    void a_name_typed_without_suffix_gets_the_one_of_its_files()
    {
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        QTemporaryDir folder;
        DialogAnswerer answers;
        answers.type_path(folder.filePath("halfadd"));
        QCOMPARE(app().run_file_dialog("Save As", filter, 1, QString()), folder.filePath("halfadd" + suffix));
    }

    void save_as_with_a_bare_name_writes_a_circuit_file_and_its_layout()
    {
        QTemporaryDir folder;
        DialogAnswerer answers;
        answers.type_path(folder.filePath("halfadd"));
        QVERIFY(document().save_as());
        QVERIFY(QFileInfo(folder.filePath("halfadd.ctc")).isFile());
        QVERIFY(QFileInfo(folder.filePath("halfadd.clt")).isFile());
        QVERIFY(!QFileInfo::exists(folder.filePath("halfadd")));
        document().drop_circuit();
        document().new_circuit();
    }

    void open_circuit_asks_about_unsaved_work_first()
    {
        DocumentFixture files;
        edit_circuit();
        LaidOutCircuit* before = document().get_root_circuit();
        mark_sequence("earlier.tv");
        {
            DialogAnswerer answers;
            answers.press("Cancel");
            child("actionOpen_Circuit")->trigger();
            QCOMPARE(answers.seen().front().title, QString("Save circuit changes?"));
        }
        QCOMPARE(document().get_root_circuit(), before);
        QVERIFY(before->has_unsaved_changes());
        {
            DialogAnswerer answers;
            answers.press("No");
            answers.type_path(files.path("main.ctc"));
            answers.press("OK");
            child("actionOpen_Circuit")->trigger();
            QCOMPARE(answers.seen().size(), 3);
            QCOMPARE(answers.seen()[1].title, QString("Open Circuit File"));
            QCOMPARE(answers.seen()[2].title, QString("Layout not found"));
        }
        QCOMPARE(QString::fromStdString(document().get_root_circuit()->get_file_path()), files.path("main.ctc"));
        QVERIFY(!document().is_untitled());
        QVERIFY(document().get_root_circuit()->find_component("u1"));
        // An opened circuit starts with a new example sequence.
        QCOMPARE(sequence_path(), QString());
        QVERIFY(app().is_refresh_enabled());
        QVERIFY(app().get_main_window()->windowTitle().endsWith(files.path("main.ctc")));

        // Saved first, the work comes back with the file.
        edit_circuit();
        {
            DialogAnswerer answers;
            answers.press("Yes");
            answers.type_path(files.path("main.ctc"));
            child("actionOpen_Circuit")->trigger();
            QCOMPARE(answers.seen().size(), 2);
        }
        QVERIFY(DocumentFixture::read(files.path("main.ctc")).contains("note"));
        QVERIFY(!document().get_root_circuit()->has_unsaved_changes());
    }

    void a_circuit_that_fails_to_load_changes_nothing_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("message_part");
        QTest::newRow("named file is missing") << QByteArray() << "missing.ctc";
        QTest::newRow("damaged file") << QByteArray("Unit NoSuchPart x\n") << "broken.ctc";
        // Parts were made and wired before the reader met the fault.
        QTest::newRow("damaged last line") << QByteArray("Pin Input a\nUnit And g\nNet n a g.nothing\n")
                                           << "broken.ctc:3";
        // The box shows a quoted byte that would act on a terminal as its code.
        QTest::newRow("control bytes in a type") << QByteArray("Unit \x1b[2J\x07 x\n")
                                                 << "Component type not found: '\\x1b[2J\\x07'.";
    }

    void a_circuit_that_fails_to_load_changes_nothing()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, message_part);
        DocumentFixture files;
        files.open("main.ctc");
        app().get_main_window()->enter_sub_circuit("s1");
        edit_circuit();
        mark_sequence("kept.tv");
        LaidOutCircuit* root = document().get_root_circuit();
        LaidOutCircuit* shown = document().get_current_circuit();
        const std::size_t drawn = app().get_gui_circuit()->nodes().size();
        const QString title = window().windowTitle();
        // Traces the circuit never stored, over a window of the user's.
        SignalAnalyzer& analyzer = *app().get_signal_analyzer();
        analyzer.set_signals({"a", "y"});
        analyzer.set_view(10, 60);
        const QString file = contents.isEmpty() ? files.path(message_part) : files.write("broken.ctc", contents);
        {
            DialogAnswerer answers;
            answers.press("No");
            answers.type_path(file);
            answers.press("OK");
            child("actionOpen_Circuit")->trigger();
            QCOMPARE(answers.seen().size(), 3);
            QCOMPARE(answers.seen()[2].title, QString("Load Error"));
            QCOMPARE(answers.seen()[2].icon, QMessageBox::Critical);
            QVERIFY2(answers.seen()[2].text.contains(message_part), qPrintable(answers.seen()[2].text));
        }
        QCOMPARE(document().get_root_circuit(), root);
        QCOMPARE(document().get_current_circuit(), shown);
        QVERIFY(!document().is_untitled());
        QCOMPARE(QString::fromStdString(root->get_file_path()), files.path("main.ctc"));
        QCOMPARE(app().get_gui_circuit()->nodes().size(), drawn);
        QCOMPARE(window().windowTitle(), title);
        QCOMPARE(sequence_path(), QString("kept.tv"));
        QVERIFY(app().is_refresh_enabled());
        // Nor the windows that show it: they were not refreshed as after an
        // open.
        QCOMPARE(analyzer.signal_names(), (std::vector<std::string>{"a", "y"}));
        QCOMPARE(analyzer.view_window(), (TimeWindow{10, 60}));

        // The work stays unsaved, and the edit can still be taken back.
        QVERIFY(root->has_unsaved_changes());
        QVERIFY(child("actionUndo")->isEnabled());
        child("actionUndo")->trigger();
        QCOMPARE(document().get_current_circuit()->comment_count(), std::size_t(0));
        QVERIFY(!document().get_root_circuit()->has_unsaved_changes());
    }

    // The file opens as it is, keys and all; the log says once what no
    // part reads, and an undo, which reads the circuit back, repeats none.
    void a_key_no_part_reads_is_warned_of_in_the_log_once()
    {
        DocumentFixture files;
        files.write("warned.ctc", "Pin Input a\nUnit And g(dealy=50)\nNet n a g.a\n");
        files.open("warned.ctc");
        QTextEdit* view = app().get_log_window()->findChild<QTextEdit*>(QStringLiteral("text_widget"));
        const QString warning = QStringLiteral("[g(And) in %1 | WARNING] %1:2: And 'g' has no parameter 'dealy'; "
                                               "its parameters: delay")
                                    .arg(files.path("warned.ctc"));
        QTRY_VERIFY(view->toPlainText().contains(warning));
        QCOMPARE(view->toPlainText().count(warning), 1);
        QCOMPARE(QString::fromStdString(document().get_root_circuit()->find_component("g")->get_parameters_text()),
                 QStringLiteral("(dealy=50,delay=3)"));

        edit_circuit();
        child("actionUndo")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(view->toPlainText().count(warning), 1);
        app().get_log_window()->clear();
        app().get_log_window()->hide();
    }

    // Closed, each dialog of an import hands the keyboard back to the main
    // window, whose keys then act at once.
    void ctrl_s_saves_right_after_an_import()
    {
        DocumentFixture files;
        files.open("main.ctc");
        window().show();
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        {
            DialogAnswerer answers;
            answers.type_path(files.path("lib/alu.ctc"));
            answers.press("OK");
            child("actionAdd_Circuit_From_File")->trigger();
            QCOMPARE(answers.seen().size(), 2);
            QCOMPARE(answers.seen()[1].title, QString("Type Name:"));
        }
        QVERIFY(document().get_root_circuit()->has_unsaved_changes());
        QTRY_COMPARE(QApplication::activeWindow(), &window());
        QTest::keyClick(&window(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!document().get_root_circuit()->has_unsaved_changes());
        const QByteArray saved = DocumentFixture::read(files.path("main.ctc"));
        QVERIFY2(saved.contains("Unit alu u1 c1\n"), saved.constData());
        window().hide();
    }

    // A key that no part reads in a circuit imported from a file: the log
    // says it once, when the file is read, and neither the instance made
    // from it nor an undo and redo of the import says it again. (After the
    // test above, whose import is the scene's first "c1".)
    void a_key_no_part_reads_in_an_imported_file_is_warned_of_once()
    {
        DocumentFixture files;
        files.open("main.ctc");
        files.write("lib/warned.ctc", "Pin Input a\nPin Output y\nUnit And g(dealy=50)\nNet n a g.a g.b\n"
                                      "Net ny g.out y\n");
        QTextEdit* view = app().get_log_window()->findChild<QTextEdit*>(QStringLiteral("text_widget"));
        app().get_log_window()->clear();
        const std::size_t parts = document().get_root_circuit()->get_components().size();
        {
            DialogAnswerer answers;
            answers.type_path(files.path("lib/warned.ctc"));
            answers.press("OK"); // the suggested type name
            app().import_circuit_from_file();
            QCOMPARE(answers.seen().size(), 2);
        }
        QCOMPARE(document().get_root_circuit()->get_components().size(), parts + 1);
        const QString warning = QStringLiteral("lib/warned.ctc:3: And 'g' has no parameter 'dealy'; its parameters: "
                                               "delay");
        QTRY_VERIFY(view->toPlainText().contains(warning));
        QCoreApplication::processEvents();
        QCOMPARE(view->toPlainText().count(warning), 1);

        child("actionUndo")->trigger();
        child("actionRedo")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(view->toPlainText().count(warning), 1);
        app().get_log_window()->clear();
        app().get_log_window()->hide();
    }

    void sequences_open_reload_and_fail_from_the_menu()
    {
        DocumentFixture files;
        files.open("main.ctc");
        const QString good = files.write("good.tv", good_sequence);
        const QString damaged = files.write("damaged.tv", damaged_sequence);
        {
            DialogAnswerer answers;
            answers.type_path(good);
            child("actionOpen_Input_Vectors")->trigger();
            QCOMPARE(answers.seen().front().title, QString("Open Test Sequence File"));
        }
        QCOMPARE(sequence_path(), good);
        QCOMPARE(document().get_test_sequence()->end_time(), 10);
        QVERIFY(child("actionReload_Test_Sequence")->isEnabled());

        // Rewritten on disk, the same sequence takes the file's new contents.
        files.write("good.tv", "time a => q\n0 H L\n25 L H\n");
        TestSequence* loaded = document().get_test_sequence();
        child("actionReload_Test_Sequence")->trigger();
        QCOMPARE(document().get_test_sequence(), loaded);
        QCOMPARE(loaded->end_time(), 25);

        // A damaged file on reload keeps the sequence the document had, with
        // its edits still unsaved. The box names the file around the
        // reader's text, which names only the line, as the console prints it.
        files.write("good.tv", "time a => q\n0 P L\n");
        edit_sequence();
        {
            DialogAnswerer answers;
            answers.press("No");
            answers.press("OK");
            child("actionReload_Test_Sequence")->trigger();
            QCOMPARE(answers.seen()[1].title, QString("Reload Error"));
            QCOMPARE(answers.seen()[1].text, "The test sequence file '" + good +
                                                 "' cannot be read:\nError on line 2: Illegal character in "
                                                 "vector: 'p'.");
        }
        QCOMPARE(document().get_test_sequence(), loaded);
        QCOMPARE(loaded->end_time(), 25);
        QVERIFY(app().get_test_sequence_editor()->is_modified());
        app().get_test_sequence_editor()->set_modified(false);

        // A damaged file on open keeps the sequence the document had, shown
        // in the editor as before.
        const int rows = vector_rows();
        {
            DialogAnswerer answers;
            answers.type_path(damaged);
            answers.press("OK");
            child("actionOpen_Input_Vectors")->trigger();
            QCOMPARE(answers.seen()[1].title, QString("Load Error"));
            // The reader's text names the file already.
            QCOMPARE(answers.seen()[1].text, "Syntax error on line 2 in test file '" + damaged + "': 'set x'");
        }
        QCOMPARE(document().get_test_sequence(), loaded);
        QCOMPARE(loaded->end_time(), 25);
        QCOMPARE(vector_rows(), rows);
        // A long path, which the reader quotes by its end, is named once.
        const QString long_named = files.write(QString(120, 'd') + ".tv", damaged_sequence);
        {
            DialogAnswerer answers;
            answers.type_path(long_named);
            answers.press("OK");
            child("actionOpen_Input_Vectors")->trigger();
            const std::string text = answers.seen()[1].text.toStdString();
            QCOMPARE(QString::fromStdString(
                         short_quote_fault(text, "': 'set x'", long_named.toStdString(), KeptEnd::end)),
                     QString());
            QVERIFY2(text.rfind("Syntax error on line 2 in test file '", 0) == 0, text.c_str());
        }

        // Without a sequence file, reload opens one.
        files.write("good.tv", good_sequence);
        child("actionNew_Test_Sequence")->trigger();
        {
            DialogAnswerer answers;
            answers.type_path(good);
            child("actionReload_Test_Sequence")->trigger();
            QCOMPARE(answers.seen().front().title, QString("Open Test Sequence File"));
        }
        QCOMPARE(sequence_path(), good);

        child("actionNew_Test_Sequence")->trigger();
        QCOMPARE(sequence_path(), QString());
        QCOMPARE(document().get_test_sequence()->end_time(), 0);
    }

    // A sequence takes the place of the one shown only once it was read
    // whole: a file that fails to read again leaves every window as it
    // was, the last run's results with them.
    void a_failed_sequence_reload_changes_no_window()
    {
        DocumentFixture files;
        files.open("main.ctc");
        const QString file = files.write("run.tv", "time a => y\n0 L L\n100 H H\n");
        app().load_test_sequence(file);
        // A trace that the circuit keeps for no sequence.
        app().add_port_trace(document().get_root_circuit()->find_port("a"));
        SimulationControl* panel = app().get_simulation_control();
        QSignalSpy finished(panel, &SimulationControl::simulation_finished);
        panel->start_simulation(false);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        auto* progress = panel->findChild<QProgressBar*>("progress_bar");
        auto* grid = app().get_test_sequence_editor()->findChild<QTableView*>("vector_view");
        const QModelIndex cell = grid->model()->index(1, 1);
        grid->setCurrentIndex(cell);
        const int progress_shown = progress->value();
        QVERIFY(progress_shown > 0);
        const std::vector<std::string> traces = app().get_signal_analyzer()->signal_names();
        QCOMPARE(traces.size(), std::size_t(1));
        const int end = document().get_time_keeper().get_end_time();

        files.write("run.tv", damaged_sequence);
        {
            DialogAnswerer answers;
            answers.press("OK");
            child("actionReload_Test_Sequence")->trigger();
            QCOMPARE(answers.seen().front().title, QString("Reload Error"));
        }
        QCOMPARE(progress->value(), progress_shown);
        QVERIFY(app().get_signal_analyzer()->signal_names() == traces);
        QCOMPARE(grid->currentIndex(), cell);
        QCOMPARE(document().get_time_keeper().get_end_time(), end);
        QCOMPARE(document().get_test_sequence()->end_time(), 100);
    }

    void sequences_save_beside_the_circuit_and_report_write_errors()
    {
        DocumentFixture files;
        files.open("main.ctc");
        child("actionNew_Test_Sequence")->trigger();
        start_dialogs_in(files.path(""));
        {
            // A sequence without a file is saved as; the circuit's name is
            // offered with ".tv".
            DialogAnswerer answers;
            answers.press("Save");
            child("actionSave_Test_Sequence")->trigger();
            QCOMPARE(answers.seen().front().title, QString("Save Test Sequence File As..."));
        }
        QCOMPARE(sequence_path(), files.path("main.tv"));
        QVERIFY(DocumentFixture::read(files.path("main.tv")).contains("<example>"));
        QVERIFY(child("actionOpen_Sequence_In_Text_Editor")->isEnabled());

        // What was saved reads back as the same sequence.
        child("actionNew_Test_Sequence")->trigger();
        {
            DialogAnswerer answers;
            answers.type_path(files.path("main.tv"));
            child("actionOpen_Input_Vectors")->trigger();
        }
        QCOMPARE(sequence_path(), files.path("main.tv"));
        QCOMPARE(document().get_test_sequence()->header()->inputs().size(), size_t(1));
        QCOMPARE(document().get_test_sequence()->vector_count(), 1);

        const QString unwritable = files.path("no/such/folder/out.tv");
        mark_sequence(unwritable.toStdString());
        {
            DialogAnswerer answers;
            answers.press("OK");
            child("actionSave_Test_Sequence")->trigger();
            QCOMPARE(answers.seen().front().title, QString("Save Error"));
            QCOMPARE(answers.seen().front().icon, QMessageBox::Critical);
            QVERIFY2(answers.seen().front().text.contains(unwritable), qPrintable(answers.seen().front().text));
        }
        QVERIFY(!QFileInfo::exists(unwritable));
    }

    // New replaces the document as Open does: no window keeps showing the
    // circuit that went.
    void every_window_follows_new_as_it_follows_open()
    {
        DocumentFixture files;
        files.open("main.ctc");
        files.save_all();
        QString path = files.path("main.ctc");
        app().open_circuit(path);
        const QStringList nets = nets_listed();
        const QStringList types = local_types_listed();
        QVERIFY2(nets.contains("n_mid"), qPrintable(nets.join(", ")));
        QCOMPARE(types, (QStringList{"Stage", "alu"}));
        QCOMPARE(status_line(), "Layout: " + files.path("main.clt"));

        child("actionNew_Circuit")->trigger();
        QCOMPARE(nets_listed(), QStringList());
        QCOMPARE(local_types_listed(), QStringList());
        QCOMPARE(status_line(), QString());
        QVERIFY(window().windowTitle().endsWith("Unnamed.ctc"));

        app().open_circuit(path);
        QCOMPARE(nets_listed(), nets);
        QCOMPARE(local_types_listed(), types);
        QCOMPARE(status_line(), "Layout: " + files.path("main.clt"));
    }

    // Title, path line, status line and unsaved marks name the files the
    // document had before a Save As that could not write its files.
    void a_failed_save_as_changes_nothing_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("box");
        // No one can write below a file, not even root, who writes into
        // any folder: "main.ctc/" stands for a folder that cannot be
        // written. "out/new.clt" is a folder where the layout file would go.
        const QString circuit = "actionSave_Circuit_As";
        const QString sequence = "actionSave_Test_Sequence_As";
        QTest::newRow("circuit") << "saved" << circuit << "main.ctc/new.ctc" << "Save Error";
        QTest::newRow("circuit after a recovery") << "recovered" << circuit << "main.ctc/new.ctc" << "Save Error";
        QTest::newRow("untitled circuit") << "untitled" << circuit << "main.ctc/new.ctc" << "Save Error";
        QTest::newRow("untitled circuit whose layout cannot be written")
            << "untitled" << circuit << "out/new.ctc" << "File Write Failure";
        QTest::newRow("circuit whose layout cannot be written")
            << "saved" << circuit << "out/new.ctc" << "File Write Failure";
        QTest::newRow("sequence") << "saved" << sequence << "main.ctc/new.tv" << "Save Error";
        QTest::newRow("sequence after a recovery") << "recovered" << sequence << "main.ctc/new.tv" << "Save Error";
    }
    void a_failed_save_as_changes_nothing()
    {
        QFETCH(QString, before);
        QFETCH(QString, action);
        QFETCH(QString, target);
        QFETCH(QString, box);
        DocumentFixture files;
        files.open("main.ctc");
        files.save_all();
        QVERIFY(QDir().mkpath(files.path("out/new.clt")));
        QString path = files.path("main.ctc");
        if (before == "recovered") {
            leave_crash_data(files);
            DialogAnswerer answers;
            answers.press("Recover Changes");
            app().open_circuit(path);
            QCOMPARE(document().get_root_circuit()->comment_count(), std::size_t(1));
        } else if (before == "untitled") {
            child("actionNew_Circuit")->trigger();
            edit_circuit();
        } else {
            app().open_circuit(path);
            edit_circuit();
            child("actionSave_Circuit")->trigger();
        }
        app().load_test_sequence(files.write("good.tv", good_sequence));
        edit_sequence();
        // The drawing of a recovered circuit came from a hidden file of the
        // old session; its layout file is the one beside it.
        QVERIFY2(!status_line().contains(".temp."), qPrintable(status_line()));
        const QStringList shown = files_shown();
        const QString layout_file = document().get_root_circuit()->get_layout_file_path();
        {
            DialogAnswerer answers;
            answers.type_path(files.path(target));
            answers.press("OK");
            child(qPrintable(action))->trigger();
            QCOMPARE(answers.seen().size(), 2);
            QCOMPARE(answers.seen()[1].title, box);
        }
        QVERIFY(!QFileInfo::exists(files.path(target)));
        QCOMPARE(files_shown(), shown);
        // Also where the status line is written anew, as a level left: a
        // circuit keeps its own layout file, an untitled one has none.
        if (!document().is_untitled()) {
            app().enter_sub_circuit("s1");
            QVERIFY(app().leave_sub_circuit());
            QCOMPARE(files_shown(), shown);
        }
        QCOMPARE(document().get_root_circuit()->get_layout_file_path(), layout_file);
        QVERIFY(!document().is_untitled() || layout_file.isEmpty());
        QVERIFY(app().get_test_sequence_editor()->is_modified());
        app().get_test_sequence_editor()->set_modified(false);
        if (document().is_untitled())
            return;
        // Saved where it is, the circuit names its layout, the circuits it
        // imports and its sequences' traces from its own folder again.
        child("actionSave_Circuit")->trigger();
        const QByteArray saved = DocumentFixture::read(path);
        QVERIFY2(saved.contains("MetaData Layout \"main.clt\"\n") && saved.contains("Circuit alu \"lib/alu.ctc\"\n")
                     && saved.contains("good.tv:") && !saved.contains("../"),
                 saved.constData());
    }

    // Over a file already there: when the layout file fails, it keeps the
    // bytes it had.
    void a_failed_save_as_keeps_the_file_it_would_replace()
    {
        DocumentFixture files;
        files.open("main.ctc");
        QVERIFY(QDir().mkpath(files.path("out/new.clt")));
        const QByteArray theirs = "# another design\nPin Input a\n";
        files.write("out/new.ctc", theirs);
        DialogAnswerer answers;
        answers.type_path(files.path("out/new.ctc"));
        answers.press("Yes");
        answers.press("OK");
        child("actionSave_Circuit_As")->trigger();
        QCOMPARE(answers.seen().last().title, QString("File Write Failure"));
        QCOMPARE(DocumentFixture::read(files.path("out/new.ctc")), theirs);
        QCOMPARE(document().get_root_circuit()->get_file_path(), files.file("main.ctc"));
    }

    void a_file_the_user_may_not_write_is_not_replaced_data()
    {
        QTest::addColumn<QString>("read_only");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("box");
        QTest::newRow("circuit") << "main.ctc" << "actionSave_Circuit" << "Save Error";
        QTest::newRow("layout") << "main.clt" << "actionSave_Circuit" << "File Write Failure";
        QTest::newRow("sequence") << "good.tv" << "actionSave_Test_Sequence" << "Save Error";
    }
    // The rename that replaces a file needs only its folder's permission: a
    // file marked read-only in a folder the user may write is refused in a
    // box, nothing of the save is written, and the unsaved marks stay.
    void a_file_the_user_may_not_write_is_not_replaced()
    {
        QFETCH(QString, read_only);
        QFETCH(QString, action);
        QFETCH(QString, box);
        DocumentFixture files;
        files.open("main.ctc");
        files.save_all();
        QString path = files.path("main.ctc");
        app().open_circuit(path);
        app().load_test_sequence(files.write("good.tv", good_sequence));
        edit_circuit();
        edit_sequence();
        QFile locked(files.path(read_only));
        QVERIFY(locked.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        std::map<QString, QByteArray> on_disk;
        for (const char* name : {"main.ctc", "main.clt", "good.tv"})
            on_disk[name] = DocumentFixture::read(files.path(name));
        const QStringList shown = files_shown();
        {
            DialogAnswerer answers;
            answers.press("OK");
            child(qPrintable(action))->trigger();
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen().front().title, box);
            const QString told = answers.seen().front().text;
            QVERIFY2(told.contains("'" + files.path(read_only) + "' is read-only."), qPrintable(told));
        }
        for (const auto& [name, bytes] : on_disk)
            QVERIFY2(DocumentFixture::read(files.path(name)) == bytes, qPrintable(name));
        QCOMPARE(files_shown(), shown);
        QVERIFY(document().get_root_circuit()->has_unsaved_changes());
        QVERIFY(app().get_test_sequence_editor()->is_modified());
        QCOMPARE(locked.permissions() & QFile::WriteOwner, QFile::Permissions());

        // Writable again, the same save goes through.
        QVERIFY(locked.setPermissions(locked.permissions() | QFile::WriteOwner));
        child(qPrintable(action))->trigger();
        QVERIFY(action == "actionSave_Test_Sequence" ? !app().get_test_sequence_editor()->is_modified()
                                                     : !document().get_root_circuit()->has_unsaved_changes());
        app().get_test_sequence_editor()->set_modified(false);
    }

    // A save under the circuit's own name whose layout file fails leaves the
    // circuit file as it was too: the two files on disk still belong together.
    void a_failed_save_keeps_the_circuit_file_it_had()
    {
        DocumentFixture files;
        files.open("main.ctc");
        files.save_all();
        const QByteArray saved = DocumentFixture::read(files.path("main.ctc"));
        QVERIFY(QFile::remove(files.path("main.clt")));
        QVERIFY(QDir().mkpath(files.path("main.clt")));
        edit_circuit();
        DialogAnswerer answers;
        answers.press("OK");
        child("actionSave_Circuit")->trigger();
        QCOMPARE(answers.seen().last().title, QString("File Write Failure"));
        QCOMPARE(DocumentFixture::read(files.path("main.ctc")), saved);
        QVERIFY(document().get_root_circuit()->has_unsaved_changes());
    }

    // The design's folder holds links to the user's files in "store": a save
    // writes the files they name and keeps the links. A link that leads to
    // no file, round in a loop, or into a folder no one may write is refused
    // in a box that says so, and every file, link and unsaved mark stays.
    void saves_go_through_links_to_the_files_they_name_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("points_to");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("told");
        const QString circuit = "actionSave_Circuit";
        const QString sequence = "actionSave_Test_Sequence";
        const QString nothing = "', which does not exist.";
        const QString loop = "' is a link that leads round in a loop.";
        QTest::newRow("circuit and layout") << "" << "" << circuit << "" << "";
        QTest::newRow("sequence") << "" << "" << sequence << "" << "";
        QTest::newRow("circuit to nothing") << "main.ctc" << "store/gone.ctc" << circuit << "Save Error" << nothing;
        QTest::newRow("layout to nothing") << "main.clt" << "store/gone.clt" << circuit << "File Write Failure"
                                           << nothing;
        QTest::newRow("sequence to nothing") << "good.tv" << "gone.tv" << sequence << "Save Error" << nothing;
        QTest::newRow("layout round a loop") << "main.clt" << "main.clt" << circuit << "File Write Failure" << loop;
        QTest::newRow("sequence round a loop") << "good.tv" << "good.tv" << sequence << "Save Error" << loop;
        QTest::newRow("layout into a folder no one may write")
            << "main.clt" << "/proc/self/comm" << circuit << "File Write Failure"
            << "' (a link to '/proc/self/comm') cannot be created.";
    }
    void saves_go_through_links_to_the_files_they_name()
    {
        QFETCH(QString, link);
        QFETCH(QString, points_to);
        QFETCH(QString, action);
        QFETCH(QString, box);
        QFETCH(QString, told);
        if (points_to.startsWith("/proc/") && access("/proc/self", W_OK) == 0)
            QSKIP("no folder that this user cannot write");
        DocumentFixture files;
        files.open("main.ctc");
        files.save_all();
        files.write("good.tv", good_sequence);
        QVERIFY(QDir().mkpath(files.path("store")));
        const QStringList names = {"main.ctc", "main.clt", "good.tv"};
        for (const QString& name : names) {
            QVERIFY(QFile::rename(files.path(name), files.path("store/" + name)));
            QCOMPARE(symlink(qPrintable("store/" + name), qPrintable(files.path(name))), 0);
            // Older than the save, so that a file put back with a new time shows.
            set_mtime(files.path("store/" + name), time(nullptr) - 100);
        }
        QString path = files.path("main.ctc");
        app().open_circuit(path);
        app().load_test_sequence(files.path("good.tv"));
        edit_circuit();
        edit_sequence();
        if (!link.isEmpty()) {
            QVERIFY(QFile::remove(files.path(link)));
            QCOMPARE(symlink(qPrintable(points_to), qPrintable(files.path(link))), 0);
        }
        // Every entry of both folders: where a link points, or a file's bytes and time.
        const auto on_disk = [&files] {
            QStringList entries;
            for (const QString& folder : {QString(""), QString("store")})
                for (const QFileInfo& entry :
                     QDir(files.path(folder)).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                    entries << folder + "/" + entry.fileName() + " "
                                   + (entry.isSymLink() ? "-> " + QFile::symLinkTarget(entry.filePath())
                                      : entry.isFile()
                                          ? QString::fromUtf8(DocumentFixture::read(entry.filePath())) + " at "
                                                + QString::number(entry.lastModified().toMSecsSinceEpoch())
                                          : QString("folder"));
            return entries.join('\n');
        };
        const QString before = on_disk();
        {
            DialogAnswerer answers;
            if (!box.isEmpty())
                answers.press("OK");
            child(qPrintable(action))->trigger();
            QCOMPARE(answers.seen().size(), box.isEmpty() ? 0 : 1);
            if (!box.isEmpty()) {
                QCOMPARE(answers.seen().front().title, box);
                const QString text = answers.seen().front().text;
                QVERIFY2(text.contains("'" + files.path(link) + "'") && text.contains(told), qPrintable(text));
            }
        }
        const bool circuit_saved = box.isEmpty() && action == "actionSave_Circuit";
        const bool sequence_saved = box.isEmpty() && action == "actionSave_Test_Sequence";
        QCOMPARE(document().get_root_circuit()->has_unsaved_changes(), !circuit_saved);
        QCOMPARE(app().get_test_sequence_editor()->is_modified(), !sequence_saved);
        app().get_test_sequence_editor()->set_modified(false);
        if (!box.isEmpty()) {
            QCOMPARE(on_disk(), before);
            return;
        }
        for (const QString& name : names)
            QCOMPARE(QFile::symLinkTarget(files.path(name)), files.path("store/" + name));
        QCOMPARE(QDir(files.path("store")).entryList(QDir::Files, QDir::Name),
                 (QStringList{"good.tv", "main.clt", "main.ctc"}));
        for (const QString& folder : {QString(""), QString("store")})
            QCOMPARE(QDir(files.path(folder)).entryList({"*.tmp.*"}, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(DocumentFixture::read(files.path("store/good.tv")).contains("Edited, not saved"), sequence_saved);
        // The files read back through the links as a new program reads them.
        CoreModel fresh;
        QCOMPARE(fresh.load_circuit_file(files.file("main.ctc"))->comment_count(), std::size_t(circuit_saved ? 1 : 0));
    }

    void only_circuits_of_the_design_are_entered()
    {
        DocumentFixture files;
        files.write("main.ctc", DocumentFixture::main_text + "Unit 74LS154 d\n");
        // The canvas keys act at once after an open and after each level
        // change, whatever had the focus before.
        QWidget* view = child<QWidget>("circuit_view");
        child<QWidget>("_circuit_path")->setFocus();
        open_from_menu(files, "main.ctc");
        QCOMPARE(window().focusWidget(), view);
        LaidOutCircuit* root = document().get_root_circuit();
        for (const char* name : {"g", "d", "nothing"}) {
            app().get_main_window()->enter_sub_circuit(name);
            QCOMPARE(document().get_current_circuit(), root);
        }
        child<QWidget>("_circuit_path")->setFocus();
        app().get_main_window()->enter_sub_circuit("s1");
        QCOMPARE(document().get_current_circuit(), &files.sub(*root, "s1"));
        QCOMPARE(window().focusWidget(), view);
        QVERIFY(child("actionLeave_Sub_Circuit")->isEnabled());
        QVERIFY(app().is_refresh_enabled());
        auto* up = child<QPushButton>("_circuit_move_up");
        up->setFocus();
        up->click();
        QCOMPARE(document().get_current_circuit(), root);
        QCOMPARE(window().focusWidget(), view);
        QVERIFY(!child("actionLeave_Sub_Circuit")->isEnabled());
    }

    // The signal analyzer gives back the lists it was given, so a save keeps
    // what the file holds for the circuit and for each sequence; a new
    // circuit keeps none of the old one's.
    void the_analyzer_lists_of_a_file_survive_open_and_save()
    {
        DocumentFixture files;
        const QByteArray lists = ":a,#ni,;good.tv:y,;";
        files.write("main.ctc", "MetaData SignalAnalyzerPorts \"" + lists + "\"\n" + DocumentFixture::main_text);
        files.write("good.tv", good_sequence);
        open_from_menu(files, "main.ctc");
        app().load_test_sequence(files.path("good.tv"));
        child("actionSave_Circuit")->trigger();
        files.open("main.ctc");
        QCOMPARE(QByteArray::fromStdString(document().get_root_circuit()->get_metadata("SignalAnalyzerPorts")), lists);

        child("actionNew_Circuit")->trigger();
        {
            DialogAnswerer answers;
            answers.type_path(files.path("fresh.ctc"));
            child("actionSave_Circuit")->trigger();
        }
        files.open("fresh.ctc");
        QVERIFY(document().get_root_circuit()->get_signal_analyzer_ports("").empty());
    }

    void leaving_a_changed_external_circuit_asks_to_save_it()
    {
        DocumentFixture files;
        files.open("main.ctc");
        LaidOutCircuit* root = document().get_root_circuit();
        LaidOutCircuit& alu = files.sub(*root, "u1");
        app().get_main_window()->enter_sub_circuit("u1");
        QCOMPARE(document().get_current_circuit(), &alu);
        edit_circuit();
        {
            DialogAnswerer answers;
            answers.press("Cancel");
            child("actionLeave_Sub_Circuit")->trigger();
            const DialogAnswerer::Seen& seen = answers.seen().front();
            QCOMPARE(seen.title, QString("Save external circuit?"));
            QCOMPARE(seen.text,
                     QString("This circuit is defined in an external file. Do you want to save the changes to it?"));
            QCOMPARE(seen.buttons.size(), 3);
            QVERIFY(seen.parentless);
        }
        QCOMPARE(document().get_current_circuit(), &alu);
        {
            DialogAnswerer answers;
            answers.press("Keep, but don't save");
            child("actionLeave_Sub_Circuit")->trigger();
        }
        QCOMPARE(document().get_current_circuit(), root);
        QCOMPARE(DocumentFixture::read(files.path("lib/alu.ctc")), DocumentFixture::alu_text);
        QVERIFY(alu.has_unsaved_changes());

        app().get_main_window()->enter_sub_circuit("u1");
        {
            DialogAnswerer answers;
            answers.press("Save");
            child("actionLeave_Sub_Circuit")->trigger();
        }
        QCOMPARE(document().get_current_circuit(), root);
        QVERIFY(!alu.has_unsaved_changes());
        QVERIFY(DocumentFixture::read(files.path("lib/alu.ctc")).contains("note"));
    }

    void automatic_reload_follows_the_file_on_disk()
    {
        DocumentFixture files;
        files.open("main.ctc");
        const QString file = files.write("watched.tv", good_sequence);
        {
            DialogAnswerer answers;
            answers.type_path(file);
            child("actionOpen_Input_Vectors")->trigger();
        }
        auto end_time = [] { return document().get_test_sequence()->end_time(); };
        auto sequence_at = [](int end) { return QByteArray("time a => q\n0 H L\n") + QByteArray::number(end) + " L H\n"; };

        // Off: a change on disk is left alone.
        files.write("watched.tv", sequence_at(20));
        QTest::qWait(400);
        QCOMPARE(end_time(), 10);

        child("actionAutomatic_Reload")->setChecked(true);
        QVERIFY(app().is_automatic_reload());
        files.write("watched.tv", sequence_at(25));
        QTRY_COMPARE(end_time(), 25);

        // An editor that saves by rename replaces the watched file.
        const QString fresh = files.write("fresh.tmp", sequence_at(40));
        QCOMPARE(std::rename(fresh.toLocal8Bit().constData(), file.toLocal8Bit().constData()), 0);
        QTRY_COMPARE(end_time(), 40);
        files.write("watched.tv", sequence_at(55));
        QTRY_COMPARE(end_time(), 55);

        // A file that disappears is not read until it is back.
        QVERIFY(QFile::remove(file));
        QTest::qWait(400);
        QCOMPARE(end_time(), 55);
        files.write("watched.tv", sequence_at(60));
        QTRY_COMPARE(end_time(), 60);

        child("actionAutomatic_Reload")->setChecked(false);
        files.write("watched.tv", sequence_at(70));
        QTest::qWait(400);
        QCOMPARE(end_time(), 60);
    }

    void importing_into_an_untitled_circuit_asks_to_save_it_first()
    {
        child("actionNew_Circuit")->trigger();
        QVERIFY(document().is_untitled());
        {
            DialogAnswerer answers;
            answers.press("Close");
            app().import_circuit_from_file();
            const DialogAnswerer::Seen& seen = answers.seen().front();
            QCOMPARE(seen.title, QString("You have to save the file first."));
            QVERIFY(seen.text.endsWith("Please save this file first."));
            QCOMPARE(seen.buttons, QStringList{"Close"});
            QVERIFY(seen.width >= 500);
        }
        QVERIFY(document().get_root_circuit()->get_components().empty());
        QVERIFY(!document().is_edit_in_progress());

        DocumentFixture files;
        files.open("main.ctc");
        QCOMPARE(app().require_saved_circuit_path(), files.path("main.ctc"));
    }

    void each_component_has_one_editor_window()
    {
        DocumentFixture files;
        files.open("main.ctc");
        Component* gate = document().get_root_circuit()->find_component("g");
        Component* other = document().get_root_circuit()->find_component("u1");
        QPointer<LogicEditor> editor = app().open_logic_editor(gate, nullptr, false);
        QVERIFY(editor && editor->isVisible() && editor->isFloating());
        editor->hide();
        QCOMPARE(app().open_logic_editor(gate, nullptr, true), editor.data());
        QVERIFY(editor->isVisible());
        QVERIFY(app().open_logic_editor(other, nullptr, false) != editor.data());

        // Closed from its own handler, the window outlives the call.
        app().close_logic_editor(gate);
        QVERIFY(editor);
        QVERIFY(!editor->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!editor);
        QPointer<LogicEditor> again = app().open_logic_editor(gate, nullptr, false);
        QVERIFY(again);
        app().close_logic_editor(gate);
        app().close_logic_editor(gate);
        app().close_logic_editor(other);

        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto docks = [] { return app().get_main_window()->findChildren<QDockWidget*>().size(); };
        const int before = docks();
        app().open_pld_inspection(gate, nullptr);
        app().open_pld_inspection(gate, nullptr);
        QCOMPARE(docks(), before + 1);
        app().close_pld_inspection(gate);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(docks(), before);
    }

    void a_window_follows_its_device_and_closes_with_the_document()
    {
        DocumentFixture files;
        files.open("main.ctc");
        Component* gate = document().get_root_circuit()->find_component("g");
        Component* other = document().get_root_circuit()->find_component("u1");
        QPointer<LogicEditor> editor = app().open_logic_editor(gate, nullptr, false);
        // An undo put a new object under the editor's path; the old address
        // may be reused by a part the editor is not for.
        app().move_logic_editor(editor, other);
        QCOMPARE(app().open_logic_editor(other, nullptr, false), editor.data());
        QPointer<LogicEditor> second = app().open_logic_editor(gate, nullptr, false);
        QVERIFY(second != editor);
        // One that found no device is found at no address.
        QPointer<PldInspectionWindow> inspection = app().open_pld_inspection(gate, nullptr);
        app().move_pld_inspection(inspection, nullptr);
        QPointer<PldInspectionWindow> fresh = app().open_pld_inspection(gate, nullptr);
        QVERIFY(fresh != inspection);

        // The same names in another document belong to other parts.
        files.open("main.ctc");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QObject* window : std::initializer_list<const QObject*>{editor, second, inspection, fresh})
            QVERIFY(!window);
    }

    void clearing_results_starts_the_time_again()
    {
        DocumentFixture files;
        files.open("main.ctc");
        TimeKeeper& keeper = document().get_time_keeper();
        keeper.set_end_time(80);
        child("actionClear_Simulation_Results")->trigger();
        QCOMPARE(keeper.get_end_time(), 0);
    }
};

TAVRION_GUI_APP_TEST_MAIN(DocumentActionsTest)
#include "DocumentActionsTest.moc"

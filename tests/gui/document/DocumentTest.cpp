/*
 * Runs the application's document through opening, saving, undo, test sequences and damaged input,
 * working on real files in a fixture folder. A test first builds a DocumentFixture, then writes or
 * opens circuit files through it and mostly works on the CoreModel that the static
 * DocumentFixture::document() hands out. Where a dialog is expected, a DialogAnswerer gets its
 * answers before the call that raises the dialog, because that call does not return until the
 * dialog is closed. Results are read back from the model, from the files on disk, from the canvas
 * or log window, and from the record of dialogs seen.
 */
#include "Circuit/CircuitSpec.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "Support/DialogAnswerer.h"
#include "Support/ErrorOf.h"
#include "Support/DocumentFixture.h"
#include "Support/GuiAppTestMain.h"
#include "Support/PlainRun.h"
#include "TestSequence/TestSequence.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/LogWindow.h"
#include "document/UndoScope.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextEdit>
#include <QtTest>

namespace {

// Hidden files are listed too, so a leftover undo snapshot such as .temp.1.main.ctc shows up in an
// exact comparison. Subfolders are left out, and sorting by name lets callers compare with a
// literal list.
QStringList file_names(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}

// Qt Test runs the private slots as tests, in the order they are declared. A slot whose name ends
// in _data fills the table of rows for the slot of the same name, which then runs once per row.
class DocumentTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test function. From then on, a lookup of
    // XDG_DATA_HOME in this process gives the temporary folder instead of the user's own data
    // folder.
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(_data_home.path()));
    }

    void a_saved_circuit_opens_again_with_its_layout()
    {
        DocumentFixture files;
        files.open("main.ctc");
        CoreModel& document = DocumentFixture::document();
        QVERIFY(!document.is_untitled());
        QCOMPARE(QString::fromStdString(document.get_root_circuit()->get_file_path()), files.path("main.ctc"));

        QVERIFY(document.save());
        // The layout goes to a second file beside the circuit, with the same base name: main.ctc
        // gives main.clt.
        QVERIFY(QFileInfo::exists(files.path("main.clt")));
        QCOMPARE(document.get_root_circuit()->get_layout_file_path(), files.path("main.clt"));
        QVERIFY(DocumentFixture::read(files.path("main.ctc")).contains("lib/alu.ctc"));

        // No answer is queued, because opening a circuit that has just been saved is expected to
        // ask nothing.
        DialogAnswerer no_dialog;
        document.open_file(files.path("main.ctc"));
        LaidOutCircuit* root = document.get_root_circuit();
        // The circuit file stores only the bare layout name. The full path comes from joining it
        // with the circuit's own folder, so the pair can be moved together.
        QCOMPARE(root->get_metadata("Layout"), std::string("main.clt"));
        QCOMPARE(root->get_layout_file_path(), files.path("main.clt"));
        QCOMPARE(root->component_count(), std::size_t(3));
        QVERIFY(document.get_unsaved_file_circuits().empty());
        // The root itself is on show, so nothing follows the separator.
        QCOMPARE(document.get_circuit_path_text(), std::string("main.ctc  ::  "));
    }

    // A failed open has to leave the very same objects in place, not equal copies. The root and
    // the shown sub-circuit are therefore remembered as pointers before the failure and compared
    // afterwards.
    void a_file_that_cannot_be_read_leaves_the_document_as_it_was()
    {
        DocumentFixture files;
        files.open("main.ctc");
        CoreModel& document = DocumentFixture::document();
        document.enter_sub_circuit("u1");
        LaidOutCircuit* root = document.get_root_circuit();
        LaidOutCircuit* shown = document.get_current_circuit();
        {
            // The braces end the undo scope before the document is used again, so the edit is a
            // finished undo step by the time the failing open runs.
            UndoScope scope(document, "Add comment");
            QVERIFY(!scope.is_refused());
            shown->add_comment("kept");
        }
        // The first line is valid and the second names an unknown unit type, so the error has to
        // point at bad.ctc:2.
        files.write("bad.ctc", "Pin Input a\nUnit NoSuchType x\n");

        const QString message = error_of([&] { document.open_file(files.path("bad.ctc")); });
        QVERIFY2(message.contains("bad.ctc:2"), qPrintable(message));
        QCOMPARE(document.get_root_circuit(), root);
        QCOMPARE(document.get_current_circuit(), shown);
        QCOMPARE(QString::fromStdString(root->get_file_path()), files.path("main.ctc"));
        // A file that does not exist must fail with an error as well, and again without touching
        // the root.
        QVERIFY(error_of([&] { document.open_file(files.path("missing.ctc")); }) != "no error");
        QCOMPARE(document.get_root_circuit(), root);
        // The undo history is the circuit's still.
        QVERIFY(document.can_undo());
        // The circuit is fetched from the document again after the undo, not read through the
        // pointer taken earlier.
        document.undo();
        QCOMPARE(document.get_current_circuit()->comment_count(), std::size_t(0));
    }

    // Opened again, the file finds its own undo snapshots beside it, newer
    // than itself: they are this session's history, not crash data.
    void the_open_file_opened_again_asks_about_no_crash_data()
    {
        DocumentFixture files;
        files.open("main.ctc");
        CoreModel& document = DocumentFixture::document();
        {
            UndoScope scope(document, "Add comment");
            QVERIFY(!scope.is_refused());
            document.get_root_circuit()->add_comment("dropped");
        }
        // The snapshot lies in the circuit's own folder, its name being the file name with
        // .temp.1. in front.
        QVERIFY(QFileInfo::exists(files.path(".temp.1.main.ctc")));
        // Opening the file again goes back to what is on disk: the unsaved comment is gone, the
        // history is empty and the snapshot has been deleted. A question about crash data would
        // have come up during this call.
        files.open("main.ctc");
        QCOMPARE(document.get_root_circuit()->comment_count(), std::size_t(0));
        QVERIFY(!document.can_undo());
        QVERIFY(!QFileInfo::exists(files.path(".temp.1.main.ctc")));
    }

    // Saving under a new name has to carry the unsaved edit along, adapt the paths stored in the
    // file, and leave no snapshot in either folder.
    void save_as_moves_the_files_and_drops_the_history()
    {
        DocumentFixture files;
        files.open("main.ctc");
        CoreModel& document = DocumentFixture::document();
        {
            UndoScope scope(document, "Add comment");
            QVERIFY(!scope.is_refused());
            document.get_root_circuit()->add_comment("moved along");
        }
        QVERIFY(QFileInfo::exists(files.path(".temp.1.main.ctc")));
        QVERIFY(document.can_undo());
        QDir().mkpath(files.path("moved"));

        DialogAnswerer answerer;
        // The path is queued first, as save_as() waits in its file dialog until an answer arrives.
        answerer.type_path(files.path("moved/other.ctc"));
        QVERIFY(document.save_as());

        LaidOutCircuit* root = document.get_root_circuit();
        QCOMPARE(QString::fromStdString(root->get_file_path()), files.path("moved/other.ctc"));
        // The layout name follows the new base name, so other.ctc refers to other.clt and not to
        // the old main.clt.
        QCOMPARE(root->get_metadata("Layout"), std::string("other.clt"));
        // Both lists are exact and include hidden files, so a snapshot that stayed behind or moved
        // along would fail here. The old folder holds no main.clt, since nothing was saved under
        // the old name.
        QCOMPARE(file_names(files.path("moved")), (QStringList{"other.clt", "other.ctc"}));
        QCOMPARE(file_names(files.path("")), (QStringList{"main.ctc"}));
        QVERIFY(!document.can_undo());
        QVERIFY(!document.can_redo());
        QVERIFY(document.get_unsaved_file_circuits().empty());
        const QByteArray written = DocumentFixture::read(files.path("moved/other.ctc"));
        // The library stayed where it was, so its path is rewritten for the new folder:
        // lib/alu.ctc seen from moved/ is ../lib/alu.ctc.
        QVERIFY2(written.contains("../lib/alu.ctc"), written.constData());
        QVERIFY(written.contains("moved along"));
    }

    // Saving a root without a name goes through the save-as dialog. A cancel there is reported by
    // a false return value, and the document stays untitled.
    void an_untitled_root_asks_for_a_name_and_a_cancel_writes_nothing()
    {
        DocumentFixture files;
        CoreModel& document = DocumentFixture::document();
        QVERIFY(document.is_untitled());
        {
            // The inner block ends this answerer before the second one below is created.
            DialogAnswerer answerer;
            answerer.press("Cancel");
            QVERIFY(!document.save());
            QCOMPARE(answerer.seen().front().title, QString("Save Circuit File As..."));
        }
        QVERIFY(document.is_untitled());
        // The working folder is checked because a placeholder name without a chosen folder would
        // end up there.
        QVERIFY(!QFileInfo::exists(QDir::current().filePath("Unnamed.ctc")));

        DialogAnswerer answerer;
        answerer.type_path(files.path("named.ctc"));
        QVERIFY(document.save());
        QVERIFY(!document.is_untitled());
        QVERIFY(QFileInfo::exists(files.path("named.ctc")));
        QVERIFY(QFileInfo::exists(files.path("named.clt")));
    }

    // Saving acts on the file circuit that is currently shown. With a library sub-circuit on show,
    // its own file is written and the nameless root is neither saved nor asked about.
    void a_file_sub_circuit_saves_in_place_while_the_root_is_untitled()
    {
        DocumentFixture files;
        CoreModel& document = DocumentFixture::document();
        // The untitled root's placeholder lies in the working folder, which
        // its imports are found from.
        const QString working_folder = QDir::currentPath();
        // The working folder is switched only while the new circuit is made, then put back, so
        // that later relative paths in the process are unaffected.
        QDir::setCurrent(files.path(""));
        document.drop_circuit();
        document.new_circuit();
        QDir::setCurrent(working_folder);
        LaidOutCircuit* root = document.get_root_circuit();
        const std::string placeholder = root->get_file_path();
        CircuitSpec spec(files.path("main.ctc").toStdString());
        root->build_from_spec(&spec);
        // The document has to count as untitled for the rest of the test, so the placeholder path
        // is put back after building from main.ctc, and the next check confirms it.
        root->set_file_path(placeholder);
        QVERIFY(document.is_untitled());

        // Entering u1, which comes from lib/alu.ctc, makes that sub-circuit the current file
        // circuit in place of the root.
        document.enter_sub_circuit("u1");
        QCOMPARE(document.get_current_file_circuit(), &files.sub(*root, "u1"));
        {
            UndoScope scope(document, "Add comment");
            QVERIFY(!scope.is_refused());
            document.get_current_circuit()->add_comment("kept in the library");
        }
        LaidOutCircuit* alu = document.get_current_file_circuit();
        // Its snapshots lie beside its own file, not with the untitled root's.
        QVERIFY(QFileInfo::exists(files.path("lib/.temp.1.alu.ctc")));
        QCOMPARE(document.get_unsaved_file_circuits(), std::vector<LaidOutCircuit*>{alu});

        // No path is queued: the library already has a file, so saving must not open the naming
        // dialog.
        DialogAnswerer no_dialog;
        QVERIFY(document.save());
        QVERIFY(DocumentFixture::read(files.path("lib/alu.ctc")).contains("kept in the library"));
        QVERIFY(QFileInfo::exists(files.path("lib/alu.clt")));
        QVERIFY(document.is_untitled());
        QVERIFY(document.get_unsaved_file_circuits().empty());
    }

    // Edits in two different files give two entries in the unsaved list, and one call writes both
    // files.
    void every_unsaved_file_circuit_is_listed_and_saved()
    {
        DocumentFixture files;
        files.open("main.ctc");
        CoreModel& document = DocumentFixture::document();
        LaidOutCircuit* root = document.get_root_circuit();
        QVERIFY(document.get_unsaved_file_circuits().empty());
        {
            UndoScope scope(document, "Edit root");
            root->add_comment("root note");
        }
        document.enter_sub_circuit("u1");
        {
            UndoScope scope(document, "Edit alu");
            document.get_current_circuit()->add_comment("alu note");
        }
        // The vectors are compared element by element, so the order counts as well: the root comes
        // before the sub-circuit.
        QCOMPARE(document.get_unsaved_file_circuits(),
                 (std::vector<LaidOutCircuit*>{root, document.get_current_file_circuit()}));
        QVERIFY(document.save_all_unsaved());
        QVERIFY(document.get_unsaved_file_circuits().empty());
        QVERIFY(DocumentFixture::read(files.path("main.ctc")).contains("root note"));
        QVERIFY(DocumentFixture::read(files.path("lib/alu.ctc")).contains("alu note"));
    }

    // Each row gives a sequence path relative to the circuit's folder and the key expected for it.
    // An empty sequence means that none is loaded, and "-" stands for a new one that has no file;
    // both give an empty key.
    void the_analyzer_key_is_the_sequence_relative_to_the_circuit_folder_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("key");
        QTest::newRow("no sequence") << QString() << "";
        QTest::newRow("a sequence without a file") << "-" << "";
        QTest::newRow("beside the circuit") << "seq.tv" << "seq.tv";
        QTest::newRow("in a folder below") << "tv/seq.tv" << "tv/seq.tv";
        // The key is a cleaned path: tv/../tv/./seq.tv shrinks to tv/seq.tv, so different
        // spellings of one file share a key.
        QTest::newRow("through a detour") << "tv/../tv/./seq.tv" << "tv/seq.tv";
        QTest::newRow("outside the folder") << "../seq.tv" << "../seq.tv";
    }
    void the_analyzer_key_is_the_sequence_relative_to_the_circuit_folder()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, key);
        DocumentFixture files;
        // The circuit lies in lib/, so the row "../seq.tv" puts the sequence one folder above it
        // and the key has to keep the leading "../".
        files.open("lib/alu.ctc");
        CoreModel& document = DocumentFixture::document();
        if (sequence == "-") {
            document.new_test_sequence();
        } else if (!sequence.isEmpty()) {
            files.write("lib/" + sequence, "time a => y\n0 H L\n");
            document.load_test_sequence(files.path("lib/" + sequence).toStdString());
        } else {
            // The sequence is dropped explicitly, so the row does not depend on what the document
            // held before.
            document.drop_test_sequence();
        }
        QCOMPARE(QString::fromStdString(document.signal_analyzer_key()), key);
    }

    // Loading and reloading differ in what they keep: a reload puts new contents into the existing
    // TestSequence object, so pointers to it stay valid. When either one fails, the old sequence
    // and the values of the last run stay as they were.
    void the_test_sequence_is_made_dropped_loaded_and_reloaded()
    {
        DocumentFixture files;
        CoreModel& document = DocumentFixture::document();
        document.new_test_sequence();
        TestSequence* example = document.get_test_sequence();
        QVERIFY(example);
        QVERIFY(example->file_path().empty());
        document.drop_test_sequence();
        QVERIFY(!document.get_test_sequence());
        // The file is read completely before the contents are replaced, because the argument is
        // evaluated before the call. If reading throws, the replacement never starts.
        const auto reload = [&document] { document.replace_test_sequence_contents(document.reread_test_sequence()); };
        // Without a sequence a reload must do nothing, and in particular must not create one.
        reload();
        QVERIFY(!document.get_test_sequence());

        const QString path = files.write("t.tv", "time a => y\n0 H L\n");
        document.load_test_sequence(path.toStdString());
        TestSequence* loaded = document.get_test_sequence();
        QCOMPARE(QString::fromStdString(loaded->file_path()), path);
        // The count is taken before the file grows by the line at time 10, so the reload should
        // raise it by exactly one.
        const int vectors = loaded->vector_count();
        files.write("t.tv", "time a => y\n0 H L\n10 L H\n");
        reload();
        QCOMPARE(document.get_test_sequence(), loaded);
        QCOMPARE(loaded->vector_count(), vectors + 1);

        // A damaged file, loaded or reloaded, leaves the sequence and the
        // values of the last run.
        files.open("lib/alu.ctc");
        // The input is H from 0 and turns L only at 100, so the output read at time 50 belongs to
        // the first vector and is expected to be H.
        files.write("t.tv", "time a => y\n0 H H\n100 L L\n");
        document.load_test_sequence(path.toStdString());
        loaded = document.get_test_sequence();
        PlainRun(document.get_root_circuit(), loaded, 100).run();
        Port* output = document.get_root_circuit()->find_port("y");
        QCOMPARE(QString::fromStdString(output->get_value(50).to_string()), QString("H"));
        files.write("broken.tv", "time a => y\nset x\n");
        const QString message = error_of([&] { document.load_test_sequence(files.path("broken.tv").toStdString()); });
        QVERIFY2(message.contains("line 2"), qPrintable(message));
        QCOMPARE(document.get_test_sequence(), loaded);
        // The same bad second line is now put into the file that is already loaded, which makes
        // the reload fail instead of a fresh load.
        files.write("t.tv", "time a => y\nset x\n");
        QVERIFY(error_of(reload).contains("line 2"));
        // The end time is still 100, from the last good contents, and the output still holds the
        // value recorded by the run.
        QCOMPARE(loaded->end_time(), 100);
        QCOMPARE(QString::fromStdString(output->get_value(50).to_string()), QString("H"));
    }

    void nets_with_too_few_ports_are_offered_for_removal_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("yes") << "Yes";
        QTest::newRow("no") << "No";
    }
    // Runs once for each answer, as accepting and declining leave the circuit in different states.
    void nets_with_too_few_ports_are_offered_for_removal()
    {
        QFETCH(QString, answer);
        DocumentFixture files;
        // Net good joins three ports, while lonely and other have one each, so exactly those two
        // must be offered for removal.
        files.write("loose.ctc", "Pin Input a\nUnit And g\nUnit And h\n"
                                 "Net good a g.a h.a\nNet lonely g.out\nNet other h.out\n");
        CoreModel& document = DocumentFixture::document();
        DialogAnswerer answerer;
        // Two dialogs come up while the file opens. The first is closed with OK, and the row's
        // answer goes to the second, which is why the checks look at index 1.
        answerer.press("OK");
        answerer.press(answer);
        document.open_file(files.path("loose.ctc"));

        QCOMPARE(answerer.seen().size(), 2);
        const DialogAnswerer::Seen& question = answerer.seen().at(1);
        QCOMPARE(question.title, QString("Net inconsistencies"));
        const QString head = "There are graphical inconsistencies for some nets in this circuit.\n"
                             "The following nets have a graphical representation, but contain one or zero ports:\n";
        const QString tail = "\nThe recommended action is to remove these nets and recreate them manually.\n"
                             "Shall I remove these for you?";
        QVERIFY(question.text.startsWith(head));
        QVERIFY(question.text.endsWith(tail));
        // Cutting off the fixed head and tail leaves just the list of names, for example "lonely,
        // other".
        const QString list = question.text.mid(head.size(), question.text.size() - head.size() - tail.size());
        const QStringList names = list.split(", ");
        // Compared as sets, so the order in which the nets are listed does not matter.
        QCOMPARE(QSet<QString>(names.begin(), names.end()), (QSet<QString>{"lonely", "other"}));
        QCOMPARE(question.buttons, (QStringList{"Yes", "No"}));

        LaidOutCircuit* root = document.get_root_circuit();
        GuiCircuit* canvas = GuiApp::instance()->get_gui_circuit();
        // Removing the nets is an ordinary undoable edit: one of three nets is left in both model
        // and canvas, and a snapshot is written.
        if (answer == "Yes") {
            QCOMPARE(root->get_nets().size(), std::size_t(1));
            QCOMPARE(canvas->nets().size(), std::size_t(1));
            QVERIFY(document.can_undo());
            QVERIFY(QFileInfo::exists(files.path(".temp.1.loose.ctc")));
        } else {
            // Declining changes nothing in the circuit and adds no undo step, but the two nets in
            // question are left selected on the canvas.
            QCOMPARE(root->get_nets().size(), std::size_t(3));
            int selected = 0;
            for (GuiNet* net : canvas->nets())
                selected += net->is_selected() ? 1 : 0;
            QCOMPARE(selected, 2);
            QVERIFY(!document.can_undo());
        }
    }

    // A broken layout must not stop the circuit from opening: the problem is shown in one dialog
    // and the document still ends up with the file.
    void a_layout_that_cannot_be_applied_is_reported_and_the_circuit_opens()
    {
        DocumentFixture files;
        files.open("main.ctc");
        CoreModel& document = DocumentFixture::document();
        // Written past the canvas, which would store a whole view record.
        document.get_root_circuit()->get_dict("view", true).set_double("x", 3);
        // The saved view record has an x but no y, so restoring it fails on the missing 'y'.
        QVERIFY(document.get_root_circuit()->save());

        DialogAnswerer answerer;
        answerer.press("OK");
        document.open_file(files.path("main.ctc"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().front().title, QString("Layout restoration error"));
        QVERIFY(answerer.seen().front().text.contains("No such double: 'y'"));
        QCOMPARE(QString::fromStdString(document.get_root_circuit()->get_file_path()), files.path("main.ctc"));
    }

    void what_parts_report_while_a_circuit_is_built_reaches_the_log_window()
    {
        DocumentFixture files;
        // The data file named here does not exist, so the part has something to report while the
        // circuit is being built.
        files.write("rom.ctc", "Unit 27C64 rom(rawfile=nowhere.bin)\n");
        files.open("rom.ctc");
        auto* text = GuiApp::instance()->get_log_window()->findChild<QTextEdit*>("text_widget");
        QVERIFY(text);
        // QTRY_VERIFY keeps the event loop running until the text appears or its time limit
        // passes, so the message may reach the window after the open has returned.
        QTRY_VERIFY(text->toPlainText().contains("Cannot find the specified file"));
        QVERIFY(text->toPlainText().contains("nowhere.bin"));
    }

private:
    // Being a member, the folder lasts as long as the test object, so the path in XDG_DATA_HOME
    // stays valid for every test. It is deleted with the object.
    QTemporaryDir _data_home;
};

// The .moc file is included below because the class with Q_OBJECT is defined in a source file, not
// in a header.
TAVRION_GUI_APP_TEST_MAIN(DocumentTest)
#include "DocumentTest.moc"

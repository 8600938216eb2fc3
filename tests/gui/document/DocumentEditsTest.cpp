/*
 * Drives edits, undo, redo, crash recovery and refused edits through the document of
 * DocumentFixture, and checks each result both in memory and in the files on disk. Version N of
 * main.ctc is kept as .temp.N.main.ctc with its drawing .temp.N.main.clt, beside a record of the
 * version shown and a lock. A crash is played by a second CoreModel in this process that edits and
 * is destroyed; its locks are then released and the circuit file is dated back, so that the next
 * open finds newer work. Helpers must run in that order: give the file a layout, leave the stopped
 * copy, then open. DialogAnswerer gets its answers before the call that shows the box.
 */
#include "Circuit/CircuitSpec.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "Support/DialogAnswerer.h"
#include "Support/DocumentFixture.h"
#include "Support/ErrorOf.h"
#include "Support/GuiAppTestMain.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/HistoryLocks.h"
#include "document/LaidOutCircuit.h"
#include "document/ProcessLockFile.h"
#include "document/SnapshotFiles.h"
#include "app/MainWindow.h"
#include "document/UndoScope.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStatusBar>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Lets a test decide which of two files is the newer one without waiting for the clock. Access and
// modification time both get the same whole second.
void set_mtime(const QString& path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    if (utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        qFatal("cannot set the time of %s", qPrintable(path));
}

CoreModel& document()
{
    return DocumentFixture::document();
}

// Opens main.ctc with a layout file of its own.
void open_with_layout(const DocumentFixture& files)
{
    // The first open and save_all leave a layout file on disk, and the second open starts from
    // that saved state. Its answerer has no answer queued, as no question is expected any more.
    files.open("main.ctc");
    files.save_all();
    DialogAnswerer no_dialog;
    document().open_file(files.path("main.ctc"));
}

// One whole undo step: the scope records the state before when it is made and the state after when
// it is destroyed, on return from here. Callers can therefore look for the snapshots straight
// after the call. A failing QVERIFY returns from this helper alone; the test is marked as failed
// but runs on.
void add_comment(const std::string& action, const std::string& text)
{
    UndoScope scope(document(), action);
    QVERIFY(!scope.is_refused());
    document().get_current_circuit()->add_comment(text);
}

// What the status bar says of the shown file circuit's layout.
QString layout_status()
{
    return GuiApp::instance()->get_main_window()->statusBar()->currentMessage();
}

int comments_shown()
{
    return static_cast<int>(document().get_current_circuit()->comment_count());
}

// main.ctc with a layout file of its own, the document back to a new circuit.
void leave_with_layout(const DocumentFixture& files)
{
    // Going back to a new circuit makes the next open of main.ctc a fresh one, which looks for
    // work left by others instead of meeting the file already shown.
    open_with_layout(files);
    document().drop_circuit();
    document().new_circuit();
}

// A copy of the program on main.ctc that stopped without Quit after `work`.
void leave_stopped_copy(const DocumentFixture& files, const std::function<void(CoreModel&)>& work)
{
    {
        // Destroying this model at the end of the block plays the crash. Nothing calls
        // remove_undo_snapshots on it, so its snapshots and its record of the version shown stay
        // on disk for the next open to find.
        CoreModel stopped;
        stopped.open_file(files.path("main.ctc"));
        work(stopped);
    }
    // Its locks go with it, as the system lets go of a process that ends.
    HistoryLocks::release(files.path("main.ctc"));
    // The work may have been done inside u1, whose circuit is imported from lib/alu.ctc and has a
    // history and a lock of its own. A lock left held there would look like a running copy.
    HistoryLocks::release(files.path("lib/alu.ctc"));
    // The snapshots were written a moment ago, perhaps within the same tick as the file. A hundred
    // seconds put the file clearly behind them, whatever the resolution of file times.
    set_mtime(files.path("main.ctc"), time(nullptr) - 100);
}

// One that added the comments and took the last `undone` of them back.
void leave_stopped_copy(const DocumentFixture& files, int added, int undone)
{
    // With 3 added and 2 undone, the snapshots run from 0 to 3 while the version shown at the stop
    // is 1, holding just "work 0". The newest snapshot and the user's last state then differ,
    // which is what the recovery test needs.
    leave_stopped_copy(files, [added, undone](CoreModel& stopped) {
        for (int n = 0; n < added; ++n) {
            UndoScope scope(stopped, "Add comment");
            stopped.get_root_circuit()->add_comment("work " + std::to_string(n));
        }
        for (int n = 0; n < undone; ++n)
            stopped.undo();
    });
}

QStringList history_files(const DocumentFixture& files)
{
    // The names begin with a dot, so they are listed only with QDir::Hidden. Folders are included
    // because one test puts a folder where the lock file should be.
    return QDir(files.path("")).entryList(QStringList{".temp.*"}, QDir::Files | QDir::Hidden | QDir::Dirs);
}

// Opens main.ctc, which asks the recovery question once: its work is taken back.
void recover_main(const DocumentFixture& files)
{
    // The answer is queued before the open, since open_file does not return until its question is
    // answered. The size is checked before front() is used: on an empty list QCOMPARE returns
    // first.
    DialogAnswerer answerer;
    answerer.press("Recover Changes");
    document().open_file(files.path("main.ctc"));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().front().text, QString("Crash data found"));
}

// Rows for either answer to the recovery question.
void recovery_answer_rows()
{
    // The tests that use these rows fetch the column by its name, so "answer" must stay the same
    // here and in their QFETCH. The texts are the labels of the buttons to press.
    QTest::addColumn<QString>("answer");
    QTest::newRow("recover") << "Recover Changes";
    QTest::newRow("discard") << "Discard Changes";
}

// One value of either kind is enough to count. A circuit rebuilt from a snapshot by undo or
// recovery is expected to carry neither, or they would be written into the user's file at the next
// save.
bool has_action_metadata(const LaidOutCircuit& circuit)
{
    return !circuit.get_metadata_values("PrevAction").empty() || !circuit.get_metadata_values("NextAction").empty();
}

}

// The slots share one process with its document, its working folder and its environment. Whatever
// a test changes there for the whole process, such as XDG_DATA_HOME, has to be put back for the
// ones after it.
class DocumentEditsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The per-user snapshot folder of this test program, away from the user's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(_data_home.path()));
    }

    void an_action_is_one_step_back_and_forward()
    {
        DocumentFixture files;
        open_with_layout(files);
        // With no edit begun and no history yet, all three calls must leave the document alone. In
        // particular they write no version 0, which belongs to the first real edit.
        document().end_edit("nothing begun");
        document().undo();
        document().redo();
        QVERIFY(!QFileInfo::exists(files.path(".temp.0.main.ctc")));
        QVERIFY(!document().can_undo());

        // The first edit of a file writes two versions at once: 0 is the state before it and 1 the
        // state after, each as a circuit and a drawing. A later edit adds one new number.
        add_comment("Add comment", "first");
        for (const char* name : {".temp.0.main.ctc", ".temp.0.main.clt", ".temp.1.main.ctc", ".temp.1.main.clt"})
            QVERIFY2(QFileInfo::exists(files.path(name)), name);
        LaidOutCircuit* edited = document().get_root_circuit();
        QCOMPARE(edited->get_versions().current, 1);
        QVERIFY(edited->has_unsaved_changes());
        QVERIFY(document().can_undo());
        QVERIFY(!document().can_redo());
        QVERIFY(!document().is_edit_in_progress());

        document().undo();
        // Undo builds the root anew from version 0, so a pointer taken before it no longer stands
        // for the document. From here on the old one is compared by address and never followed.
        LaidOutCircuit* before = document().get_root_circuit();
        QVERIFY(before != edited);
        QCOMPARE(comments_shown(), 0);
        // The circuit was read from .temp.0.main.ctc, yet its path and its layout name must be the
        // user's. Otherwise the next save would write to the snapshot, or name a snapshot's
        // drawing in main.ctc.
        QCOMPARE(QString::fromStdString(before->get_file_path()), files.path("main.ctc"));
        QCOMPARE(before->get_metadata("Layout"), std::string("main.clt"));
        QVERIFY(!has_action_metadata(*before));
        QCOMPARE(before->get_versions().current, 0);
        // Unsaved means that the version shown is not the one in the file. The file still holds
        // version 0, so undoing to it leaves nothing to save.
        QVERIFY(!before->has_unsaved_changes());
        QVERIFY(!document().can_undo());
        QVERIFY(document().can_redo());
        // The drawing came from a snapshot; the layout file is still the user's.
        QCOMPARE(before->get_layout_file_path(), files.path("main.clt"));
        QCOMPARE(layout_status(), "Layout: " + files.path("main.clt"));

        document().redo();
        QCOMPARE(comments_shown(), 1);
        QCOMPARE(document().get_root_circuit()->get_versions().current, 1);
        QVERIFY(document().get_root_circuit()->has_unsaved_changes());
        QVERIFY(!document().can_redo());

        // A save between keeps the history; undoing past it counts as a change.
        QVERIFY(document().save());
        document().undo();
        QCOMPARE(comments_shown(), 0);
        QVERIFY(document().get_root_circuit()->has_unsaved_changes());
        // The save made version 1 the one in the file. Version 0 therefore counted as unsaved just
        // now, and coming back to 1 clears that without another save.
        document().redo();
        QVERIFY(!document().get_root_circuit()->has_unsaved_changes());
    }

    void undo_and_redo_announce_the_rebuilt_circuit_once()
    {
        DocumentFixture files;
        open_with_layout(files);
        add_comment("Add comment", "first");
        // The spy watches the canvas circuit, which stays while undo and redo replace the root
        // beneath it. It is made after the edit, so the edit's own signals are not counted; the
        // count adds up, so 2 after the redo means one more.
        QSignalSpy changes(GuiApp::instance()->get_gui_circuit(), &GuiCircuit::circuit_changed);

        document().undo();
        QCOMPARE(changes.count(), 1);
        document().redo();
        QCOMPARE(changes.count(), 2);
    }

    void nested_scopes_write_the_state_before_twice_and_end_once()
    {
        DocumentFixture files;
        open_with_layout(files);
        {
            // Each scope records the state at its beginning, so outer writes version 0 and inner
            // version 1, both still without the comment. They end in reverse order, and version 2
            // is written once, when the outermost is done. The first undo, 2 to 1, takes the
            // comment away; the second, 1 to 0, shows no difference but is needed to reach the
            // state of the file.
            UndoScope outer(document(), "Outer");
            UndoScope inner(document(), "Inner");
            QVERIFY(document().is_edit_in_progress());
            document().get_root_circuit()->add_comment("nested");
        }
        QVERIFY(!document().is_edit_in_progress());
        QCOMPARE(document().get_root_circuit()->get_versions().current, 2);
        QVERIFY(QFileInfo::exists(files.path(".temp.2.main.ctc")));
        QVERIFY(!QFileInfo::exists(files.path(".temp.3.main.ctc")));

        document().undo();
        QCOMPARE(comments_shown(), 0);
        document().undo();
        QCOMPARE(comments_shown(), 0);
        QVERIFY(!document().can_undo());
        QVERIFY(!document().get_root_circuit()->has_unsaved_changes());
    }

    void undo_inside_an_imported_sub_circuit_keeps_its_level_and_its_place()
    {
        DocumentFixture files;
        open_with_layout(files);
        LaidOutCircuit* root = document().get_root_circuit();
        // Placed on the canvas, which writes the places into the records.
        GuiNode* shown = GuiApp::instance()->get_gui_circuit()->find_node("u1");
        // The x of 42 is a mark to look for later: it must be found again in the records of the
        // circuit that undo and redo rebuild.
        shown->set_pos(QPointF(42, shown->get_pos().y()));
        shown->find_port("a")->set_pos(shown->mapToScene(QPointF(0, 70)));
        // Read back from the scene after the move, so that the expectation is the place the port
        // really took and not one computed here.
        const double port_y = shown->find_port("a")->scenePos().y();

        const std::string layout = files.sub(*root, "u1").get_metadata("Layout");
        document().enter_sub_circuit("u1");
        add_comment("Add comment", "in the library");
        QVERIFY(QFileInfo::exists(files.path("lib/.temp.1.alu.ctc")));

        document().undo();
        LaidOutCircuit* alu = document().get_current_circuit();
        // The root must remain the same object when a level below it is undone, and its u1 must be
        // the very circuit now shown. If the two came apart, later edits would go into a circuit
        // that the root does not contain and no save would write.
        QCOMPARE(document().get_root_circuit(), root);
        QCOMPARE(&files.sub(*root, "u1"), alu);
        QCOMPARE(document().get_circuit_path_text(), std::string("main.ctc  ::  u1"));
        QCOMPARE(alu->get_type(), std::string("alu"));
        QCOMPARE(alu->get_file_path(), std::string("lib/alu.ctc"));
        QCOMPARE(alu->get_metadata("Layout"), layout);
        QCOMPARE(layout_status(), "Layout: " + files.path("lib/alu.clt"));
        QCOMPARE(comments_shown(), 0);
        // Places given on the canvas before the edit are no part of the step and have to survive
        // it, both the node's and its port's.
        QCOMPARE(alu->get_dict("layout").get_dict("node").doubles().at("x"), 42.0);
        QCOMPARE(alu->find_port("a")->get_dict("node_layout").doubles().at("y"), port_y);
        // Nets of the parent hold pointers to the ports of u1. After the rebuild n_mid must list
        // the port of the new circuit; one still pointing at the replaced port would be left
        // dangling.
        const PortList& mid = root->find_net_by_path("n_mid")->get_ports();
        QVERIFY(std::find(mid.begin(), mid.end(), alu->find_port("a")) != mid.end());
        QVERIFY(document().can_redo());

        document().redo();
        QCOMPARE(comments_shown(), 1);
        QCOMPARE(document().get_current_circuit()->get_dict("layout").get_dict("node").doubles().at("x"), 42.0);
    }

    // Each way of changing the level is tried: entering, leaving by one, going by path and going
    // straight to the root. The expected name alternates between the two files, so a way that
    // failed to refresh the status bar would still show the name from the step before.
    void the_status_line_names_the_layout_file_of_the_level_shown()
    {
        DocumentFixture files;
        open_with_layout(files);
        document().enter_sub_circuit("u1");
        QCOMPARE(layout_status(), "Layout: " + files.path("lib/alu.clt"));
        document().leave_level();
        QCOMPARE(layout_status(), "Layout: " + files.path("main.clt"));
        document().navigate_to_path({"u1"});
        QCOMPARE(layout_status(), "Layout: " + files.path("lib/alu.clt"));
        document().leave_to_root();
        QCOMPARE(layout_status(), "Layout: " + files.path("main.clt"));
    }

    void crash_data_is_offered_and_counts_as_unsaved_data()
    {
        recovery_answer_rows();
    }
    // A copy that stopped without saving had added three comments and taken
    // two back: the newest snapshot is the state to redo, and recovery gives
    // back what the user had.
    void crash_data_is_offered_and_counts_as_unsaved()
    {
        QFETCH(QString, answer);
        DocumentFixture files;
        leave_with_layout(files);
        leave_stopped_copy(files, 3, 2);

        DialogAnswerer answerer;
        answerer.press(answer);
        document().open_file(files.path("main.ctc"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().front().text, QString("Crash data found"));
        QCOMPARE(answerer.seen().front().buttons, (QStringList{"Recover Changes", "Discard Changes"}));
        QVERIFY(answerer.seen().front().parentless);

        LaidOutCircuit* root = document().get_root_circuit();
        const bool recovered = answer == "Recover Changes";
        QCOMPARE(comments_shown(), recovered ? 1 : 0);
        QCOMPARE(root->has_unsaved_changes(), recovered);
        QCOMPARE(document().get_unsaved_file_circuits().size(), std::size_t(recovered ? 1 : 0));
        QCOMPARE(QString::fromStdString(root->get_file_path()), files.path("main.ctc"));
        QCOMPARE(root->get_metadata("Layout"), std::string("main.clt"));
        QVERIFY(!has_action_metadata(*root));
        // The stopped copy's snapshots are no steps of this one: which of
        // them changed which file only that copy knew. They go; recovered
        // work is this copy's snapshot, which a crash would offer again.
        QVERIFY(!QFileInfo::exists(files.path(".temp.3.main.ctc")));
        QCOMPARE(QFileInfo::exists(files.path(".temp.0.main.ctc")), recovered);
        QVERIFY(!document().can_undo());
        QVERIFY(!document().can_redo());
        // Both are called although neither is possible. The pointer comparison shows that they do
        // not even rebuild the same state, which would lose the recovered work's place in memory.
        document().undo();
        document().redo();
        QCOMPARE(document().get_root_circuit(), root);

        // Its first action starts a new history from what is shown.
        add_comment("After", "new work");
        // One edit writes versions 0 and 1, so a file numbered 3 could come from the stopped copy
        // alone. Left on disk, it would be mistaken for a step to redo.
        QVERIFY(!QFileInfo::exists(files.path(".temp.3.main.ctc")));
        QVERIFY(!document().can_redo());
        document().undo();
        QCOMPARE(comments_shown(), recovered ? 1 : 0);
    }

    void another_running_copy_keeps_its_history_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("edited");
        QTest::newRow("the opened file") << "main.ctc" << true;
        QTest::newRow("an imported file") << "lib/alu.ctc" << true;
        // In this row the edits go to main.ctc. Importing a file that another copy is editing must
        // not touch its history either, even when the circuit around it is changed, undone and
        // cleaned up.
        QTest::newRow("an imported file left alone") << "lib/alu.ctc" << false;
    }
    // Another running copy edits a file (it holds the lock, its steps and
    // the version it shows are newer than the file): nothing this copy does
    // to it, no edit, undo, redo or quit, touches that history, and the file
    // opened says so in a box of its own, not as crash data.
    void another_running_copy_keeps_its_history()
    {
        QFETCH(QString, held);
        QFETCH(bool, edited);
        DocumentFixture files;
        leave_with_layout(files);
        const QString folder = QFileInfo(files.path(held)).absolutePath() + "/";
        const QString name = QFileInfo(held).fileName();
        // This process itself plays the other copy: a lock already held is refused to a second
        // taker even within one process. That is also why the box is expected to name getpid().
        // The pointer has to live to the end of the test, as destroying it lets go of the lock.
        const std::unique_ptr<ProcessLockFile> lock = ProcessLockFile::take(folder + ".temp.lock." + name);
        QVERIFY(lock);
        const QByteArray text = DocumentFixture::read(files.path(held));
        // Two steps and a record showing version 1, all newer than the file once that is dated
        // back. Without the lock this would be offered as crash data, so the test shows that the
        // lock makes the difference.
        std::map<QString, QByteArray> theirs = {{".temp.0." + name, text},
                                                {".temp.1." + name, text + "# their work\n"},
                                                {".temp.version." + name, "1\n"}};
        for (const auto& [file, bytes] : theirs)
            files.write(QFileInfo(held).path() + "/" + file, bytes);
        set_mtime(files.path(held), time(nullptr) - 100);

        DialogAnswerer answerer;
        if (held == "main.ctc")
            answerer.press("OK");
        document().open_file(files.path("main.ctc"));
        if (held == "main.ctc") {
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen().front().title, QString("File in use"));
            const QString told = answerer.seen().front().text;
            QVERIFY2(told.startsWith("'" + files.path("main.ctc") + "' is being edited by another copy of Tavrion "
                                     "(process " + QString::number(getpid())),
                     qPrintable(told));
        } else {
            QVERIFY(answerer.seen().isEmpty());
        }
        // The steps must be made inside the file that is held, or they would go to main.ctc and
        // never come near the other copy's history.
        if (held != "main.ctc" && edited)
            document().enter_sub_circuit("u1");
        QCOMPARE(comments_shown(), 0);
        add_comment("Mine", "first");
        add_comment("Mine", "second");
        document().undo();
        QCOMPARE(comments_shown(), 1);
        document().redo();
        QCOMPARE(comments_shown(), 2);
        // This is what a Quit does to the history. It may remove this copy's own snapshots but
        // none of those lying beside the held file.
        document().remove_undo_snapshots();

        // The whole list is compared, not just the files known to be theirs: this shows as well
        // that this copy put no snapshot of its own among them and left none behind.
        QStringList left = QDir(folder).entryList(QStringList{".temp.*"}, QDir::Files | QDir::Hidden);
        QStringList expected{".temp.lock." + name};
        for (const auto& [file, bytes] : theirs) {
            expected << file;
            QCOMPARE(DocumentFixture::read(folder + file), bytes);
        }
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
        QVERIFY(ProcessLockFile::holder(folder + ".temp.lock." + name));
    }

    // A copy that crashed holds no lock: the file it leaves names a process
    // that is gone, and the next copy offers its work and takes the lock over.
    void a_crashed_copy_leaves_no_lock()
    {
        DocumentFixture files;
        leave_with_layout(files);
        leave_stopped_copy(files, 1, 0);
        // Replaces the lock that the stopped copy may have left. Linux hands out no process number
        // that high, so no running process can match it by chance.
        files.write(".temp.lock.main.ctc", "2147483646\nsomewhere\n");

        recover_main(files);
        QCOMPARE(comments_shown(), 1);
        const std::optional<ProcessLockFile::Holder> holder = ProcessLockFile::holder(files.path(".temp.lock.main.ctc"));
        QVERIFY(holder);
        QCOMPARE(holder->process, qint64(getpid()));
    }

    // A copy claims a file's history at its first edit of it: one that only
    // looks at a file leaves it to the others. A stopped copy's history
    // discarded goes at once, with its lock.
    void a_copy_claims_a_history_when_it_edits_and_discarded_work_goes_at_once()
    {
        DocumentFixture files;
        open_with_layout(files);
        const QString lock = files.path(".temp.lock.main.ctc");
        // The lock returned here is destroyed at the end of the statement and is free again at
        // once. The call succeeds because opening the file alone has claimed nothing; after the
        // edit the same call fails.
        QVERIFY(ProcessLockFile::take(lock));
        add_comment("Edit", "mine");
        QVERIFY(!ProcessLockFile::take(lock));
        // Kept beside the file, the history needs no folder of the user's.
        QCOMPARE(user_history_folder(files.path("main.ctc"), false), QString());
        document().drop_circuit();
        document().new_circuit();

        leave_stopped_copy(files, 1, 0);
        DialogAnswerer answerer;
        answerer.press("Discard Changes");
        document().open_file(files.path("main.ctc"));
        // The pattern covers the lock and the record as well as the snapshots, so an empty list
        // means that the discarded history has gone as a whole. The lock can then be taken by
        // anyone.
        QCOMPARE(QDir(files.path("")).entryList(QStringList{".temp.*"}, QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(ProcessLockFile::take(lock));
    }

    void a_damaged_crash_snapshot_fails_the_open_and_stays_on_disk()
    {
        DocumentFixture files;
        leave_with_layout(files);
        LaidOutCircuit* untitled = document().get_root_circuit();
        // The second line names a unit type that does not exist, so reading fails there and the
        // message must carry the snapshot's name with ":2". The record written next says that
        // version 0 was the one shown, which makes this the snapshot to recover.
        files.write(".temp.0.main.ctc", "Pin Input a\nUnit NoSuchType x\n");
        files.write(".temp.version.main.ctc", "0\n");
        set_mtime(files.path("main.ctc"), time(nullptr) - 100);

        DialogAnswerer answerer;
        answerer.press("Recover Changes");
        QString message;
        try {
            document().open_file(files.path("main.ctc"));
        } catch (const Error& error) {
            message = QString::fromStdString(error.message);
        }
        QVERIFY2(message.contains(".temp.0.main.ctc:2"), qPrintable(message));
        // A failed open must not cost the document that was there: the untitled circuit is still
        // the same object. The snapshot stays too, since the user's work may yet be rescued from
        // it by hand.
        QCOMPARE(document().get_root_circuit(), untitled);
        QVERIFY(document().is_untitled());
        QVERIFY(QFileInfo::exists(files.path(".temp.0.main.ctc")));
    }

    void snapshots_older_than_the_file_are_not_offered()
    {
        DocumentFixture files;
        open_with_layout(files);
        add_comment("Edit", "old");
        document().drop_circuit();
        document().new_circuit();
        // A complete history is written by hand, two snapshots and a record showing version 1, and
        // then dated a hundred seconds back, behind the file saved a moment ago. Were it taken up
        // in silence, redo would be possible after the open.
        files.write(".temp.0.main.ctc", DocumentFixture::read(files.path("main.ctc")));
        files.write(".temp.1.main.ctc", DocumentFixture::read(files.path("main.ctc")));
        files.write(".temp.version.main.ctc", "1\n");
        for (const char* name : {".temp.0.main.ctc", ".temp.1.main.ctc", ".temp.version.main.ctc"})
            set_mtime(files.path(name), time(nullptr) - 100);

        DialogAnswerer no_dialog;
        document().open_file(files.path("main.ctc"));
        QVERIFY(!document().can_redo());
    }

    // Snapshots without a record (written where none could be, or before
    // there was one): the newest before a gap stands for the work when it
    // is newer than the file, and comes back with its own drawing.
    void snapshots_without_a_record_offer_the_newest_before_a_gap()
    {
        DocumentFixture files;
        leave_with_layout(files);
        leave_stopped_copy(files, 3, 0);
        // Three edits left versions 0 to 3. Taking away 2 makes the gap: 0 and 1 lie before it and
        // 3 after, so version 1 is the one offered, and one comment comes back instead of three.
        for (const char* gone : {".temp.version.main.ctc", ".temp.2.main.ctc", ".temp.2.main.clt"})
            QVERIFY(QFile::remove(files.path(gone)));
        const QString drawing = files.path(".temp.1.main.clt");
        QJsonObject layout = QJsonDocument::fromJson(DocumentFixture::read(drawing)).object();
        // No other step here would place a comment at 4321. Finding that x after the recovery
        // proves that the drawing was read from the snapshot and not from main.clt or laid out
        // afresh.
        layout["comments"] = QJsonArray{QJsonObject{{"x", 4321}, {"y", 7}}};
        files.write(".temp.1.main.clt", QJsonDocument(layout).toJson());

        recover_main(files);
        QCOMPARE(comments_shown(), 1);
        LaidOutCircuit* root = document().get_root_circuit();
        QCOMPARE(root->get_comment(0)->get_dict("layout").doubles().at("x"), 4321.0);
        QVERIFY(root->has_unsaved_changes());
        // Though the drawing came from a snapshot, the layout file named to the user is the one a
        // save will write.
        QCOMPARE(layout_status(), "Layout: " + files.path("main.clt"));
    }

    void a_stopped_copy_whose_file_holds_its_work_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("undone");
        QTest::addColumn<bool>("saved_last");
        QTest::newRow("undone back to the file") << 2 << 2 << false;
        QTest::newRow("saved") << 1 << 0 << true;
        // The save stores version 2; the undo goes to 1 and the redo back to 2. The comparison
        // must be with the version saved, not with whether any step was taken since.
        QTest::newRow("saved, undone and redone") << 2 << 0 << true;
    }
    // The version a stopped copy showed was the file: nothing to offer, and
    // what it left, its history and its dead lock, goes with the next open.
    void a_stopped_copy_whose_file_holds_its_work()
    {
        QFETCH(int, added);
        QFETCH(int, undone);
        QFETCH(bool, saved_last);
        DocumentFixture files;
        leave_with_layout(files);
        leave_stopped_copy(files, [&](CoreModel& stopped) {
            for (int n = 0; n < added; ++n) {
                UndoScope scope(stopped, "Add comment");
                stopped.get_root_circuit()->add_comment("work");
            }
            for (int n = 0; n < undone; ++n)
                stopped.undo();
            if (saved_last)
                QVERIFY(stopped.save());
            // Just the last row, with two edits and a save, gets here. The record on disk then has
            // to follow the steps taken after the save, or it would still name version 1.
            if (saved_last && added > 1) {
                stopped.undo();
                stopped.redo();
            }
        });
        files.write(".temp.lock.main.ctc", "2147483646\nsomewhere\n");
        // Makes sure that more than the lock and one other file is there to be removed; otherwise
        // the empty list at the end would prove little.
        QVERIFY(history_files(files).size() > 2);

        DialogAnswerer no_dialog;
        document().open_file(files.path("main.ctc"));
        QCOMPARE(comments_shown(), saved_last ? added : 0);
        QVERIFY(!document().get_root_circuit()->has_unsaved_changes());
        QCOMPARE(history_files(files), QStringList());
    }

    void recovered_work_inside_an_imported_file_is_that_files_own_data()
    {
        recovery_answer_rows();
    }
    // Work a stopped copy did inside a sub-circuit imported from a file of
    // its own comes back with the circuit that imports it, under the file's
    // own name and layout file, and only that file is unsaved; discarded, it
    // goes with the rest.
    void recovered_work_inside_an_imported_file_is_that_files_own()
    {
        QFETCH(QString, answer);
        DocumentFixture files;
        leave_with_layout(files);
        leave_stopped_copy(files, [](CoreModel& stopped) {
            // The level is entered before the scope is made, because a scope records the circuit
            // shown at that moment. The other way round, the step would be one of main.ctc and not
            // of lib/alu.ctc.
            stopped.enter_sub_circuit("u1");
            UndoScope scope(stopped, "Add comment");
            stopped.get_current_circuit()->add_comment("in the library");
        });

        DialogAnswerer answerer;
        answerer.press(answer);
        document().open_file(files.path("main.ctc"));
        QCOMPARE(answerer.seen().size(), 1);
        // The work was done in lib/alu.ctc, so main.ctc has nothing to save whichever answer is
        // given, although the question was asked on opening it.
        QVERIFY(!document().get_root_circuit()->has_unsaved_changes());
        if (answer == "Discard Changes") {
            QCOMPARE(document().get_unsaved_file_circuits().size(), std::size_t(0));
            QCOMPARE(QDir(files.path("lib")).entryList(QStringList{".temp.*"}, QDir::Files | QDir::Hidden),
                     QStringList());
            return;
        }
        document().enter_sub_circuit("u1");
        QCOMPARE(comments_shown(), 1);
        LaidOutCircuit* alu = document().get_current_circuit();
        QCOMPARE(alu->get_metadata("Layout"), std::string("alu.clt"));
        QCOMPARE(layout_status(), "Layout: " + files.path("lib/alu.clt"));
        const std::vector<LaidOutCircuit*> unsaved = document().get_unsaved_file_circuits();
        QCOMPARE(unsaved.size(), std::size_t(1));
        // The path stored in the circuit is relative to the file that imports it, such as
        // lib/alu.ctc. Resolved paths are compared so that one file reached in two ways still
        // counts as one.
        QCOMPARE(unsaved.front()->get_resolved_file_path(), alu->get_resolved_file_path());
        QVERIFY(document().save());
        // The bytes on disk are checked because a wrong layout name would show up no earlier than
        // the next open. The saved file must name alu.clt and no snapshot, whose drawing goes when
        // the history goes.
        const QByteArray saved = DocumentFixture::read(files.path("lib/alu.ctc"));
        QVERIFY2(saved.contains("MetaData Layout \"alu.clt\"") && !saved.contains(".temp."), saved.constData());
    }

    void damaged_history_files_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("lock of garbage") << ".temp.lock.main.ctc" << QByteArray("\x01\xfe\n\n\x7f garbage");
        QTest::newRow("record of garbage") << ".temp.version.main.ctc" << QByteArray("\x01\xfe one two");
        // A single edit leaves versions 0 and 1, so a record that names 7 can be read but leads to
        // no file. It has to be treated like one that cannot be read.
        QTest::newRow("record naming a missing snapshot") << ".temp.version.main.ctc" << QByteArray("7 0\n");
    }
    // A stopped copy's files that say nothing sensible: the lock is no one's,
    // and without a record that can be read the newest snapshot stands for
    // the work.
    void damaged_history_files()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        DocumentFixture files;
        leave_with_layout(files);
        leave_stopped_copy(files, 1, 0);
        // Written once the stopped copy is gone, over the file it left. In each row version 1 is
        // then the newest snapshot, so one comment is expected whichever file was damaged.
        files.write(file, bytes);

        recover_main(files);
        QCOMPARE(comments_shown(), 1);
        // The new copy takes over the history together with the work, so the lock must now name
        // this process, also in the row where it held garbage before.
        QCOMPARE(ProcessLockFile::holder(files.path(".temp.lock.main.ctc"))->process, qint64(getpid()));
    }

    // A lock beside the file that no one holds and that cannot be taken
    // over: the history goes to the user's own folder, not apart, and is
    // offered there after a stop.
    void a_lock_that_cannot_be_taken_over_keeps_the_history_in_the_users_folder()
    {
        DocumentFixture files;
        open_with_layout(files);
        // A folder of the lock's name cannot be opened for writing as a file and names no holder.
        // It is therefore neither free to take nor a sign of another running copy.
        QVERIFY(QDir().mkpath(files.path(".temp.lock.main.ctc")));
        add_comment("Add comment", "mine");
        const QString own = user_history_folder(files.path("main.ctc"), false);
        QVERIFY(QFileInfo(own + "/.temp.1.main.ctc").isFile());
        // Just the folder made above lies beside the circuit: both the snapshots and the lock that
        // guards them went to the user's folder.
        QCOMPARE(history_files(files), QStringList{".temp.lock.main.ctc"});
        // This copy stops: its lock goes as a process's does.
        HistoryLocks::release(files.path("main.ctc"));
        // The lock is let go before the circuit is dropped, not after. Dropping a circuit whose
        // history this copy still holds removes the snapshots, and here they have to be found by
        // the next open.
        document().drop_circuit();
        document().new_circuit();

        recover_main(files);
        QCOMPARE(comments_shown(), 1);
    }

    void an_edit_without_a_place_for_its_snapshot_is_refused()
    {
        DocumentFixture files;
        open_with_layout(files);
        // Writing a file below this name makes .temp.0.main.clt a folder that is not empty, so the
        // drawing of version 0 can neither be written there nor simply replace it.
        files.write(".temp.0.main.clt/blocker", "");

        DialogAnswerer answerer;
        answerer.press("OK");
        bool ran = false;
        {
            // The scope tries to write the state before the edit as it is made and tells the
            // failure through is_refused. Callers must ask before changing anything, since a
            // change made after a refusal could not be undone.
            UndoScope scope(document(), "Blocked");
            if (!scope.is_refused())
                ran = true;
        }
        QVERIFY(!ran);
        QVERIFY(!document().is_edit_in_progress());
        QCOMPARE(document().get_root_circuit()->get_versions().current, 0);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().front().title, QString("Edit refused"));
        const QString text = answerer.seen().front().text;
        // The drawing is what is blocked, but the message names the circuit file of the pair: the
        // two count as one snapshot, and neither is of use without the other.
        QVERIFY2(text.startsWith("The undo snapshot '" + files.path(".temp.0.main.ctc") + "' cannot be written: "),
                 qPrintable(text));
        QVERIFY(text.endsWith("\nThe edit was not made."));
        // Each refused edit is told once; a drag that cannot begin does not move.
        answerer.press("OK");
        QVERIFY(!document().begin_edit("Dragged"));
        QVERIFY(!document().is_edit_in_progress());
        QCOMPARE(answerer.seen().size(), 2);
    }

    void a_folder_nobody_can_write_snapshots_into_the_user_folder_or_refuses()
    {
        const QString unwritable = "/proc/self";
        // The superuser passes this check for any folder. The test then has no place that refuses
        // a snapshot and is skipped rather than passed.
        if (access(QFile::encodeName(unwritable).constData(), W_OK) == 0)
            QSKIP("no folder that this user cannot write");
        DocumentFixture files;
        files.write("plain.ctc", "Pin Input a\nUnit And g\nNet n a g.a g.b\n");
        files.open("plain.ctc");
        LaidOutCircuit* root = document().get_root_circuit();
        // Moves the open circuit to a folder that takes no new files. No file of that name has to
        // exist there, because the path alone decides where the snapshots are tried first.
        root->set_file_path((unwritable + "/plain.ctc").toStdString());

        add_comment("Add comment", "kept privately");
        QVERIFY(QFileInfo::exists(_data_home.path() + "/Tavrion/Tavrion/snapshots"));
        document().undo();
        QCOMPARE(comments_shown(), 0);
        // Undo read the circuit back from the user's folder. Its path must still be the one it had
        // before, not the place where the snapshot was kept.
        QCOMPARE(QString::fromStdString(document().get_root_circuit()->get_file_path()), unwritable + "/plain.ctc");
        document().redo();
        QCOMPARE(comments_shown(), 1);

        // Another such file, where no user folder can be had either.
        root = document().get_root_circuit();
        root->set_file_path((unwritable + "/other.ctc").toStdString());
        // A path below /proc/self cannot be created, so the second choice for the snapshots fails
        // like the first and the edit has to be refused.
        qputenv("XDG_DATA_HOME", QFile::encodeName(unwritable + "/nothing"));
        DialogAnswerer answerer;
        answerer.press("OK");
        {
            UndoScope scope(document(), "Nowhere");
            QVERIFY(scope.is_refused());
        }
        qputenv("XDG_DATA_HOME", QFile::encodeName(_data_home.path()));
        QCOMPARE(answerer.seen().front().title, QString("Edit refused"));
        // Leaves no circuit with a path in the unwritable folder for the tests that follow.
        document().drop_circuit();
        document().new_circuit();
    }

    void a_damaged_snapshot_fails_its_step_and_keeps_the_document()
    {
        DocumentFixture files;
        open_with_layout(files);
        add_comment("Add comment", "kept");
        LaidOutCircuit* root = document().get_root_circuit();
        const QByteArray before = DocumentFixture::read(files.path(".temp.0.main.ctc"));
        files.write(".temp.0.main.ctc", "Pin Input a\nUnit NoSuchType x\n");
        {
            DialogAnswerer answerer;
            answerer.press("OK");
            document().undo();
            QCOMPARE(answerer.seen().front().title, QString("Undo error"));
            QVERIFY2(answerer.seen().front().text.contains(".temp.0.main.ctc:2"),
                     qPrintable(answerer.seen().front().text));
        }
        // The same object is still shown, so the new circuit has to be read completely before the
        // old one is given up. Version and comment count likewise stay as they were before the
        // attempt.
        QCOMPARE(document().get_root_circuit(), root);
        QCOMPARE(root->get_versions().current, 1);
        QCOMPARE(comments_shown(), 1);
        // A damaged snapshot still exists, so the step stays on offer and can be tried again, as
        // happens below once the old bytes are back. A snapshot that is missing turns its step off
        // instead.
        QVERIFY(document().can_undo());
        QVERIFY(QFileInfo::exists(files.path(".temp.0.main.ctc")));

        files.write(".temp.0.main.ctc", before);
        document().undo();
        // The same for the other direction: version 0 is shown now, and the redo would need
        // version 1.
        files.write(".temp.1.main.ctc", "garbage that is no circuit\n");
        DialogAnswerer answerer;
        answerer.press("OK");
        document().redo();
        QCOMPARE(answerer.seen().front().title, QString("Redo error"));
        QCOMPARE(document().get_root_circuit()->get_versions().current, 0);
        QVERIFY(document().can_redo());
    }

    void an_edit_that_changes_nothing_leaves_no_step()
    {
        DocumentFixture files;
        open_with_layout(files);
        add_comment("Add comment", "kept");
        LaidOutCircuit* root = document().get_root_circuit();
        // Makes version 1 the one in the file. If the empty edit moved the version on to 2, the
        // circuit would then count as unsaved, which is checked below.
        QVERIFY(root->save());
        {
            UndoScope scope(document(), "Nothing");
            QVERIFY(!scope.is_refused());
        }
        QCOMPARE(root->get_versions().current, 1);
        QVERIFY(!root->has_unsaved_changes());
        QVERIFY(!QFileInfo::exists(files.path(".temp.2.main.ctc")));
        // The step before it is still the one undone.
        document().undo();
        QCOMPARE(comments_shown(), 0);
    }

    void a_step_whose_snapshot_is_gone_says_so_and_turns_itself_off_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::newRow("undo") << false;
        QTest::newRow("redo") << true;
    }
    void a_step_whose_snapshot_is_gone_says_so_and_turns_itself_off()
    {
        // Another program on the same file removed the snapshots.
        QFETCH(bool, forward);
        DocumentFixture files;
        open_with_layout(files);
        add_comment("Add comment", "kept");
        // A redo needs something undone first. Going back to version 0 makes version 1 the next
        // snapshot to be read; without it, at version 1, the next one read is 0.
        if (forward)
            document().undo();
        LaidOutCircuit* root = document().get_root_circuit();
        const int version = root->get_versions().current;
        const int comments = comments_shown();
        const QString gone = files.path(forward ? ".temp.1.main.ctc" : ".temp.0.main.ctc");
        QVERIFY(QFile::remove(gone));

        DialogAnswerer answerer;
        answerer.press("OK");
        forward ? document().redo() : document().undo();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().front().title, forward ? QString("Redo error") : QString("Undo error"));
        QVERIFY2(answerer.seen().front().text.contains(gone), qPrintable(answerer.seen().front().text));
        // With its snapshot gone the step can never succeed, so it is withdrawn after one message
        // instead of failing at each further try. The circuit shown and its version stay as they
        // were.
        QVERIFY(!(forward ? document().can_redo() : document().can_undo()));
        QCOMPARE(document().get_root_circuit(), root);
        QCOMPARE(root->get_versions().current, version);
        QCOMPARE(comments_shown(), comments);
    }

    void a_failure_at_the_end_of_an_edit_is_reported_and_can_be_completed()
    {
        DocumentFixture files;
        open_with_layout(files);
        QVERIFY(document().begin_edit("Half"));
        document().get_root_circuit()->add_comment("half");
        // Placed after begin_edit, which has already written version 0. The obstacle meets version
        // 1 alone, so the edit begins normally and fails at its end.
        files.write(".temp.1.main.clt/blocker", "");
        {
            DialogAnswerer answerer;
            answerer.press("OK");
            document().end_edit("Half");
            QCOMPARE(answerer.seen().front().title, QString("Internal error"));
            QVERIFY(answerer.seen().front().text.startsWith("Unhandled internal error: '"));
        }
        // The edit stays open after the failure, because the change is already in the circuit and
        // has no snapshot yet. That is what lets the second end_edit finish it as an ordinary
        // step.
        QVERIFY(document().is_edit_in_progress());
        QVERIFY(QDir(files.path(".temp.1.main.clt")).removeRecursively());
        document().end_edit("Half");
        QVERIFY(!document().is_edit_in_progress());
        document().undo();
        QCOMPARE(comments_shown(), 0);
    }

    // Every edit propagates the shown level at its beginning and its end, and
    // leaving a level propagates again: each refresh replaces the other
    // instances of the edited types and deletes the ones it replaced.
    void edits_deep_down_reach_every_instance_and_leave_no_replaced_objects()
    {
        DocumentFixture files;
        // Outer holds two Inner and the root holds two Outer, so there are four instances of
        // Inner. The edits are made in o1.in1 and have to reach the other three, one beside it and
        // two below o2.
        files.write("deep.ctc", "Circuit Outer {\nCircuit Inner {\nPin Input i\nPin Output o\nUnit And g\n"
                                "Net ni i g.a g.b\nNet no g.out o\n}\n"
                                "Pin Input i\nPin Output o\nUnit Inner in1\nUnit Inner in2\n"
                                "Net n1 i in1.i\nNet n2 in1.o in2.i\nNet n3 in2.o o\n}\n"
                                "Pin Input a\nPin Output y\nUnit Outer o1\nUnit Outer o2\n"
                                "Net na a o1.i\nNet nm o1.o o2.i\nNet ny o2.o y\n");
        files.open("deep.ctc");
        LaidOutCircuit* root = document().get_root_circuit();
        // Captures root by reference, so it reads whatever root points to at the time of the call.
        // That matters below, where each undo or redo replaces the root and the variable is set
        // again.
        const auto comments_at = [&](const char* path) {
            return static_cast<int>(dynamic_cast<Circuit&>(*root->find_component_by_path(path)).comment_count());
        };
        // The counts are taken before any edit. A propagation puts new objects in place of old
        // ones, so a count that grew would mean that replaced objects were still owned and piling
        // up with each edit.
        const std::size_t owned_by_root = root->get_owned_components().size();
        const std::size_t owned_by_o1 = files.sub(*root, "o1").get_owned_components().size();
        // Level changes as the program makes them: the canvas shows only the
        // level on top, whose parts a propagation never replaces.
        GuiApp::instance()->enter_sub_circuit("o1");
        GuiApp::instance()->enter_sub_circuit("in1");
        LaidOutCircuit* shown = document().get_current_circuit();
        // The levels shown are the root, o1 and o1.in1. o2 is none of them, and starting from it
        // could replace the parts on the canvas, so the call is refused with a programming error.
        QCOMPARE(error_of([&] { document().propagate_edits(&files.sub(*root, "o2")); }),
                 QString("Programming Error: edits are propagated only from a shown level or one above it."));

        add_comment("Add comment", "first");
        add_comment("Add comment", "second");
        QCOMPARE(document().get_current_circuit(), shown);
        QCOMPARE(files.sub(*root, "o1").get_owned_components().size(), owned_by_o1);
        QCOMPARE(root->get_owned_components().size(), owned_by_root);
        QVERIFY(GuiApp::instance()->leave_sub_circuit());
        QVERIFY(GuiApp::instance()->leave_sub_circuit());
        QCOMPARE(root->get_owned_components().size(), owned_by_root);
        for (const char* path : {"o1.in1", "o1.in2", "o2.in1", "o2.in2"})
            QCOMPARE(comments_at(path), 2);

        // The edits were made two levels down, but Inner and Outer are defined in deep.ctc itself,
        // so the steps belong to the root's history and can be undone from there. Two comments
        // become one, then none, and the redo brings the first back.
        document().undo();
        root = document().get_root_circuit();
        QCOMPARE(comments_at("o2.in2"), 1);
        document().undo();
        root = document().get_root_circuit();
        QCOMPARE(comments_at("o1.in2"), 0);
        document().redo();
        root = document().get_root_circuit();
        QCOMPARE(comments_at("o2.in1"), 1);
    }

    void an_untitled_root_keeps_its_snapshots_apart_from_its_imported_files()
    {
        DocumentFixture files;
        const QString working_folder = QDir::currentPath();
        // A new circuit takes its provisional path from the working folder, here the one where
        // main.ctc lies. This is the case in which untitled snapshots could get mixed up with
        // those of real files.
        QDir::setCurrent(files.path(""));
        document().drop_circuit();
        document().new_circuit();
        QDir::setCurrent(working_folder);
        LaidOutCircuit* root = document().get_root_circuit();
        const std::string placeholder = root->get_file_path();
        CircuitSpec spec(files.path("main.ctc").toStdString());
        root->build_from_spec(&spec);
        // The root now has the contents of main.ctc, with its import of lib/alu.ctc. Giving it the
        // provisional path again keeps it an untitled circuit rather than an open main.ctc.
        root->set_file_path(placeholder);

        add_comment("Root edit", "untitled");
        QCOMPARE(QDir(files.path("")).entryList(QStringList{".temp.*"}, QDir::Files | QDir::Hidden).size(), 0);
        document().enter_sub_circuit("u1");
        add_comment("Sub edit", "imported");
        QVERIFY(QFileInfo::exists(files.path("lib/.temp.1.alu.ctc")));
        // Undo works on the history of the file whose level is shown. Here it takes back the edit
        // in lib/alu.ctc; the root's own step stays until its level is shown again.
        document().undo();
        QCOMPARE(comments_shown(), 0);
        document().leave_level();
        document().undo();
        QCOMPARE(comments_shown(), 0);
        QCOMPARE(QString::fromStdString(document().get_root_circuit()->get_file_path()), files.path("Unnamed.ctc"));
        // Never saved, it has no layout file to name; its snapshot's is none.
        QVERIFY(document().get_root_circuit()->get_layout_file_path().isEmpty());
        QVERIFY2(!layout_status().contains(".temp."), qPrintable(layout_status()));

        document().drop_circuit();
        // Starting afresh drops the circuit and with it the histories of all the files it had
        // edited, the imported one included, though the root itself had no file.
        document().new_circuit();
        QVERIFY(!QFileInfo::exists(files.path("lib/.temp.0.alu.ctc")));
        QVERIFY(!QFileInfo::exists(files.path("lib/.temp.1.alu.ctc")));
    }

private:
    // Lives as long as the test object, so every test finds the same user folder, and its contents
    // are deleted with it at the end of the run.
    QTemporaryDir _data_home;
};

TAVRION_GUI_APP_TEST_MAIN(DocumentEditsTest)
#include "DocumentEditsTest.moc"

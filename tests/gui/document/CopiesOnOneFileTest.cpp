#include "Circuit/Circuit.h"
#include "Error.h"
#include "Support/DialogAnswerer.h"
#include "Support/DocumentFixture.h"
#include "Support/QtMessageGate.h"
#include "app/GuiApp.h"
#include "document/CoreModel.h"
#include "document/DocumentUser.h"
#include "document/HistoryLocks.h"
#include "document/LaidOutCircuit.h"
#include "document/SnapshotFiles.h"
#include "document/UndoScope.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <cstring>
#include <iostream>
#include <string>

// Several copies of the program on one file, each a process of its own, as
// users run them: the other copies are this test program started again as
// children, each driving a document of its own one command at a time, and
// killed as a crash kills a copy.
namespace {

const char* const copy_variable = "TAVRION_TEST_OTHER_COPY";
// Before an answer: the copy's log writes lines of its own on the same output.
const char* const answer_mark = "answer: ";

// What a copy run as a child tells of its boxes, and answers.
class RecordingUser : public DocumentUser {
public:
    QStringList told;

    void alert(const std::string& title, const std::string&) override { told << QString::fromStdString(title); }
    void error(const std::string& title, const std::string&) override { told << QString::fromStdString(title); }
    void warning(const std::string& title, const std::string&) override { told << QString::fromStdString(title); }
    bool recover_changes(bool) override
    {
        told << QStringLiteral("Crash data found");
        return false;
    }
    QString save_path(const QString&) override { return {}; }
    bool save_together(const std::string&, const std::vector<std::string>&) override { return false; }
};

// The child's side: one command a line on standard input, one line of
// answer on standard output once the command is done.
int run_other_copy(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Tavrion"));
    app.setApplicationName(QStringLiteral("Tavrion"));
    RecordingUser user;
    CoreModel document;
    document.set_user(&user);
    for (std::string line; std::getline(std::cin, line);) {
        const QString command = QString::fromStdString(line);
        const QString verb = command.section(' ', 0, 0);
        const QString argument = command.section(' ', 1);
        QString answer;
        user.told.clear();
        try {
            if (verb == "open") {
                document.open_file(argument);
                answer = "opened";
            } else if (verb == "comment") {
                UndoScope scope(document, "Add comment");
                document.get_root_circuit()->add_comment(argument.toStdString());
                answer = "done";
            } else if (verb == "save") {
                answer = document.save() ? "saved" : "not saved";
            } else if (verb == "untitled-folder") {
                answer = untitled_snapshot_folder();
            } else if (verb == "quit") {
                document.remove_undo_snapshots();
                answer = "bye";
            }
        } catch (const Error& error) {
            answer = "error " + QString::fromStdString(error.message);
        }
        std::cout << answer_mark
                  << qPrintable(answer + (user.told.isEmpty() ? QString() : " told " + user.told.join(','))) << std::endl;
        if (verb == "quit")
            break;
    }
    return 0;
}

// The test's side of a child copy.
class OtherCopy {
public:
    OtherCopy()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(copy_variable), QStringLiteral("1"));
        _process.setProcessEnvironment(environment);
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(QCoreApplication::applicationFilePath(), QStringList());
        if (!_process.waitForStarted(120000))
            qFatal("the other copy did not start");
    }
    ~OtherCopy() { kill(); }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    // Waits for the answer however long the command takes.
    QString ask(const QString& command)
    {
        _process.write((command + "\n").toUtf8());
        for (;;) {
            while (!_process.canReadLine())
                if (!_process.waitForReadyRead(240000))
                    return QStringLiteral("no answer to ") + command;
            const QString line = QString::fromUtf8(_process.readLine()).trimmed();
            if (line.startsWith(answer_mark))
                return line.mid(int(strlen(answer_mark)));
        }
    }
    // As a crash ends it: no Quit, nothing removed.
    void kill()
    {
        if (_process.state() == QProcess::NotRunning)
            return;
        _process.kill();
        _process.waitForFinished(120000);
    }
    // Opens the file and makes one edit: the answers of both.
    QString edit(const QString& file, const QString& comment)
    {
        const QString opened = ask("open " + file);
        return opened + "; " + ask("comment " + comment);
    }
    void quit()
    {
        ask("quit");
        _process.closeWriteChannel();
        _process.waitForFinished(120000);
    }

private:
    QProcess _process;
};

CoreModel& document()
{
    return DocumentFixture::document();
}

QStringList comments_shown()
{
    QStringList texts;
    for (const auto& comment : document().get_current_circuit()->get_comments())
        texts << QString::fromStdString(comment->text()).trimmed();
    return texts;
}

QStringList history_files(const QString& folder)
{
    return QDir(folder).entryList(QStringList{".temp.*"}, QDir::Files | QDir::Hidden);
}

// The file with a layout of its own, so that opening it asks nothing else.
void give_layout(const DocumentFixture& files, const QString& name)
{
    files.open(name);
    files.save_all();
    document().drop_circuit();
    document().new_circuit();
}

QString user_history_folder_of(const QString& file)
{
    return user_history_folder(file, false);
}

} // namespace

class CopiesOnOneFileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The per-user history folder of this test program and its copies,
        // away from the user's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(_data_home.path()));
    }

    void a_stopped_copys_work_is_offered_though_another_copy_saved_since_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("recover") << "Recover Changes";
        QTest::newRow("discard") << "Discard Changes";
    }
    // Copy A edits without saving; copy B, on the same file, edits and saves
    // it; A is killed. A's work is a crash's, though the file is newer than
    // it: the next start offers it, and says that the file was saved since.
    // Whatever the answer, A's history goes: recovered work lives on in the
    // new copy's own history, discarded work is never offered again.
    void a_stopped_copys_work_is_offered_though_another_copy_saved_since()
    {
        QFETCH(QString, answer);
        DocumentFixture files;
        give_layout(files, "main.ctc");
        const QString main = files.path("main.ctc");
        OtherCopy a;
        QCOMPARE(a.edit(main, "work of A"), QString("opened; done"));
        OtherCopy b;
        QCOMPARE(b.edit(main, "work of B"), QString("opened told File in use; done"));
        QCOMPARE(b.ask("save"), QString("saved"));
        a.kill();

        QString question;
        {
            DialogAnswerer answerer;
            answerer.press(answer);
            document().open_file(main);
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen().front().text, QString("Crash data found"));
            question = answerer.seen().front().informative_text;
        }
        QVERIFY2(question.startsWith("The program seems to have crashed last time this circuit was edited.\n\n"
                                     "The file has been saved since"),
                 qPrintable(question));
        QVERIFY2(!question.contains("another instance"), qPrintable(question));
        const bool recovered = answer == "Recover Changes";
        QCOMPARE(comments_shown(), recovered ? QStringList{"work of A"} : QStringList{"work of B"});
        QCOMPARE(document().get_root_circuit()->has_unsaved_changes(), recovered);
        // A's history went; a recovery is this copy's snapshot now.
        QCOMPARE(history_files(files.path("")),
                 recovered ? QStringList({".temp.0.main.clt", ".temp.0.main.ctc", ".temp.lock.main.ctc",
                                          ".temp.version.main.ctc"})
                           : QStringList());
        b.quit();

        // This copy stops too before any edit (it lets go of its lock as a
        // process that ends does): what was recovered is offered again, what
        // was discarded is not.
        HistoryLocks::release(main);
        document().drop_circuit();
        document().new_circuit();
        DialogAnswerer again;
        if (recovered)
            again.press("Recover Changes");
        document().open_file(main);
        QCOMPARE(again.seen().size(), recovered ? 1 : 0);
        QCOMPARE(comments_shown(), recovered ? QStringList{"work of A"} : QStringList{"work of B"});
    }

    // Copy 1 edits; copy 2 opens the same file, which keeps its history
    // apart, edits and is killed; copy 1 quits without saving. The next
    // start finds copy 2's history where it was kept and offers it; once
    // answered, nothing of it is left.
    void the_work_of_a_copy_kept_apart_is_offered_once_no_copy_holds_it()
    {
        DocumentFixture files;
        give_layout(files, "main.ctc");
        const QString main = files.path("main.ctc");
        OtherCopy first;
        QCOMPARE(first.edit(main, "first"), QString("opened; done"));
        {
            OtherCopy second;
            QCOMPARE(second.edit(main, "bee"), QString("opened told File in use; done"));
            second.kill();
        }
        first.quit();
        QCOMPARE(history_files(files.path("")), QStringList());

        DialogAnswerer answerer;
        answerer.press("Recover Changes");
        document().open_file(main);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().front().text, QString("Crash data found"));
        QCOMPARE(comments_shown(), QStringList{"bee"});
        QVERIFY(document().get_root_circuit()->has_unsaved_changes());
        QCOMPARE(QDir(user_history_folder_of(main)).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    // A link to a circuit file is that file: a copy on the link and one on
    // the file see each other, and the work of one killed is offered to
    // the next under either name, kept beside the real file.
    void a_file_and_a_link_to_it_share_one_history()
    {
        DocumentFixture files;
        files.write("lib/cell.ctc", DocumentFixture::alu_text);
        give_layout(files, "lib/cell.ctc");
        QDir().mkpath(files.path("work"));
        for (const char* name : {"cell.ctc", "cell.clt"})
            QVERIFY(QFile::link(QString("../lib/") + name, files.path(QString("work/") + name)));
        const QString link = files.path("work/cell.ctc");

        OtherCopy copy;
        QCOMPARE(copy.edit(files.path("lib/cell.ctc"), "in lib"), QString("opened; done"));
        {
            DialogAnswerer answerer;
            answerer.press("OK");
            document().open_file(link);
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen().front().title, QString("File in use"));
        }
        copy.kill();
        document().drop_circuit();
        document().new_circuit();

        DialogAnswerer answerer;
        answerer.press("Recover Changes");
        document().open_file(link);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().front().text, QString("Crash data found"));
        QCOMPARE(comments_shown(), QStringList{"in lib"});
        QCOMPARE(QString::fromStdString(document().get_root_circuit()->get_file_path()), link);
        QVERIFY(QFileInfo(files.path("lib/.temp.0.cell.ctc")).isFile());
        QCOMPARE(history_files(files.path("work")), QStringList());
    }

    // Each copy's snapshots of an untitled circuit lie in a folder of its
    // run in the temporary folder: a killed copy's is removed by the next
    // copy that needs one, a running copy's stays.
    void a_killed_copy_leaves_no_folder_for_untitled_circuits()
    {
        OtherCopy killed;
        QCOMPARE(killed.ask("comment untitled work"), QString("done"));
        const QString left = killed.ask("untitled-folder");
        QVERIFY2(QFileInfo(left).isDir(), qPrintable(left));
        killed.kill();
        OtherCopy running;
        QCOMPARE(running.ask("comment untitled work"), QString("done"));
        const QString kept = running.ask("untitled-folder");
        QVERIFY(QFileInfo(kept).isDir());
        QVERIFY(!QFileInfo::exists(left));

        OtherCopy next;
        QCOMPARE(next.ask("comment untitled work"), QString("done"));
        QVERIFY(QFileInfo(next.ask("untitled-folder")).isDir());
        QVERIFY(QFileInfo(kept).isDir());
    }

private:
    QTemporaryDir _data_home;
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(copy_variable))
        return run_other_copy(argc, argv);
    qt_message_gate::install();
    int code = 0;
    {
        GuiApp app(argc, argv);
        app.setAttribute(Qt::AA_Use96Dpi, true);
        CopiesOnOneFileTest test;
        QTEST_SET_MAIN_SOURCE_PATH
        code = qt_message_gate::exec(test, argc, argv);
    }
    return qt_message_gate::finish(code);
}

#include "CopiesOnOneFileTest.moc"

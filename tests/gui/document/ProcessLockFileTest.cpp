#include "Support/FixtureFolder.h"
#include "Support/TestMain.h"

#include "document/ProcessLockFile.h"

#include <functional>

#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Another user, for a test run by the superuser, whom permissions do not bind.
constexpr uid_t other_user = 65534;

// Runs `step` as another user in a child process and gives its exit code;
// the test process itself stays as it is. Only system calls and plain Qt
// text work in the child, which ends without cleaning up.
int as_other_user(const std::function<int()>& step)
{
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(other_user) != 0 || setuid(other_user) != 0)
            _exit(90);
        _exit(step());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

uid_t owner_of(const QString& path)
{
    struct stat status {};
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_uid : uid_t(-1);
}

}

class ProcessLockFileTest : public QObject {
    Q_OBJECT
private slots:
    // One holder at a time, also within one process; the file names it.
    void a_lock_has_one_holder_until_it_goes()
    {
        FixtureFolder folder;
        const QString path = folder.path(".lock");
        QVERIFY(!ProcessLockFile::holder(path));
        {
            const std::unique_ptr<ProcessLockFile> lock = ProcessLockFile::take(path);
            QVERIFY(lock);
            QVERIFY(!ProcessLockFile::take(path));
            const std::optional<ProcessLockFile::Holder> holder = ProcessLockFile::holder(path);
            QVERIFY(holder);
            QCOMPARE(holder->process, qint64(getpid()));
        }
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!ProcessLockFile::holder(path));
    }

    // A process that ended holds nothing, whatever its file still names.
    void the_file_of_a_process_gone_is_taken_over()
    {
        FixtureFolder folder;
        const QString path = folder.write(".lock", "2147483646\nsomewhere\n");
        QVERIFY(!ProcessLockFile::holder(path));
        const std::unique_ptr<ProcessLockFile> lock = ProcessLockFile::take(path);
        QVERIFY(lock);
        QCOMPARE(ProcessLockFile::holder(path)->process, qint64(getpid()));
    }

    void a_file_another_user_left_data()
    {
        QTest::addColumn<mode_t>("folder_mode");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the folder allows it") << mode_t(0777) << true;
        // The sticky bit of a shared folder keeps another user's files.
        QTest::newRow("the folder does not") << mode_t(01777) << false;
    }
    // A process that ended holds nothing, whichever user made its file: the
    // next one puts a file of its own in its place where the folder lets it,
    // and where not, leaves it and takes nothing.
    void a_file_another_user_left()
    {
        QFETCH(mode_t, folder_mode);
        QFETCH(bool, taken);
        FixtureFolder folder;
        const QString shared = folder.path("shared");
        const QString path = folder.write("shared/.lock", "2147483646\nsomewhere\n");
        if (getuid() != 0) {
            // This user's own file that it may not write stands for another's;
            // a folder that keeps it needs another user.
            if (!taken)
                QSKIP("needs a file of another user");
            QVERIFY(QFile(path).setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            const std::unique_ptr<ProcessLockFile> lock = ProcessLockFile::take(path);
            QVERIFY(lock);
            QCOMPARE(ProcessLockFile::holder(path)->process, qint64(getpid()));
            return;
        }
        QCOMPARE(chmod(QFile::encodeName(folder.path(".")).constData(), 0755), 0);
        QCOMPARE(chmod(QFile::encodeName(shared).constData(), folder_mode), 0);
        const int code = as_other_user([&path] {
            // Held until the child ends, as by a copy that is killed.
            ProcessLockFile* lock = ProcessLockFile::take(path).release();
            if (!lock)
                return 1;
            const std::optional<ProcessLockFile::Holder> holder = ProcessLockFile::holder(path);
            return holder && holder->process == getpid() ? 0 : 2;
        });
        QCOMPARE(code, taken ? 0 : 1);
        QCOMPARE(owner_of(path), taken ? other_user : getuid());
        // Never a file of the attempt left beside it.
        QCOMPARE(QDir(shared).entryList(QDir::Files | QDir::Hidden), QStringList{".lock"});
    }

    // A link planted at the lock's name takes no lock and leaves the file it
    // names as it was.
    void a_link_at_the_name_is_not_followed()
    {
        FixtureFolder folder;
        const QString victim = folder.write("notes.txt", "mine\n");
        const QString path = folder.path(".lock");
        QVERIFY(QFile::link(victim, path));
        QVERIFY(!ProcessLockFile::take(path));
        QCOMPARE(FixtureFolder::read(victim), QByteArray("mine\n"));
        QVERIFY(QFileInfo(path).isSymLink());
    }

    // A lock whose file someone removed, and another process took anew,
    // leaves the new holder's file when it goes.
    void a_lock_lets_go_of_its_own_file_only()
    {
        FixtureFolder folder;
        const QString path = folder.path(".lock");
        std::unique_ptr<ProcessLockFile> first = ProcessLockFile::take(path);
        QVERIFY(first);
        QVERIFY(QFile::remove(path));
        const std::unique_ptr<ProcessLockFile> second = ProcessLockFile::take(path);
        QVERIFY(second);
        first.reset();
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(ProcessLockFile::holder(path));
    }
};

TAVRION_GUI_TEST_MAIN(ProcessLockFileTest)
#include "ProcessLockFileTest.moc"

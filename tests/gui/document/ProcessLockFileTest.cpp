#include "Support/FixtureFolder.h"
#include "Support/TestMain.h"

#include "document/ProcessLockFile.h"

#include <QtTest>

#include <unistd.h>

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

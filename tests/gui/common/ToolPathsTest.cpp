/*
 * Checks where the program looks for its installation folder, its data sheets and its helper
 * programs, and which error it gives when one is missing. Before each test, init() lays out the
 * same small tree of folders and files in a temporary folder. The tests then point TAVRION_HOME
 * and PATH into that tree, call the lookups and compare the paths or error messages. Environment
 * and current folder belong to the whole process, so each test puts back what it changed.
 */
#include "Support/TestMain.h"
#include "common/ToolPaths.h"

#include "Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <string>

namespace {

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
public:
    // The old state is read in the initializers, before the body overwrites it. Only the pointer
    // to the name is kept, so name must outlive the object, as a literal does.
    ScopedEnv(const char* name, const QByteArray& value)
        : _name(name), _had(qEnvironmentVariableIsSet(name)), _old(qgetenv(name))
    {
        qputenv(_name, value);
    }
    ~ScopedEnv()
    {
        // qgetenv gives an empty array both for an unset variable and for an empty one; _had tells
        // them apart, so that a variable that was unset is removed again and not left empty.
        if (_had)
            qputenv(_name, _old);
        else
            qunsetenv(_name);
    }

private:
    const char* _name;
    bool _had;
    QByteArray _old;
};

void make_file(const QString& path, bool executable)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // The permissions are set outright, so whether the file is executable does not depend on the
    // umask.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    QVERIFY(file.setPermissions(permissions));
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// Gives the message of the Error that call throws, or an empty string if it returns normally.
// Other exceptions pass through and fail the test.
QString error_of(const std::function<std::string()>& call)
{
    try {
        call();
    } catch (const Error& error) {
        return QString::fromStdString(error.message);
    }
    return QString();
}

} // namespace

// A temporary installation folder and a PATH folder holding an executable, a
// file that is not executable and a folder, all named with a non-ASCII letter.
class ToolPathsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, while _root stays the same.
    // mkpath accepts folders that exist and make_file overwrites, so a file that a test removed is
    // back for the next one.
    void init()
    {
        QVERIFY(_root.isValid());
        const QDir root(_root.path());
        QVERIFY(root.mkpath(QStringLiteral("hôme/DataSheets")));
        QVERIFY(root.mkpath(QStringLiteral("bin/a_folder")));
        QVERIFY(root.mkpath(QStringLiteral("cwd")));
        _home = root.filePath(QStringLiteral("hôme"));
        _bin = root.filePath(QStringLiteral("bin"));
        make_file(_bin + QStringLiteral("/édit"), true);
        make_file(_bin + QStringLiteral("/plain"), false);
        make_file(_bin + QStringLiteral("/minipro"), true);
        make_file(_home + QStringLiteral("/galette"), true);
        // These two are executable, so a lookup can pass them over only because of where they lie,
        // not because of their permissions.
        make_file(_root.path() + QStringLiteral("/cwd/local"), true);
        make_file(_root.path() + QStringLiteral("/cwd/minipro"), true);
    }

    void tools_are_found_in_the_installation_folder_then_on_path()
    {
        ScopedEnv home("TAVRION_HOME", _home.toUtf8());
        ScopedEnv path("PATH", _bin.toUtf8());
        QCOMPARE(QString::fromStdString(find_installation_directory()), _home);
        QCOMPARE(QString::fromStdString(get_galette_path()), _home + QStringLiteral("/galette"));
        // The installation folder holds no minipro, so this one comes from PATH.
        QCOMPARE(QString::fromStdString(get_minipro_path()), _bin + QStringLiteral("/minipro"));
        QCOMPARE(QString::fromStdString(get_datasheet_directory()), _home + QStringLiteral("/DataSheets"));
    }

    void a_home_with_a_trailing_slash_gives_the_same_paths()
    {
        ScopedEnv home("TAVRION_HOME", (_home + QStringLiteral("/")).toUtf8());
        QCOMPARE(QString::fromStdString(get_galette_path()), _home + QStringLiteral("/galette"));
    }

    void missing_pieces_give_their_errors_verbatim()
    {
        const QString nowhere = _root.path() + QStringLiteral("/nowhere");
        {
            ScopedEnv home("TAVRION_HOME", nowhere.toUtf8());
            const QString expected =
                QStringLiteral("Cannot find Tavrion's installation directory! Tried looking for executable at '%1'.")
                    .arg(nowhere);
            // The lookups of galette and the data sheets need the installation folder first and
            // hand on its error unchanged.
            QCOMPARE(error_of(find_installation_directory), expected);
            QCOMPARE(error_of(get_galette_path), expected);
            QCOMPARE(error_of(get_datasheet_directory), expected);
        }
        {
            // A relative home would be found from the current folder.
            ScopedEnv home("TAVRION_HOME", "hôme");
            QVERIFY(error_of(find_installation_directory).startsWith(QStringLiteral("Cannot find Tavrion's")));
        }
        // Now the installation folder exists but lacks galette and DataSheets, and PATH names an
        // empty folder, so the search there finds nothing either.
        ScopedEnv home("TAVRION_HOME", _bin.toUtf8());
        ScopedEnv path("PATH", (_home + QStringLiteral("/DataSheets")).toUtf8());
        QCOMPARE(error_of(get_galette_path),
                 QStringLiteral("Cannot find Galette executable! Tried looking at '%1/galette'.").arg(_bin));
        QCOMPARE(error_of(get_datasheet_directory),
                 QStringLiteral("Cannot find the datasheets! Tried looking at '%1/DataSheets'.").arg(_bin));
        // The home is _bin here, so its minipro would be found. init() makes the file again before
        // the next test.
        QFile::remove(_bin + QStringLiteral("/minipro"));
        QCOMPARE(error_of(get_minipro_path),
                 QStringLiteral("Cannot find minipro executable! Tried looking at '%1/minipro'.").arg(_bin));
    }

    void without_tavrion_home_the_program_folder_is_the_installation()
    {
        ScopedEnv home("TAVRION_HOME", "");
        // applicationDirPath() needs a running application object, so this class cannot use the
        // appless main.
        QCOMPARE(QString::fromStdString(find_installation_directory()), QCoreApplication::applicationDirPath());
    }

    void program_exists_cases_data()
    {
        // BIN stands for _bin in both columns. Qt Test calls this function before init(), so _bin
        // may not be set yet, and the test fills it in.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("found");
        QTest::newRow("executable on PATH") << "édit" << "BIN/édit";
        QTest::newRow("not executable on PATH") << "plain" << "";
        QTest::newRow("folder on PATH") << "a_folder" << "";
        QTest::newRow("unknown") << "nothing_here" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("with .exe") << "édit.exe" << "";
        QTest::newRow("executable by path") << "BIN/édit" << "BIN/édit";
        QTest::newRow("not executable by path") << "BIN/plain" << "";
        QTest::newRow("folder by path") << "BIN/a_folder" << "";
        QTest::newRow("only in the current folder") << "local" << "";
        // The current folder's copy comes first on PATH; the one found is
        // the one started.
        QTest::newRow("also in the current folder") << "minipro" << "BIN/minipro";
        QTest::newRow("relative path to the current folder") << "./local" << "./local";
    }

    void program_exists_cases()
    {
        QFETCH(QString, program);
        QFETCH(QString, found);
        // Empty and relative entries would search the current folder.
        ScopedEnv path("PATH", (QStringLiteral("::.:cwd:") + _root.path() + QStringLiteral("/nowhere:") + _bin + ":")
                                   .toUtf8());
        // The current folder is put back before the first comparison, because a failing QCOMPARE
        // returns at once and would leave the later tests in cwd.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(_root.path() + QStringLiteral("/cwd")));
        program.replace(QStringLiteral("BIN"), _bin);
        found.replace(QStringLiteral("BIN"), _bin);
        const std::string result = ::find_program(utf8(program));
        const bool exists = ::program_exists(utf8(program));
        QDir::setCurrent(previous);
        QCOMPARE(QString::fromStdString(result), found);
        // program_exists must agree with find_program: true just where a path is expected.
        QCOMPARE(exists, !found.isEmpty());
    }

    // ScopedEnv can only set a value, so a PATH that is missing altogether is made by hand here,
    // and put back before the checks that may return early.
    void without_path_only_paths_are_found()
    {
        const bool had = qEnvironmentVariableIsSet("PATH");
        const QByteArray old = qgetenv("PATH");
        qunsetenv("PATH");
        const bool bare = ::program_exists("sh");
        const bool by_path = ::program_exists(utf8(_bin + QStringLiteral("/édit")));
        if (had)
            qputenv("PATH", old);
        QVERIFY(!bare);
        QVERIFY(by_path);
    }

private:
    QTemporaryDir _root;
    QString _home;
    QString _bin;
};

TAVRION_GUI_TEST_MAIN(ToolPathsTest)
#include "ToolPathsTest.moc"

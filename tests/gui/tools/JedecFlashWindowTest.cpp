#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "app/GuiApp.h"
#include "common/UrlOpener.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "tools/JedecFlashWindow.h"
#include "tools/LogicEditor.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

namespace {

// The stand-ins for the assembler and the programmer: shell scripts that log
// how they were started to $JEDEC_TEST_LOG and behave as $GALETTE_MODE and
// $MINIPRO_MODE ask.
const QString stand_ins = QDir::cleanPath(QStringLiteral(TAVRION_TEST_DATA_DIR "/gui/tools/JedecStandIns"));

GuiApp& app()
{
    return *GuiApp::instance();
}

// Tests share this window through the application, so text in the pane or a changed time limit
// would carry over to the next test if init() did not reset both.
JedecFlashWindow& window()
{
    return *app().get_jedec_flash_window();
}

// Looks a child up by object name and type. A missing name or a wrong type ends the whole run
// through qFatal, so callers may use the reference unchecked.
template <typename Widget = QPushButton>
Widget& field(const char* name)
{
    auto* widget = window().findChild<Widget*>(QLatin1String(name));
    if (!widget)
        qFatal("no %s in the window", name);
    return *widget;
}

void click(const char* button)
{
    field(button).click();
}

// Each paragraph of the pane as its colour's name, a blank and its text.
QStringList pane()
{
    QStringList lines;
    const QTextDocument& document = *field<QTextBrowser>("textBrowser").document();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Only the first fragment decides the colour, so a paragraph of mixed colours counts as
        // the colour it starts with.
        const QColor colour = block.begin().fragment().charFormat().foreground().color();
        // A colour outside the three expected ones appears as its hex name, so a failed comparison
        // shows what was really there.
        const QString name = colour == Qt::black       ? QStringLiteral("black")
                             : colour == Qt::darkGreen ? QStringLiteral("green")
                             : colour == Qt::red       ? QStringLiteral("red")
                                                       : colour.name();
        lines.append(name + QLatin1Char(' ') + block.text());
    }
    // An empty document still holds one empty block, whose default brush is black, so a cleared
    // pane would read as one line "black ". It is reported as no lines instead.
    if (lines == QStringList{QStringLiteral("black ")})
        return {};
    return lines;
}

// The expected line with the path in place of "%1", where it has one.
QString filled(QString line, const QString& path)
{
    // replace() leaves a line without the marker as it is, where arg() would print a warning.
    return line.replace(QStringLiteral("%1"), path);
}

// Paragraphs of one colour in a row joined into one: how a tool's output
// is cut into reads depends on the machine's load.
QStringList merged(const QStringList& lines)
{
    // "red a", "red b", "black c" become "red ab", "black c". The text after the first blank is
    // appended without a separator, so further blanks in the output are kept.
    QStringList joined;
    for (const QString& line : lines) {
        const QString colour = line.section(QLatin1Char(' '), 0, 0);
        if (!joined.isEmpty() && joined.last().section(QLatin1Char(' '), 0, 0) == colour)
            joined.last() += line.section(QLatin1Char(' '), 1);
        else
            joined.append(line);
    }
    return joined;
}

// Resolves symbolic links, so a folder reached through a link still compares equal to its real
// path. A path that does not exist gives an empty string.
QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// What the stand-ins logged, one line per start.
QStringList started()
{
    const QString text = QString::fromUtf8(FixtureFolder::read(qEnvironmentVariable("JEDEC_TEST_LOG")));
    // Skipping empty parts drops the piece after the final newline, so the list's size is the
    // number of starts.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The default folder is evaluated at each call, so a test that has changed the current folder gets
// the new one in its expected line.
QString assembler_line(const QString& pld, const QString& folder = QDir::currentPath())
{
    return QStringLiteral("galette [%1] in %2").arg(pld, canonical(folder));
}

QString programmer_line(const QString& jed)
{
    return QStringLiteral("minipro [-p] [ATF22V10CQZ] [-w] [%1] in %2 map found").arg(jed, canonical(stand_ins));
}

// A failed QVERIFY leaves only this helper: the calling test is marked as failed but goes on.
void write_executable(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    // The script must be closed before it is run, since Linux refuses to execute a file that is
    // still open for writing.
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
}

// Answers the next message box with OK and gives its title and text.
class OneBox {
public:
    // The answer is arranged before the box appears, so the object must exist before the click
    // that brings the box up.
    OneBox() { _answers.press(QStringLiteral("OK")); }
    QString title_and_text() const
    {
        // value(0) gives an empty entry when no box came up, so the result is then ": " and the
        // comparison fails instead of the access.
        const DialogAnswerer::Seen seen = _answers.seen().value(0);
        return seen.title + QStringLiteral(": ") + seen.text;
    }

private:
    DialogAnswerer _answers;
};

} // namespace

// The decoder example's logic editor hands its program to the window, whose
// path field is pointed into the test's folder.
class JedecFlashWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Some tests change PATH and the current folder, so the values from before the first test
        // are kept for init() and cleanup() to put back.
        _path = qgetenv("PATH");
        _working_folder = QDir::currentPath();
        qputenv("JEDEC_TEST_LOG", _scratch.filePath(QStringLiteral("started.log")).toUtf8());
    }

    void init()
    {
        // Child processes inherit these variables, so a mode left over from one test would change
        // the tools of the next.
        qputenv("TAVRION_HOME", stand_ins.toUtf8());
        qputenv("PATH", _path);
        qunsetenv("GALETTE_MODE");
        qunsetenv("MINIPRO_MODE");
        // Without this, started() would also count the starts of earlier tests.
        QFile::remove(qEnvironmentVariable("JEDEC_TEST_LOG"));
        _shown = std::make_unique<ShownCircuit>();
        _shown->open(FixtureFolder::read(QStringLiteral(TAVRION_EXAMPLES_DIR "/pld_address_decoder.ctc")));
        GuiNode* node = app().get_gui_circuit()->find_node("decoder");
        QVERIFY(node);
        _editor = app().open_logic_editor(node->get_component(), node, false);
        // This click hands the editor to the window, which then shows the path of decoder.pld
        // beside the opened circuit.
        _editor->findChild<QPushButton*>(QStringLiteral("flash_button"))->click();
        // Undoes the 500 ms limit that the "hang" row sets, which could stop a healthy assembler
        // on a loaded machine.
        window().set_assembler_time_limit(30000);
        click("clear_button");
    }

    void cleanup()
    {
        // A programmer still running would be using files that are about to go, and would make the
        // next test's flash be refused.
        QTRY_VERIFY_WITH_TIMEOUT(!window().is_programming(), 30000);
        // Some tests make the circuit's folder the current one, so it is left before the circuit
        // is released.
        QDir::setCurrent(_working_folder);
        window().hide();
        // The pointer is null if the test has already deleted the editor, and deleting null does
        // nothing.
        delete _editor;
        _shown.reset();
    }

    void the_form_has_its_size_title_and_captions()
    {
        // A window of its own shows the form's initial size and state, which the shared window may
        // have lost by now.
        JedecFlashWindow fresh(app(), nullptr);
        QCOMPARE(fresh.objectName(), QStringLiteral("JedecFlashWindow"));
        QCOMPARE(fresh.windowTitle(), QStringLiteral("Gallette export, jedec generation and device flash"));
        QCOMPARE(fresh.size(), QSize(627, 447));
        QVERIFY(!fresh.logic_editor());
        // The application's window, made floating while hidden, opens at
        // least that large.
        QVERIFY(window().width() >= 627 && window().height() >= 447);
        const std::pair<const char*, const char*> captions[] = {
            {"label_2", "PLD file:"},
            {"open_directory_button", "..."},
            {"label", "Output:"},
            {"export_button", "Export"},
            {"generate_jedec_button", "Generate JEDEC"},
            {"flash_device_button", "Flash Device"},
            {"clear_button", "Clear"},
            {"open_file_browser_button", "Open File Browser"},
            {"close_button", "Close"},
        };
        // Reading the caption as a property lets one loop check labels and buttons alike.
        for (const auto& [name, caption] : captions)
            QCOMPARE(field<QWidget>(name).property("text").toString(), QString::fromLatin1(caption));
        QVERIFY(window().isVisible());
        QCOMPARE(window().pld_path(), _shown->path(QStringLiteral("decoder.pld")));
        QCOMPARE(window().logic_editor(), _editor);
        // Close only hides the window; the editor stays attached to it.
        click("close_button");
        QVERIFY(window().isHidden());
        QCOMPARE(window().logic_editor(), _editor);
    }

    void the_pane_shows_plain_text_paragraphs_in_their_colours()
    {
        window().log_command(QStringLiteral("$ galette x.pld "));
        window().log_text(QStringLiteral("<b>bold?</b> <a href=\"file:///etc\">link</a>\n"));
        window().log_error(QStringLiteral("two\nlines"));
        // Markup arrives as literal text, a newline inside a text starts another paragraph, and
        // the one at the end of log_text() adds no empty paragraph.
        QCOMPARE(pane(), (QStringList{"green $ galette x.pld ", "black <b>bold?</b> <a href=\"file:///etc\">link</a>",
                                      "red two", "red lines"}));
        QVERIFY(!field<QTextBrowser>("textBrowser").openLinks());
        click("clear_button");
        QCOMPARE(pane(), QStringList());
    }

    void export_writes_the_program_and_reports_its_size()
    {
        click("export_button");
        const QString pld = _shown->path(QStringLiteral("decoder.pld"));
        const QByteArray written = FixtureFolder::read(pld);
        QVERIFY(written.startsWith("GAL22V10\ndecoder\n"));
        // The reported size is compared with the bytes read back from disk, so the message cannot
        // pass with a wrong count.
        QCOMPARE(pane(), QStringList{QStringLiteral("black Success: wrote %1 bytes to file '%2'")
                                         .arg(written.size())
                                         .arg(pld)});
        // Export writes the program but starts no tool.
        QVERIFY(started().isEmpty());
    }

    void generate_jedec_reports_each_way_the_assembler_ends_data()
    {
        // "report" holds the paragraphs after the two that every row shares, and "map" tells
        // whether a fuse map exists at the end.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("report");
        QTest::addColumn<bool>("map");
        const QString success = QStringLiteral("black Success: JEDEC files were generated from '%1'.");
        QTest::newRow("silent") << "ok" << QStringList{success} << true;
        // A warning takes the place of the success line, yet the map is still written.
        QTest::newRow("warning on standard output")
            << "warn" << QStringList{"black Warning: pin 23 is not used"} << true;
        QTest::newRow("error")
            << "error"
            << QStringList{"red Error in line 4: unknown pin name 'RAMX'", "red The assembler ended with exit code 1."}
            << false;
        // The removed old map shows it: the assembler wrote none.
        QTest::newRow("no map") << "nojed" << QStringList{success} << false;
        QTest::newRow("crash") << "crash" << QStringList{"red The assembler crashed."} << false;
        // The 500 in this text must match the limit that the test sets for this row.
        QTest::newRow("hang") << "hang" << QStringList{"red The assembler did not end within 500 ms and was stopped."}
                              << false;
    }
    void generate_jedec_reports_each_way_the_assembler_ends()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, report);
        QFETCH(bool, map);
        qputenv("GALETTE_MODE", mode.toUtf8());
        // Short only where it must pass: a loaded machine may start a shell slowly.
        if (mode == QLatin1String("hang"))
            window().set_assembler_time_limit(500);
        // A relative name, and one that looks like an option, reaches the
        // assembler as an absolute path.
        QDir::setCurrent(folder());
        field<QLineEdit>("directory_line_edit").setText(QStringLiteral("-w.pld"));
        const QString pld = _shown->path(QStringLiteral("-w.pld"));
        const QString jed = _shown->path(QStringLiteral("-w.jed"));
        // A stale map is planted so that a run without a new one shows whether the old one was
        // removed.
        _shown->write(QStringLiteral("-w.jed"), "a map of an older program");

        click("generate_jedec_button");

        QStringList expected{
            QStringLiteral("black Success: wrote %1 bytes to file '%2'").arg(QFileInfo(pld).size()).arg(pld),
            QStringLiteral("green $ %1/galette %2 ").arg(stand_ins, pld)};
        for (const QString& line : report)
            expected.append(filled(line, pld));
        // No polling here: the click returns only after the assembler has ended or been stopped.
        QCOMPARE(pane(), expected);
        QCOMPARE(started(), QStringList{assembler_line(pld)});
        QCOMPARE(QFileInfo::exists(jed), map);
        QVERIFY(FixtureFolder::read(jed) != "a map of an older program");
        QVERIFY(field("generate_jedec_button").isEnabled());
    }

    void flash_device_runs_the_programmer_in_its_own_folder_on_the_new_map()
    {
        const QString pld = _shown->path(QStringLiteral("decoder.pld"));
        const QString jed = _shown->path(QStringLiteral("decoder.jed"));
        click("flash_device_button");
        QTRY_VERIFY(!window().is_programming());
        // mid(1) leaves out the "wrote ... bytes" paragraph, which other tests check.
        QCOMPARE(pane().mid(1), (QStringList{
                                    QStringLiteral("green $ %1/galette %2 ").arg(stand_ins, pld),
                                    QStringLiteral("black Success: JEDEC files were generated from '%1'.").arg(pld),
                                    QStringLiteral("green $ %1/minipro -p ATF22V10CQZ -w %2 ").arg(stand_ins, jed),
                                    QStringLiteral("black Found TL866II+ 04.2.132"),
                                }));
        // The log is in order of start, so this also proves that the assembler ran before the
        // programmer.
        QCOMPARE(started(), (QStringList{assembler_line(pld), programmer_line(jed)}));
    }

    // Only the file name's extension changes; a name that is no ".pld" is
    // refused before anything is written or run.
    void the_map_lies_beside_the_program_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("upper-case extension") << "D.PLD" << "D.jed" << QString();
        // Replacing ".pld" anywhere in the path would give x.jed/d.jed; only the file name may
        // change.
        QTest::newRow("in a folder named x.pld") << "x.pld/d.pld" << "x.pld/d.jed" << QString();
        QTest::newRow("dots in the base name") << "rev.1.pld" << "rev.1.jed" << QString();
        QTest::newRow("not a program file")
            << "d.txt" << QString()
            << "red The program file '%1' must end in \".pld\": the fuse map is written beside it as \".jed\".";
        // The test creates x.pld as a folder, so the name passes the extension check and the
        // failure comes from opening it for writing.
        QTest::newRow("a folder") << "x.pld" << QString() << "black *** ERROR: writing failed, reason: '";
        QTest::newRow("a missing folder") << "gone/d.pld" << QString() << "black *** ERROR: writing failed, reason: '";
    }
    void the_map_lies_beside_the_program()
    {
        QFETCH(QString, program);
        QFETCH(QString, map);
        QFETCH(QString, refusal);
        QDir(folder()).mkdir(QStringLiteral("x.pld"));
        const QString pld = _shown->path(program);
        field<QLineEdit>("directory_line_edit").setText(pld);

        click("flash_device_button");
        QTRY_VERIFY(!window().is_programming());

        if (refusal.isEmpty()) {
            // programmer_line() names the expected map, so this checks the derived name as the
            // programmer received it.
            QCOMPARE(started(), (QStringList{assembler_line(pld), programmer_line(_shown->path(map))}));
        } else {
            // A single paragraph shows that the refusal ended the whole sequence.
            QCOMPARE(pane().size(), 1);
            // Only the beginning is compared, because a reason that differs from case to case may
            // follow it.
            QVERIFY2(pane()[0].startsWith(filled(refusal, pld)), qPrintable(pane()[0]));
            QVERIFY(started().isEmpty());
            // isFile() and not exists(), because in the "a folder" row the path does exist, as a
            // folder.
            QVERIFY(!QFileInfo(pld).isFile());
        }
    }

    void flash_device_stops_before_the_programmer_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("last_line");
        // A warning is enough to stop the flash, although the assembler writes a map in this mode.
        QTest::newRow("a warning") << "warn" << "black Warning: pin 23 is not used";
        QTest::newRow("an error") << "error" << "red The assembler ended with exit code 1.";
        QTest::newRow("no map") << "nojed" << "red Can't find JEDEC file '%1'";
    }
    void flash_device_stops_before_the_programmer()
    {
        QFETCH(QString, mode);
        QFETCH(QString, last_line);
        qputenv("GALETTE_MODE", mode.toUtf8());
        click("flash_device_button");
        // Checked at once, without polling: the programmer must not have been started when the
        // click returns.
        QVERIFY(!window().is_programming());
        // The marker stands for the map's path here, not for the program's as in the assembler's
        // reports.
        QCOMPARE(pane().last(), filled(last_line, _shown->path(QStringLiteral("decoder.jed"))));
        // The one start is the assembler's.
        QCOMPARE(started().size(), 1);
    }

    void the_programmer_reports_on_its_two_streams_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("report");
        // An empty "box" means that no message box is expected.
        QTest::addColumn<QString>("box");
        QTest::newRow("progress redrawn in place")
            << "progress"
            << QStringList{"red Writing Code...  0%Writing Code... 50%Writing Code... 100%"}
            << QString();
        QTest::newRow("failure") << "fail" << QStringList{"red Invalid Chip ID: expected 0x1e, got 0x00"} << QString();
        QTest::newRow("crash") << "crash" << QStringList{"red Writing Code..."}
                               << "Crash: The minipro executable unforunately crashed.";
    }
    void the_programmer_reports_on_its_two_streams()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, report);
        QFETCH(QString, box);
        qputenv("MINIPRO_MODE", mode.toUtf8());
        std::optional<OneBox> crash_box;
        if (!box.isEmpty())
            crash_box.emplace();

        click("flash_device_button");
        QTRY_VERIFY(!window().is_programming());

        // mid(4) skips the four paragraphs before the programmer's output: the written size, the
        // assembler's command, its success and the programmer's command. Merging is needed because
        // one stretch of output may arrive in several reads.
        QCOMPARE(merged(pane().mid(4)), report);
        if (crash_box)
            QCOMPARE(crash_box->title_and_text(), box);
    }

    // The step buttons come back while the programmer runs on; Clear leaves
    // it running, and a second Flash is refused without touching its map.
    void a_slow_programmer_runs_on_alone()
    {
        qputenv("MINIPRO_MODE", "slow");
        const QString release = _shown->path(QStringLiteral("release"));
        qputenv("MINIPRO_RELEASE", release.toUtf8());
        click("flash_device_button");
        QVERIFY(window().is_programming());
        for (const char* button : {"export_button", "generate_jedec_button", "flash_device_button"})
            QVERIFY2(field(button).isEnabled(), button);
        // The programmer logs its start some time after the click has returned. Both starts must
        // be in the log before the second flash, or the later count of 2 would prove nothing.
        QTRY_COMPARE(started().size(), 2);

        click("clear_button");
        QCOMPARE(pane(), QStringList());
        click("flash_device_button");
        QCOMPARE(pane(), QStringList{"red The device programmer is still running: wait for it to end before you flash "
                                     "again."});
        // Still two starts: the refusal comes before the assembler, which would have replaced the
        // map in use.
        QCOMPARE(started().size(), 2);
        QVERIFY(window().is_programming());

        // Lets the programmer end; otherwise cleanup() would wait until its own time limit.
        _shown->write(QStringLiteral("release"), "");
        QTRY_VERIFY(!window().is_programming());
        QCOMPARE(pane().last(), QStringLiteral("black Verification OK"));
    }

    void missing_or_broken_tools_are_reported_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QByteArray>("galette");
        QTest::addColumn<QByteArray>("minipro");
        QTest::addColumn<QString>("report");
        // Strips the last extension of its argument and writes a one-character map: for
        // /t/decoder.pld that is /t/decoder.jed. The shell is given by its full path because PATH
        // is narrowed before the run.
        const QByteArray works = "#!/bin/sh\nprintf '*' > \"${1%.*}.jed\"\n";
        // The file exists and is executable, but its interpreter does not exist, so finding it
        // succeeds and starting it fails.
        const QByteArray broken = "#!/nonexistent/interpreter\n";
        QTest::newRow("no installation folder")
            << "gone" << QByteArray() << QByteArray()
            << "Failire: Cannot find Tavrion's installation directory! Tried looking for executable at '%1'.";
        QTest::newRow("no assembler")
            << "home" << QByteArray() << QByteArray()
            << "Failire: Cannot find Galette executable! Tried looking at '%1/galette'.";
        QTest::newRow("no programmer")
            << "home" << works << QByteArray()
            << "Failire: Cannot find minipro executable! Tried looking at '%1/minipro'.";
        QTest::newRow("an assembler that cannot start")
            << "home" << broken << QByteArray() << "red Cannot start '%1/galette': ";
        QTest::newRow("a programmer that cannot start")
            << "home" << works << broken << "red Cannot start '%1/minipro': ";
    }
    void missing_or_broken_tools_are_reported()
    {
        QFETCH(QString, home);
        QFETCH(QByteArray, galette);
        QFETCH(QByteArray, minipro);
        QFETCH(QString, report);
        QTemporaryDir folder;
        const QString installed = folder.filePath(home);
        // Only "home" is created, so the row with "gone" points to a folder that does not exist.
        QDir(folder.path()).mkdir(QStringLiteral("home"));
        // An empty script stands for a tool that is not installed.
        if (!galette.isEmpty())
            write_executable(installed + QStringLiteral("/galette"), galette);
        if (!minipro.isEmpty())
            write_executable(installed + QStringLiteral("/minipro"), minipro);
        qputenv("TAVRION_HOME", installed.toUtf8());
        // PATH holds no tool either.
        qputenv("PATH", folder.path().toUtf8());
        std::optional<OneBox> box;
        // Reports that begin with this word are message boxes with it as their title; the others
        // are paragraphs in the pane.
        if (report.startsWith(QLatin1String("Failire")))
            box.emplace();

        click("flash_device_button");
        QTRY_VERIFY(!window().is_programming());

        const QString expected = filled(report, installed);
        const QString seen = box ? box->title_and_text() : pane().last();
        // A failed start is followed by the system's reason, so only the beginning is compared.
        QVERIFY2(seen.startsWith(expected), qPrintable(seen));
        QVERIFY(field("flash_device_button").isEnabled());
    }

    void without_a_live_editor_no_step_runs()
    {
        // Also when the editor goes while the file is being chosen.
        field<QLineEdit>("directory_line_edit").clear();
        {
            DialogAnswerer answers;
            // With the path field empty, Export asks for a file first. The editor is deleted while
            // that dialog is open, so the check for a live editor has to come after the dialog
            // too.
            answers.act([this](QWidget& dialog) {
                delete _editor;
                dialog.close();
            });
            answers.press(QStringLiteral("OK"));
            click("export_button");
            // Entry 0 is the file dialog, entry 1 the message box that follows it.
            QCOMPARE(answers.seen().value(1).text, QStringLiteral("No logic editor is open for this window."));
        }
        // With a path in the field no file dialog comes first, so the message box is the first one
        // seen in the loop.
        field<QLineEdit>("directory_line_edit").setText(_shown->path(QStringLiteral("decoder.pld")));
        for (const char* button : {"export_button", "generate_jedec_button", "flash_device_button"}) {
            OneBox box;
            click(button);
            QCOMPARE(box.title_and_text(), QStringLiteral("Failire: No logic editor is open for this window."));
        }
        QVERIFY(!QFileInfo::exists(_shown->path(QStringLiteral("decoder.pld"))));
        QVERIFY(started().isEmpty());
    }

    void an_empty_field_asks_for_the_file_and_a_cancel_runs_nothing()
    {
        field<QLineEdit>("directory_line_edit").clear();
        {
            DialogAnswerer answers;
            answers.press(QStringLiteral("Cancel"));
            click("generate_jedec_button");
            QCOMPARE(answers.seen().value(0).title, QStringLiteral("Select File..."));
        }
        QCOMPARE(pane(), QStringList());
        QVERIFY(started().isEmpty());

        const QString chosen = _shown->path(QStringLiteral("chosen.pld"));
        {
            DialogAnswerer answers;
            answers.type_path(chosen);
            click("generate_jedec_button");
        }
        // The chosen path is put into the field, so later steps use it without asking again.
        QCOMPARE(window().pld_path(), chosen);
        QCOMPARE(started(), QStringList{assembler_line(chosen)});
        QVERIFY(QFileInfo::exists(_shown->path(QStringLiteral("chosen.jed"))));
    }

    void open_file_browser_shows_the_absolute_folder()
    {
        QList<QUrl> opened;
        // The replacement records the addresses instead of opening a desktop program, and the
        // previous handler is kept to be put back.
        const UrlHandler desktop = set_url_handler([&opened](const QUrl& url) {
            opened.append(url);
            return true;
        });
        click("open_file_browser_button");
        QDir::setCurrent(folder());
        field<QLineEdit>("directory_line_edit").setText(QStringLiteral("sub/d.pld"));
        click("open_file_browser_button");
        field<QLineEdit>("directory_line_edit").clear();
        click("open_file_browser_button");
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave a handler that refers to the destroyed list.
        set_url_handler(desktop);
        // Three clicks give two addresses: an empty field opens nothing. The relative sub/d.pld is
        // resolved against the current folder, and "sub" need not exist.
        QCOMPARE(opened, (QList<QUrl>{QUrl::fromLocalFile(folder()),
                                      QUrl::fromLocalFile(_shown->path(QStringLiteral("sub")))}));
    }

private:
    // cleanPath() removes the "/." at the end, so the result compares equal to paths built without
    // it.
    QString folder() const { return QDir::cleanPath(_shown->path(QStringLiteral("."))); }

    QTemporaryDir _scratch;
    QByteArray _path;
    QString _working_folder;
    std::unique_ptr<ShownCircuit> _shown;
    // A QPointer becomes null by itself when the editor is destroyed, which one test does before
    // cleanup() deletes it.
    QPointer<LogicEditor> _editor;
};

TAVRION_GUI_APP_TEST_MAIN(JedecFlashWindowTest)
#include "JedecFlashWindowTest.moc"

/*
 * Drives the one running application object through its start: the default sequence, files named
 * as arguments, the first-run video questions and the sequence editor's visibility. The test
 * functions share that object, its document and the stored settings, so what one function loads is
 * still there for the next. Boxes are answered by a DialogAnswerer filled with its presses before
 * the call that raises them, and its record of titles and texts is checked afterwards. Functions
 * that need the main event loop go through run_and_answer, which starts the loop and leaves it
 * again.
 */
#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShortQuote.h"
#include "TestSequence/TestSequence.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "common/UrlOpener.h"
#include "simulation/PortAssignTableModel.h"
#include "simulation/TestSequenceEditor.h"
#include "BuildInfo.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

CoreModel& document()
{
    return *GuiApp::instance()->get_core_model();
}

QAction* text_editor_action()
{
    // Found by object name, so this string has to match the name that the main window gives the
    // action.
    return GuiApp::instance()->get_main_window()->findChild<QAction*>("actionOpen_Sequence_In_Text_Editor");
}

QString copy_example(const QTemporaryDir& folder, const QString& name, const QString& as)
{
    // QFile::copy does not overwrite, so a target name serves once per folder.
    const QString target = folder.filePath(as);
    QFile::copy(QStringLiteral(TAVRION_EXAMPLES_DIR "/") + name, target);
    return target;
}

QString root_file()
{
    return QString::fromStdString(document().get_root_circuit()->get_file_path());
}

const QString quick_start_address = QStringLiteral("https://example.org/quick-start");
const QString whats_new_address = QStringLiteral("https://example.org/whats-new");

// Runs the program's start until its event loop is running, answering the
// expected questions on the way, and ends the loop there.
void run_and_answer(DialogAnswerer& answers, int questions)
{
    // The count must be exact, since the loop is left only when the boxes seen equal it. With 0
    // questions that holds from the first timeout at which no modal window is open.
    QTimer leave;
    QObject::connect(&leave, &QTimer::timeout, [&] {
        // A loop left while a question is still closing is not the main one:
        // the timer stays on until the main loop has ended.
        if (answers.seen().size() == questions && !QApplication::activeModalWidget())
            QCoreApplication::exit(0);
    });
    // A zero interval fires whenever the event loop has handled its waiting events. The timer is
    // started before run(), which does not return until the loop ends.
    leave.start(0);
    QCOMPARE(GuiApp::instance()->run(), 0);
}

} // namespace

// The files named on the command line, as the application object opens them
// after building its windows.
class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    // Relies on being declared first: Qt Test runs the slots in order, and later ones load other
    // sequences into the same document.
    void without_files_the_example_sequence_is_loaded()
    {
        QVERIFY(document().get_test_sequence());
        QVERIFY(document().get_test_sequence()->file_path().empty());
        QVERIFY(!text_editor_action()->isEnabled());
        // The editor's models work on it: a static port added lands in it.
        GuiApp::instance()->get_test_sequence_editor()->port_assign_model()->add_port(0, "a");
        QCOMPARE(document().get_test_sequence()->port_assignment_count(), 1);
    }

    void a_circuit_and_its_sequence_open_relative_to_the_working_folder()
    {
        QTemporaryDir folder;
        copy_example(folder, "adder4.ctc", "adder4.ctc");
        copy_example(folder, "adder4.tv", "adder4.tv");
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        {
            DialogAnswerer answers;
            // Only the circuit and the sequence were copied, so no layout lies beside the circuit
            // and opening it raises this single box.
            answers.press("OK");
            GuiApp::instance()->open_command_line_files({"adder4.ctc", "adder4.tv"});
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title, QString("Layout not found"));
        }
        // Set back before the paths are compared: the names were given relative, and the stored
        // paths must be complete without the working folder's help.
        QDir::setCurrent(previous);
        QCOMPARE(root_file(), folder.filePath("adder4.ctc"));
        QCOMPARE(QString::fromStdString(document().get_test_sequence()->file_path()),
                 folder.filePath("adder4.tv"));
        QVERIFY(text_editor_action()->isEnabled());
        QCOMPARE(GuiApp::instance()->get_main_window()->windowTitle(), "Tavrion : " + folder.filePath("adder4.ctc"));
    }

    void bad_arguments_are_reported_and_the_rest_still_open()
    {
        QTemporaryDir folder;
        const QString good = copy_example(folder, "counter_decoder.ctc", "good.ctc");
        const QString missing = folder.filePath("missing.ctc");
        // The terminal's escape byte, shown as the box quotes a control byte.
        const QString escaped = folder.filePath(QStringLiteral("miss\x1bing.ctc"));
        // Quoted by its end, which names the missing file.
        const QString long_missing = folder.filePath(QString(300, 'd') + "/missing.ctc");
        const QString damaged = folder.filePath("damaged.ctc");
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is { not a circuit\n");
        file.close();
        // A readable circuit under another extension, and below one under an upper-case extension.
        // Their content would load, so only the names can be why they are passed over.
        const QString ignored_text = copy_example(folder, "adder4.ctc", "data.txt");
        const QString ignored_case = copy_example(folder, "adder4.ctc", "CIRCUIT.CTC");

        DialogAnswerer answers;
        // Seven arguments give five boxes: three files not found, one damaged, and one missing
        // layout for the good circuit. The two ignored files raise none.
        for (int box = 0; box < 5; ++box)
            answers.press("OK");
        GuiApp::instance()->open_command_line_files(
            {missing, escaped, long_missing, damaged, ignored_text, ignored_case, good});
        QCOMPARE(answers.seen().size(), 5);
        QCOMPARE(answers.seen()[0].title, QString("File not found"));
        QCOMPARE(answers.seen()[0].text, "Cannot find the file '" + missing + "'");
        QCOMPARE(answers.seen()[1].text, "Cannot find the file '" + folder.filePath("miss\\x1bing.ctc") + "'");
        // An empty result means that the shortened quote has no fault.
        QCOMPARE(QString::fromStdString(short_quote_fault(answers.seen()[2].text.toStdString(),
                                                          "Cannot find the file '", long_missing.toStdString(),
                                                          KeptEnd::end)),
                 QString());
        QCOMPARE(answers.seen()[3].title, QString("Error loading file"));
        QVERIFY(answers.seen()[3].text.contains("damaged.ctc"));
        QCOMPARE(answers.seen()[4].title, QString("Layout not found"));
        // The good file comes last, so its being open shows that the failures before it did not
        // end the loading.
        QCOMPARE(root_file(), good);
    }

    void first_run_questions_follow_the_stored_keys_data()
    {
        // The two keys act separately: without a run time the quick start question comes, without
        // a stored version the one on what's new. A null stored_version stands for an absent key.
        // So false with "0.0.1" asks only the first question, and "Yes" to it opens only the first
        // address.
        QTest::addColumn<bool>("has_run");
        QTest::addColumn<QString>("stored_version");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("opened");
        const QString quick = QStringLiteral("View Quick Start Video?");
        const QString news = QStringLiteral("View video on what's new?");
        QTest::newRow("first start, both watched")
            << false << QString() << QStringList{"Yes", "Yes"} << QStringList{quick, news}
            << QStringList{quick_start_address, whats_new_address};
        QTest::newRow("first start, both declined")
            << false << QString() << QStringList{"No", "No"} << QStringList{quick, news} << QStringList{};
        QTest::newRow("later start") << true << QString(TAVRION_VERSION) << QStringList{} << QStringList{}
                                     << QStringList{};
        QTest::newRow("any stored version counts") << true << QString("0.0.1") << QStringList{} << QStringList{}
                                                   << QStringList{};
        QTest::newRow("only the version stored") << false << QString("0.0.1") << QStringList{"Yes"}
                                                 << QStringList{quick} << QStringList{quick_start_address};
        QTest::newRow("only the run time stored") << true << QString() << QStringList{"Yes"} << QStringList{news}
                                                  << QStringList{whats_new_address};
    }
    void first_run_questions_follow_the_stored_keys()
    {
        QFETCH(bool, has_run);
        QFETCH(QString, stored_version);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, opened);
        GuiApp::set_video_addresses(quick_start_address, whats_new_address);
        QStringList urls;
        // Records the addresses in place of opening them. The handler returned is the one set
        // before; it must be put back before urls, captured by reference, goes out of scope.
        const UrlHandler desktop = set_url_handler([&urls](const QUrl& url) {
            urls << url.toString();
            return true;
        });
        {
            QSettings settings;
            // Every run stamps the settings, so the keys left by the row before have to go first.
            // The end of the block destroys the QSettings object, which writes out its pending
            // changes before the program starts.
            settings.clear();
            if (has_run)
                settings.setValue("last_run_time", "2001-02-03 04:05:06");
            if (!stored_version.isNull())
                settings.setValue("last_version", stored_version);
        }

        {
            DialogAnswerer answerer;
            // Queued in the order in which the questions are expected, quick start first.
            for (const QString& answer : answers)
                answerer.press(answer);
            run_and_answer(answerer, answers.size());
            QStringList seen;
            for (const DialogAnswerer::Seen& dialog : answerer.seen())
                seen << dialog.title;
            QCOMPARE(seen, titles);
            if (titles.size() == 2) {
                QCOMPARE(answerer.seen()[0].text,
                         QString("Welcome to Tavrion!\n\nDo you want to watch a 6-minute quick start video?"));
                QCOMPARE(answerer.seen()[1].text,
                         QString("Welcome to Tavrion v") + TAVRION_VERSION +
                             "!\n\nDo you want to watch a 16 minute video about what's new in this version?");
            }
        }
        set_url_handler(desktop);
        GuiApp::set_video_addresses(QString(), QString());
        QCOMPARE(urls, opened);

        // The run time is stamped at every start; a stored version stays.
        QSettings settings;
        const QString stamp = settings.value("last_run_time").toString();
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(stamp).hasMatch(),
                 qPrintable(stamp));
        // The planted time has the same format and would pass the pattern above, so this check is
        // what shows that a later start replaces it.
        QVERIFY(stamp != "2001-02-03 04:05:06");
        // With no version stored the start writes the current one; a stored "0.0.1" is still
        // "0.0.1" afterwards.
        QCOMPARE(settings.value("last_version").toString(),
                 stored_version.isNull() ? QString(TAVRION_VERSION) : stored_version);
    }

    void the_sequence_editor_shows_at_start_only_for_a_sequence_file()
    {
        TestSequenceEditor* editor = GuiApp::instance()->get_test_sequence_editor();
        QTemporaryDir folder;
        for (const bool with_file : {false, true}) {
            if (with_file) {
                GuiApp::instance()->load_test_sequence(copy_example(folder, "adder4.tv", "adder4.tv"));
            } else {
                GuiApp::instance()->new_test_sequence();
            }
            // Hidden before each run, so that a visible editor can only come from that start and
            // not from the loading or an earlier round.
            editor->hide();
            DialogAnswerer answers;
            run_and_answer(answers, 0);
            QCOMPARE(editor->isVisible(), with_file);
        }
    }
};

TAVRION_GUI_APP_TEST_MAIN(StartUpTest)
#include "StartUpTest.moc"

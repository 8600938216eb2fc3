#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "TestSequence/TestSequence.h"
#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/LaidOutCircuit.h"
#include "app/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

CoreModel& document()
{
    return *GuiApp::instance()->get_core_model();
}

QAction* text_editor_action()
{
    return GuiApp::instance()->get_main_window()->findChild<QAction*>("actionOpen_Sequence_In_Text_Editor");
}

QString copy_example(const QTemporaryDir& folder, const QString& name, const QString& as)
{
    const QString target = folder.filePath(as);
    QFile::copy(QStringLiteral(TAVRION_EXAMPLES_DIR "/") + name, target);
    return target;
}

QString root_file()
{
    return QString::fromStdString(document().get_root_circuit()->get_file_path());
}

} // namespace

// The files named on the command line, as the application object opens them
// after building its windows.
class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void without_files_the_example_sequence_is_loaded()
    {
        QVERIFY(document().get_test_sequence());
        QVERIFY(document().get_test_sequence()->file_path().empty());
        QVERIFY(!text_editor_action()->isEnabled());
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
            answers.press("OK");
            GuiApp::instance()->open_command_line_files({"adder4.ctc", "adder4.tv"});
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title, QString("Layout not found"));
        }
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
        const QString damaged = folder.filePath("damaged.ctc");
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is { not a circuit\n");
        file.close();
        const QString ignored_text = copy_example(folder, "adder4.ctc", "data.txt");
        const QString ignored_case = copy_example(folder, "adder4.ctc", "CIRCUIT.CTC");

        DialogAnswerer answers;
        answers.press("OK");
        answers.press("OK");
        answers.press("OK");
        GuiApp::instance()->open_command_line_files({missing, damaged, ignored_text, ignored_case, good});
        QCOMPARE(answers.seen().size(), 3);
        QCOMPARE(answers.seen()[0].title, QString("File not found"));
        QCOMPARE(answers.seen()[0].text, "Cannot find the file '" + missing + "'");
        QCOMPARE(answers.seen()[1].title, QString("Error loading file"));
        QVERIFY(answers.seen()[1].text.contains("damaged.ctc"));
        QCOMPARE(answers.seen()[2].title, QString("Layout not found"));
        QCOMPARE(root_file(), good);
    }
};

TAVRION_GUI_APP_TEST_MAIN(StartUpTest)
#include "StartUpTest.moc"

// Starts the program on a real X display with the example sequencer and a
// copy of its test sequence in which one expected count is wrong, as
// `tavrion-qt examples/counter_decoder.ctc counter_decoder.tv` does, chooses
// "Run Verification" and waits for the run: the "Simulation Control" panel
// must show the one mismatch in red, and the screenshot must show the panel
// with red text. The screenshot stays at the path given as the only argument.

#include "Support/RealWindowProgram.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "simulation/SimulationControl.h"
#include "document/VerificationIssueList.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Where the panel floats: beside the main window's canvas, on the screen.
const QRect panel_place(900, 420, 512, 218);

bool is_red(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    QFile original(TAVRION_EXAMPLES_DIR "/counter_decoder.tv");
    QByteArray text = original.open(QIODevice::ReadOnly) ? original.readAll() : QByteArray();
    // The count after the first clock edge is 1, not 2.
    const QByteArray right = "1200   H L L L 0   100   1 FFFD";
    if (!text.contains(right))
        return 1;
    text.replace(right, "1200   H L L L 0   100   2 FFFD");
    const QString sequence = folder.filePath("counter_decoder.tv");
    QFile copy(sequence);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(text) != text.size())
        return 1;
    copy.close();

    RealWindowProgram program(argc, argv, {QStringLiteral(TAVRION_EXAMPLES_DIR "/counter_decoder.ctc"), sequence}, {});
    return program.run(
        [](GuiApp& app, MainWindow& window) {
            SimulationControl* panel = app.get_simulation_control();
            QSignalSpy finished(panel, &SimulationControl::simulation_finished);
            window.findChild<QAction*>(QStringLiteral("actionRun_Verification"))->trigger();
            panel->setGeometry(panel_place);
            QElapsedTimer waited;
            waited.start();
            while (finished.isEmpty() && waited.elapsed() < 60000)
                QTest::qWait(50);
            if (finished.count() != 1)
                return QStringLiteral("The run did not end once: %1 ends").arg(finished.count());
            const int issues = app.get_core_model()->get_issue_list()->count();
            const QString shown = panel->findChild<QLabel*>(QStringLiteral("_issues_found_label"))->text();
            if (issues != 1 || shown != QStringLiteral("1"))
                return QStringLiteral("%1 issues, the panel shows %2").arg(issues).arg(shown);
            return QString();
        },
        [](const QImage& screen, QString& detail) {
            const int red = RealWindowProgram::count_pixels(screen, panel_place, is_red);
            detail = QStringLiteral("the panel with %1 red pixels").arg(red);
            return red >= 20 ? QString() : QStringLiteral("The panel at 900,420 shows no red count: ") + detail;
        });
}

// Starts the program on a real X display with the example adder and a copy
// of its test sequence in which two expected sums are wrong, as
// `tavrion-qt examples/adder4.ctc adder4.tv` does, runs the verification,
// opens the issue list and selects its first row: the canvas highlights the
// sum port, the grid paints its cell red, and the screenshot shows the
// editor with its grid coloured by the run beside the canvas and the issue
// list. The
// screenshot stays at the path given as the only argument.

#include "Support/RealWindowProgram.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "document/TimeKeeper.h"
#include "simulation/IssueListWindow.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "document/VerificationIssueList.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The editor stands right of the canvas, so that the highlighted port shows.
const QRect editor_place(1065, 60, 851, 654);
const QRect issue_list_place(60, 740, 500, 240);

bool is_red(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool is_pass_green(QRgb pixel)
{
    return qAbs(qRed(pixel) - 0x6C) < 12 && qAbs(qGreen(pixel) - 0xD7) < 12 && qAbs(qBlue(pixel) - 0x6E) < 12;
}

bool replace(QByteArray& text, const QByteArray& from, const QByteArray& to)
{
    if (!text.contains(from))
        return false;
    text.replace(from, to);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    QFile original(TAVRION_EXAMPLES_DIR "/adder4.tv");
    QByteArray text = original.open(QIODevice::ReadOnly) ? original.readAll() : QByteArray();
    // 3 + 5 is 8 and 7 + 8 + 1 is 0 carry 1: both sums are given wrong.
    if (!replace(text, "100  3 5 L   40       8 L", "100  3 5 L   40       9 L") ||
        !replace(text, "300  7 8 H   40       0 H", "300  7 8 H   40       1 H"))
        return 1;
    const QString sequence = folder.filePath("adder4.tv");
    QFile copy(sequence);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(text) != text.size())
        return 1;
    copy.close();

    RealWindowProgram program(argc, argv, {QStringLiteral(TAVRION_EXAMPLES_DIR "/adder4.ctc"), sequence}, {});
    // Where the highlighted port shows once the docks have settled: showing
    // the issue list resizes the canvas after the selection centred the port.
    QRect marked_place;
    return program.run(
        [&marked_place](GuiApp& app, MainWindow& window) {
            SimulationControl* panel = app.get_simulation_control();
            QSignalSpy finished(panel, &SimulationControl::simulation_finished);
            window.findChild<QAction*>(QStringLiteral("actionRun_Verification"))->trigger();
            QElapsedTimer waited;
            waited.start();
            while (finished.isEmpty() && waited.elapsed() < 60000)
                QTest::qWait(50);
            panel->hide();
            const int issues = app.get_core_model()->get_issue_list()->count();
            if (issues != 2)
                return QStringLiteral("%1 issues instead of 2").arg(issues);

            TestSequenceEditor* editor = app.get_test_sequence_editor();
            editor->setFloating(true);
            editor->setGeometry(editor_place);
            editor->show();
            IssueListWindow* list = app.get_issue_list_window();
            list->setGeometry(issue_list_place);
            window.findChild<QAction*>(QStringLiteral("actionIssue_List"))->trigger();
            QTest::qWait(300);
            // The first view fitted the drawing beside the docked editor; at
            // full size the marked port is large enough to count.
            window.get_scene()->zoom_reset();
            list->findChild<QTableView*>(QStringLiteral("table_view"))->selectRow(0);
            if (app.get_core_model()->get_time_keeper().get_current_time() != 140)
                return QStringLiteral("The selected mismatch did not set the time to 140 ns");
            QRect settled;
            for (int tries = 0; tries < 50; ++tries) {
                QGraphicsRectItem* item = window.highlight_item();
                if (!item)
                    return QStringLiteral("The selected mismatch highlights no port");
                QGraphicsView* view = window.get_scene()->get_view();
                view->ensureVisible(item);
                QTest::qWait(100);
                const QRect place = RealWindowProgram::on_screen(*view, item->sceneBoundingRect());
                if (place == settled)
                    break;
                settled = place;
            }
            if (settled.intersects(editor_place))
                return QStringLiteral("The highlighted port is under the editor");
            marked_place = settled.adjusted(-3, -3, 3, 3);
            return QString();
        },
        [&marked_place](const QImage& screen, QString& detail) {
            const int red = RealWindowProgram::count_pixels(screen, editor_place, is_red);
            const int green = RealWindowProgram::count_pixels(screen, editor_place, is_pass_green);
            const int marked = RealWindowProgram::count_pixels(screen, marked_place, is_red);
            detail = QStringLiteral("the grid with %1 red and %2 green pixels, the canvas with %3 red")
                         .arg(red)
                         .arg(green)
                         .arg(marked);
            if (red < 100 || green < 500)
                return QStringLiteral("The grid shows no verification colours: ") + detail;
            if (marked < 40)
                return QStringLiteral("The canvas shows no highlighted port: ") + detail;
            return QString();
        });
}

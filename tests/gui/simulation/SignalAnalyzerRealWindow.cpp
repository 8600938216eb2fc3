// Starts the program on a real X display as
// `tavrion-qt examples/counter_decoder.ctc examples/counter_decoder.tv` does,
// opens the "Signal Analyzer", adds the clock net and the counter's ports,
// chooses "Run Verification" and waits for the run; then types a window
// around the third microsecond, middle-clicks the top ruler and drags cursor
// T with the mouse. The screenshot must show the analyzer below the main window
// with the levels' colours in its waveforms, and the document's time must
// have followed cursor T. The screenshot stays at the path given as the only
// argument.

#include "Support/RealWindowProgram.h"
#include "Support/ViewInput.h"
#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "app/TimeKeeper.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SignalAnalyzerVerticalCursor.h"
#include "simulation/SimulationControl.h"
#include "simulation/VerificationIssueList.h"

#include <QAction>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Where the analyzer floats: under the main window, on the screen.
const QRect analyzer_place(20, 745, 1500, 320);

// The light green of a high level and the pink of a low one.
bool is_level_colour(QRgb pixel)
{
    const QRgb rgb = pixel & 0xFFFFFF;
    return rgb == 0x90EE90 || rgb == 0xFFB6C1;
}

QString run_verification(GuiApp& app, MainWindow& window)
{
    SimulationControl* panel = app.get_simulation_control();
    QSignalSpy finished(panel, &SimulationControl::simulation_finished);
    window.findChild<QAction*>(QStringLiteral("actionRun_Verification"))->trigger();
    QElapsedTimer waited;
    waited.start();
    while (finished.isEmpty() && waited.elapsed() < 60000)
        QTest::qWait(50);
    panel->hide();
    if (finished.count() != 1)
        return QStringLiteral("The run did not end once: %1 ends").arg(finished.count());
    if (const int issues = app.get_core_model()->get_issue_list()->count(); issues != 0)
        return QStringLiteral("The example's verification found %1 issues").arg(issues);
    return {};
}

void type_into(SignalAnalyzer& analyzer, const char* field, const char* text)
{
    QLineEdit* edit = analyzer.findChild<QLineEdit*>(QString::fromLatin1(field));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
    QTest::keyClick(edit, Qt::Key_Return);
}

// Cursor T is dragged by its line as a user drags it.
void drag_cursor(SignalAnalyzer& analyzer, SignalAnalyzerVerticalCursor& cursor, double to_x)
{
    QGraphicsView& view = *analyzer.view();
    const QPointF grip = cursor.scenePos() + QPointF(5, 60);
    send_view_mouse(view, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 10; ++step) {
        send_view_mouse(view, QEvent::MouseMove, QPointF(grip.x() + (to_x - grip.x()) * step / 10, grip.y()),
                        Qt::NoButton, Qt::LeftButton);
        QTest::qWait(20);
    }
    send_view_mouse(view, QEvent::MouseButtonRelease, QPointF(to_x, grip.y()), Qt::LeftButton, Qt::NoButton);
}

} // namespace

int main(int argc, char** argv)
{
    RealWindowProgram program(
        argc, argv,
        {QStringLiteral(TAVRION_EXAMPLES_DIR "/counter_decoder.ctc"),
         QStringLiteral(TAVRION_EXAMPLES_DIR "/counter_decoder.tv")},
        {});
    return program.run(
        [](GuiApp& app, MainWindow& window) {
            SignalAnalyzer& analyzer = *app.get_signal_analyzer();
            // The window state of an earlier run may have it shown already.
            if (!analyzer.isVisible())
                window.findChild<QAction*>(QStringLiteral("actionSignals"))->trigger();
            LaidOutCircuit& root = *app.get_core_model()->get_root_circuit();
            analyzer.add_net_trace(root.find_net_by_path("clk"));
            for (const char* port : {"_load", "d_u", "count", "step", "max_min", "_rco"})
                analyzer.add_port_trace(root.find_port_by_path(port));
            if (const QString failed = run_verification(app, window); !failed.isEmpty())
                return failed;
            QTest::qWait(50);
            analyzer.setGeometry(analyzer_place);
            analyzer.raise();
            QTest::qWait(200);
            analyzer.findChild<QPushButton*>(QStringLiteral("_zoom_fit_button"))->click();
            type_into(analyzer, "min_value", "1.9us");
            type_into(analyzer, "max_value", "4.1 us");
            QGraphicsView& view = *analyzer.view();
            const QPoint on_ruler = view.mapFromScene(QPointF(analyzer.axis().time_to_x(2500), 10));
            QTest::mouseClick(view.viewport(), Qt::MiddleButton, Qt::NoModifier, on_ruler);
            SignalAnalyzerVerticalCursor& cursor_t = *analyzer.cursor('T');
            if (cursor_t.time() != analyzer.axis().x_to_time(on_ruler.x()))
                return QStringLiteral("A middle click at 2.5 us put cursor T at %1 ns").arg(cursor_t.time());
            drag_cursor(analyzer, cursor_t, analyzer.axis().time_to_x(3200));
            const int now = app.get_core_model()->get_time_keeper().get_current_time();
            if (std::abs(now - 3200) > 10 || now != cursor_t.time())
                return QStringLiteral("Cursor T dragged to 3200 ns left the time at %1 ns, the cursor at %2 ns")
                    .arg(now)
                    .arg(cursor_t.time());
            return QString();
        },
        [](const QImage& screen, QString& detail) {
            const int coloured = RealWindowProgram::count_pixels(screen, analyzer_place, is_level_colour);
            detail = QStringLiteral("the analyzer with %1 pixels in level colours").arg(coloured);
            return coloured >= 2000 ? QString() : QStringLiteral("The analyzer shows few level colours: ") + detail;
        });
}

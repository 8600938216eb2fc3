// A run to the longest stop time on a real X display: the program starts
// with the example adder and its test sequence, as `tavrion-qt
// examples/adder4.ctc adder4.tv` does; 2147483646 ns is typed into the
// "Simulation Control" panel's manual stop time, which shows it as
// 2.147483646 s, and Run is clicked. The run must end with its line, the
// program must go on answering and repaint the main window, and the
// "Displayed Time" slider must show its tick marks at 0, 1 s and 2 s, one
// distance apart. The screenshot stays at the path given as the only
// argument.

#include "Support/RealWindowProgram.h"
#include "Support/SliderTicks.h"
#include "Support/StopTimeInput.h"
#include "Support/TimeUtils.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "common/TimeScale.h"
#include "simulation/SimulationControl.h"

#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {

const QString typed = QStringLiteral("2147483646 ns");
const QString shown = QStringLiteral("2.147483646 s");
const QString line_text = QStringLiteral("Ended at 2.147483646 s");
// 0, 1 s and 2 s.
constexpr int round_times = 3;

// Types the stop time into the panel as a user does, then clicks Run.
QString run_to_the_longest_time(SimulationControl& panel)
{
    QLineEdit& stop_time = type_manual_stop_time(panel, typed);
    QTest::keyClick(&stop_time, Qt::Key_Return);
    if (stop_time.text() != shown)
        return QStringLiteral("The field shows '%1' for '%2'").arg(stop_time.text(), typed);
    QSignalSpy finished(&panel, &SimulationControl::simulation_finished);
    QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("run_button")), Qt::LeftButton);
    if (!finished.wait(120000))
        return QStringLiteral("The run did not end");
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    RealWindowProgram program(argc, argv,
                              {QStringLiteral(TAVRION_EXAMPLES_DIR "/adder4.ctc"),
                               QStringLiteral(TAVRION_EXAMPLES_DIR "/adder4.tv")},
                              {});
    QRect slider_on_screen;
    QColor background;
    return program.run(
        [&slider_on_screen, &background](GuiApp& app, MainWindow& window) -> QString {
            SimulationControl& panel = *app.get_simulation_control();
            // The other docks make room for the canvas and the slider below it.
            for (QDockWidget* dock : window.findChildren<QDockWidget*>())
                dock->hide();
            panel.setFloating(true);
            panel.show();
            panel.move(900, 420);
            if (!QTest::qWaitForWindowExposed(&panel))
                return QStringLiteral("The panel was never shown");
            auto* slider = window.findChild<QSlider*>(QStringLiteral("time_slider"));
            if (const QString failed = run_to_the_longest_time(panel); !failed.isEmpty())
                return failed;
            // The window answers and repaints: a queued call runs, and the
            // slider shows the run's range with marks of its own.
            bool answered = false;
            QMetaObject::invokeMethod(&window, [&answered] { answered = true; }, Qt::QueuedConnection);
            if (!QTest::qWaitFor([&answered] { return answered; }, 10000))
                return QStringLiteral("The window does not answer after the run");
            QTest::qWait(200);
            auto* line = panel.findChild<QLabel*>(QStringLiteral("end_line_label"));
            if (!line->isVisible() || line->text() != line_text)
                return QStringLiteral("The panel says '%1'%2").arg(line->text(), line->isVisible() ? "" : " (hidden)");
            // Before the run it counted every time a run reaches too: what it
            // shows is checked for itself, not against how it looked then.
            const TimeScale run(longest_stop_time);
            if (slider->maximum() != run.last_step() || slider->tickInterval() != run.tick_interval())
                return QStringLiteral("The slider counts %1 steps with a mark every %2, not the run's %3 and %4")
                    .arg(slider->maximum())
                    .arg(slider->tickInterval())
                    .arg(run.last_step())
                    .arg(run.tick_interval());
            slider_on_screen = QRect(slider->mapToGlobal(QPoint(0, 0)), slider->size());
            background = slider->palette().color(QPalette::Window);
            return QString();
        },
        [&slider_on_screen, &background](const QImage& screen, QString& detail) {
            const QVector<int> marks = slider_ticks::painted_marks(screen.copy(slider_on_screen), background);
            detail = QStringLiteral("the slider at %1, %2 with %3 tick marks")
                         .arg(slider_on_screen.x())
                         .arg(slider_on_screen.y())
                         .arg(marks.size());
            const QString misplaced = slider_ticks::misplaced(marks, round_times);
            return misplaced.isEmpty() ? QString() : QStringLiteral("On the screen, the slider shows ") + misplaced;
        });
}

// Starts the program on a real X display as
// `tavrion-qt examples/counter_decoder.ctc examples/counter_decoder.tv` does,
// adds the clock net and the counter's ports to the hidden "Signal
// Analyzer", which must come up with them, chooses "Run Verification" and
// waits for the run; then types a window around the third microsecond,
// middle-clicks the top ruler and drags cursor T with the mouse. Last it
// drags the horizontal scroll bar's thumb: fitted to the whole run the thumb
// fills the groove; over a window of 2.2 us it is that share of the run long,
// dragged right it shows later times and dragged far left it stops at 0 ns.
// The screenshot must show the analyzer below the main window with the
// levels' colours in its waveforms and the thumb where the window stands, and
// the document's time must have followed cursor T. The screenshot stays at
// the path given as the only argument.

#include "Support/RealWindowProgram.h"
#include "Support/SliderInput.h"
#include "Support/ViewInput.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "document/TimeKeeper.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SignalAnalyzerVerticalCursor.h"
#include "simulation/SimulationControl.h"
#include "document/VerificationIssueList.h"

#include <QAction>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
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

struct ThumbPlace {
    QRect groove;
    QRect thumb;
};

QString window_text(const SignalAnalyzer& analyzer)
{
    const TimeWindow shown = analyzer.view_window();
    return QStringLiteral("%1..%2 ns").arg(shown.start).arg(shown.end);
}

QString drag_the_scroll_bar(SignalAnalyzer& analyzer, ThumbPlace& place)
{
    QScrollBar& bar = *analyzer.findChild<QScrollBar*>(QStringLiteral("_horizontal_scroll_bar"));
    analyzer.findChild<QPushButton*>(QStringLiteral("_zoom_fit_button"))->click();
    if (thumb_share(bar) != 1.0)
        return QStringLiteral("Fitted to the whole run the thumb is %1 of the groove").arg(thumb_share(bar));
    type_into(analyzer, "min_value", "1.9us");
    type_into(analyzer, "max_value", "4.1 us");
    const double run = analyzer.time_keeper().get_end_time();
    if (std::abs(thumb_share(bar) - 2200 / run) > 0.01)
        return QStringLiteral("Over 2.2 us of %1 ns the thumb is %2 of the groove").arg(run).arg(thumb_share(bar));
    drag_thumb(bar, 60);
    const TimeWindow dragged = analyzer.view_window();
    if (dragged.start <= 1900 || dragged.width() != 2200)
        return QStringLiteral("The thumb dragged right from 1.9 us showed %1").arg(window_text(analyzer));
    drag_thumb(bar, -bar.width());
    if (analyzer.view_window() != TimeWindow{0, 2200})
        return QStringLiteral("The thumb dragged far left showed %1").arg(window_text(analyzer));
    drag_thumb(bar, bar.width() / 4);
    if (analyzer.view_window().start <= 0)
        return QStringLiteral("The thumb dragged right from 0 ns showed %1").arg(window_text(analyzer));
    QTest::qWait(50);
    const QPoint origin = bar.mapToGlobal(QPoint(0, 0));
    place.groove = scroll_bar_part(bar, QStyle::SC_ScrollBarGroove).translated(origin);
    place.thumb = scroll_bar_part(bar, QStyle::SC_ScrollBarSlider).translated(origin);
    return QString();
}

// On the screen the thumb stands apart from the groove on either side of it:
// the style draws it lighter.
QString check_thumb(const QImage& screen, const ThumbPlace& place, QString& detail)
{
    const int y = place.thumb.center().y();
    const auto lightness = [&](int from, int to) {
        int sum = 0;
        for (int x = from; x < to; ++x)
            sum += qGray(screen.pixel(x, y));
        return double(sum) / std::max(to - from, 1);
    };
    const double thumb = lightness(place.thumb.left() + 3, place.thumb.right() - 2);
    const double before = lightness(place.groove.left() + 2, place.thumb.left() - 2);
    const double after = lightness(place.thumb.right() + 3, place.groove.right() - 1);
    detail += QStringLiteral(", the thumb at x %1 to %2 of the groove's %3 to %4 (grey %5 between %6 and %7)")
                  .arg(place.thumb.left())
                  .arg(place.thumb.right())
                  .arg(place.groove.left())
                  .arg(place.groove.right())
                  .arg(thumb, 0, 'f', 0)
                  .arg(before, 0, 'f', 0)
                  .arg(after, 0, 'f', 0);
    if (thumb <= before + 5 || thumb <= after + 5)
        return QStringLiteral("The thumb does not stand out of its groove: ") + detail;
    return QString();
}

} // namespace

int main(int argc, char** argv)
{
    // The thumb and its groove on the screen, as the last drag left them.
    ThumbPlace thumb;
    RealWindowProgram program(
        argc, argv,
        {QStringLiteral(TAVRION_EXAMPLES_DIR "/counter_decoder.ctc"),
         QStringLiteral(TAVRION_EXAMPLES_DIR "/counter_decoder.tv")},
        // The traces added are the circuit's unsaved work; the example stays
        // as it is.
        {{QStringLiteral("Save circuit changes?"), QMessageBox::No}});
    return program.run(
        [&thumb](GuiApp& app, MainWindow& window) {
            SignalAnalyzer& analyzer = *app.get_signal_analyzer();
            // The window state of an earlier run may have it shown.
            analyzer.hide();
            LaidOutCircuit& root = *app.get_core_model()->get_root_circuit();
            analyzer.add_net_trace(root.find_net_by_path("clk"));
            for (const char* port : {"_load", "d_u", "count", "step", "max_min", "_rco"})
                analyzer.add_port_trace(root.find_port_by_path(port));
            if (!analyzer.isVisible())
                return QStringLiteral("The analyzer stayed hidden while traces were added to it");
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
            return drag_the_scroll_bar(analyzer, thumb);
        },
        [&thumb](const QImage& screen, QString& detail) {
            const int coloured = RealWindowProgram::count_pixels(screen, analyzer_place, is_level_colour);
            detail = QStringLiteral("the analyzer with %1 pixels in level colours").arg(coloured);
            if (coloured < 2000)
                return QStringLiteral("The analyzer shows few level colours: ") + detail;
            return check_thumb(screen, thumb, detail);
        });
}

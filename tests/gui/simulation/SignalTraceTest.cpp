#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"
#include "Support/ViewInput.h"

#include "Circuit/Port.h"
#include "Support/TimeUtils.h"
#include "Value.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "document/LaidOutCircuit.h"
#include "document/TimeKeeper.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiPort.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SignalAnalyzerRow.h"
#include "simulation/SignalAnalyzerVerticalCursor.h"
#include "simulation/SignalTrace.h"
#include "simulation/WaveformPainter.h"

#include <QContextMenuEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <functional>

namespace {

GuiApp& app()
{
    return *GuiApp::instance();
}

SignalAnalyzer& analyzer()
{
    return *app().get_signal_analyzer();
}

TimeKeeper& keeper()
{
    return ShownCircuit::document().get_time_keeper();
}

Port& port(const char* name)
{
    Port* found = ShownCircuit::document().get_root_circuit()->find_port_by_path(name);
    if (!found)
        qFatal("no port %s", name);
    return *found;
}

// Unconnected ports, so that recording into them drives nothing.
const QByteArray design = "Pin Input a b\n"
                          "Port Input 6 bus\n"
                          "Pin Input a_name_that_does_not_fit_into_the_column\n"
                          "Pin Input " + QByteArray(250, 'w') + "\n";

// The dock takes its rows' height a moment after they change, at the width
// it had then.
void settle()
{
    QTRY_COMPARE(analyzer().height(), 110 + 30 * analyzer().row_count());
}

// The analyzer shown with the traces a, b and bus over the window 1,000 to
// 11,000 ns of a run that ended at 20,000 ns, all cursors left of it.
class Traces : public ShownCircuit {
public:
    Traces()
    {
        open(design);
        app().new_test_sequence();
        settle();
        analyzer().setFloating(true);
        analyzer().show();
        analyzer().setGeometry(100, 100, 1100, 400);
        QVERIFY(QTest::qWaitForWindowExposed(&analyzer()));
        analyzer().set_signals({"a", "b", "bus"});
        ran_until(20000);
        keeper().set_current_time(0);
        analyzer().set_cursor_time('1', 0);
        analyzer().set_cursor_time('2', 0);
        analyzer().set_view(1000, 11000);
        settle();
    }
    ~Traces()
    {
        analyzer().hide();
        keeper().set_end_time(0);
    }

    // As the end of a run leaves the times.
    static void ran_until(int end)
    {
        keeper().set_end_time(end);
        app().get_main_window()->set_time_range(end);
    }
};

QImage rendered()
{
    // A name column that grew repaints once the event loop runs.
    QCoreApplication::processEvents();
    const int width = analyzer().view_pixel_width() + 1;
    const int height = analyzer().row_count() * 30 + 1;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    analyzer().scene()->render(&painter, QRectF(image.rect()), QRectF(image.rect()));
    return image;
}

bool is_dark(QRgb pixel)
{
    return qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

int dark_pixels(const QImage& image, int from_x, int to_x, int y)
{
    int count = 0;
    for (int x = std::max(from_x, 0); x <= std::min(to_x, image.width() - 1); ++x)
        count += is_dark(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// Whether the first trace shows a high or low line right of the name column.
bool has_level_lines(const QImage& image)
{
    const int from = analyzer().label_width() + 2;
    return dark_pixels(image, from, image.width() - 10, 30 + 6) > 0 ||
           dark_pixels(image, from, image.width() - 10, 30 + 24) > 0;
}

// A point on row i, x pixels into it.
QPointF on_row(int i, double x)
{
    return QPointF(x, 30.0 * i + 15);
}

void click(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
{
    QGraphicsView& view = *analyzer().view();
    send_view_mouse(view, QEvent::MouseButtonPress, at, button, button, modifiers);
    send_view_mouse(view, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
}

QString selection()
{
    QStringList selected;
    for (const SignalAnalyzerRow* row : analyzer().rows())
        if (row->is_selected())
            selected << QString::fromStdString(row->display_name());
    return selected.join(' ');
}

void wheel(QPointF at, int delta, Qt::KeyboardModifiers modifiers)
{
    QGraphicsView& view = *analyzer().view();
    const QPointF local = view.mapFromScene(at);
    QWheelEvent event(local, view.viewport()->mapToGlobal(local.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &event);
}

QString window_text()
{
    return QStringLiteral("%1..%2").arg(keeper().get_view_start()).arg(keeper().get_view_end());
}

} // namespace

class SignalTraceTest : public QObject {
    Q_OBJECT

private slots:
    // A value that leaves and comes back between two samples is drawn as a
    // spike towards the other level; a steady one stays a flat line.
    void a_pulse_between_two_samples_shows()
    {
        Traces traces;
        rendered();
        const TraceAxis axis = analyzer().axis();
        const int samples = int((axis.area() + 1) / WaveformPainter::sample_pixels);
        const double step = (axis.view_end - axis.view_start) / samples;
        const int k = samples / 2;
        const int pulse = int(axis.view_start + (k + 0.4) * step);
        QVERIFY(step > 3);
        port("a").record(Value('H', 1), 0);
        port("a").record(Value('L', 1), pulse);
        port("a").record(Value('H', 1), pulse + 1);
        port("b").record(Value('H', 1), 0);

        const QImage image = rendered();
        const int from = int(axis.time_to_x(axis.view_start + (k - 1) * step));
        const int to = int(axis.time_to_x(axis.view_start + (k + 2) * step));
        // Row 1 is a, row 2 is b; the spike reaches down towards y 24.
        QVERIFY(dark_pixels(image, from, to, 30 + 20) > 0);
        QCOMPARE(dark_pixels(image, from, to, 60 + 20), 0);
        // Both high lines run through the waveform area.
        const int line_x = int(axis.name_width) + 2;
        QVERIFY(std::max(dark_pixels(image, line_x, line_x + 900, 30 + 5), dark_pixels(image, line_x, line_x + 900, 30 + 6))
                > 800);
    }

    // Past the end of the last run no trace draws a value: its waveform area
    // is hatched there, and a line across every row, the rulers too, marks
    // the end. Before any run nothing is drawn at all. (Port a turns low at
    // 8 us, as the circuit would after the run.)
    void nothing_is_drawn_past_the_run_data()
    {
        QTest::addColumn<int>("end");
        QTest::newRow("a run to 5 us") << 5000;
        QTest::newRow("before any run") << 0;
    }
    void nothing_is_drawn_past_the_run()
    {
        QFETCH(int, end);
        Traces traces;
        Traces::ran_until(end);
        analyzer().set_view(0, 10000);
        port("a").record(Value('H', 1), 0);
        port("a").record(Value('L', 1), 8000);
        port("bus").record(Value("HLHLHL", 6), 0);
        const QImage image = rendered();
        const TraceAxis axis = analyzer().axis();
        const int end_x = int(axis.time_to_x(end));
        const int right = int(axis.name_width + axis.area());
        // Pixels of the trace rows between the two x, inside their frames.
        const auto pixels = [&image](int from, int to, const std::function<bool(QRgb)>& is) {
            int count = 0;
            for (int y = 30 + 2; y < 4 * 30; ++y)
                for (int x = from; x < to; ++x)
                    count += y % 30 >= 2 && y % 30 <= 27 && is(image.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
            return count;
        };
        const auto is_value = [](QRgb rgb) {
            return rgb == 0x90EE90 || rgb == 0xFFB6C1 || rgb == 0xFFA500 || is_dark(rgb);
        };
        if (end > 0)
            QVERIFY(pixels(int(axis.name_width) + 2, end_x - 2, is_value) > 1000);
        // Right of the cursors, which stand at 0.
        const int after = std::max(end_x, int(axis.time_to_x(0)) + 12);
        QCOMPARE(pixels(after, right - 1, is_value), 0);
        QVERIFY(pixels(after, right - 1, [](QRgb rgb) { return rgb != 0xF0F0FF; }) > 1000);
        // (At 0 the cursors stand over it.)
        for (int row = 0; end > 0 && row < analyzer().row_count(); ++row)
            QCOMPARE(image.pixel(end_x - 1, 30 * row + 11) & 0xFFFFFF, QRgb(0x303078));
    }

    void a_bus_is_a_band_in_its_colour()
    {
        Traces traces;
        port("bus").record(Value("HLHLHL", 6), 0);
        const QImage image = rendered();
        const int x = int(analyzer().axis().time_to_x(2000));
        QCOMPARE(image.pixel(x, 90 + 10) & 0xFFFFFF, QRgb(0xFFA500));
        // Above and below the band: the waveform area's background.
        QCOMPARE(image.pixel(x, 90 + 3) & 0xFFFFFF, QRgb(0xF0F0FF));
        QCOMPARE(image.pixel(x, 90 + 27) & 0xFFFFFF, QRgb(0xF0F0FF));
    }

    // A trace whose port the circuit lacks for a moment (while a step
    // rebuilds it) draws nothing at all.
    void a_missing_trace_paints_nothing()
    {
        Traces traces;
        ShownCircuit::circuit().find_port("a")->set_name("gone");
        QVERIFY(static_cast<SignalTrace*>(analyzer().rows()[1])->is_missing());
        const QImage image = rendered();
        for (int y = 31; y < 60; ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixel(x, y) & 0xFFFFFF, QRgb(0xFFFFFF));
        ShownCircuit::circuit().find_port("gone")->set_name("a");
        QVERIFY(!static_cast<SignalTrace*>(analyzer().rows()[1])->is_missing());
    }

    // The name column grows to the widest name plus 15 pixels, for every
    // row, and never shrinks.
    void a_wide_name_widens_the_column()
    {
        Traces traces;
        analyzer().set_signals({"a", "a_name_that_does_not_fit_into_the_column"});
        rendered();
        const int widened = analyzer().label_width();
        const int text =
            QFontMetrics(analyzer().view()->font()).horizontalAdvance("a_name_that_does_not_fit_into_the_column");
        QCOMPARE(widened, text + 15);
        const QImage image = rendered();
        // The rulers' edge line stands at the new column edge.
        QCOMPARE(image.pixel(widened, 5) & 0xFFFFFF, QRgb(0xFFFFE0));
        analyzer().set_signals({"a"});
        rendered();
        QCOMPARE(analyzer().label_width(), widened);
    }

    // Windows at the end of 32-bit time, of no width or reversed: every
    // paint returns (a hang is caught by the test's time limit) and draws a
    // waveform only over a window of some width.
    void degenerate_windows_paint_and_return_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("late in 32 bits") << 2147483000 << 2147483647;
        QTest::newRow("the whole 32 bits") << -2147483647 << 2147483647;
        QTest::newRow("no width") << 500 << 500;
        QTest::newRow("reversed") << 600 << 500;
    }
    void degenerate_windows_paint_and_return()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        Traces traces;
        keeper().set_end_time(2147483647);
        port("a").record(Value('H', 1), 0);
        port("a").record(Value('L', 1), 2147483600);
        keeper().set_view_start(start);
        keeper().set_view_end(end);
        analyzer().update_traces();
        QCOMPARE(has_level_lines(rendered()), start < end);
    }

    void clicks_select_traces()
    {
        Traces traces;
        click(on_row(1, 50));
        QCOMPARE(selection(), QString("a"));
        click(on_row(2, 50));
        QCOMPARE(selection(), QString("b"));
        click(on_row(1, 50), Qt::ControlModifier);
        QCOMPARE(selection(), QString("a b"));
        click(on_row(3, 50), Qt::ShiftModifier);
        QCOMPARE(selection(), QString("a b bus"));
        click(on_row(3, 50), Qt::ShiftModifier);
        QCOMPARE(selection(), QString("a b"));
        click(on_row(2, 50));
        QCOMPARE(selection(), QString());
        click(on_row(2, 50));
        click(on_row(2, 50));
        QCOMPARE(selection(), QString());
        click(on_row(0, 50));
        QCOMPARE(selection(), QString());
    }

    // A middle click on any row moves cursor T and the current time there.
    void a_middle_click_moves_cursor_t()
    {
        Traces traces;
        for (const int row : {0, 2, 4}) {
            const double x = analyzer().axis().name_width + 200 + 100 * row;
            click(on_row(row, x), Qt::NoModifier, Qt::MiddleButton);
            const std::int64_t expected = analyzer().axis().x_to_time(x);
            QCOMPARE(std::int64_t(keeper().get_current_time()), expected);
            QCOMPARE(std::int64_t(analyzer().cursor('T')->time()), expected);
            QVERIFY(selection().isEmpty());
        }
    }

    // Dragged cursors stay within the window; T drags the current time.
    void cursors_are_dragged_within_the_window_data()
    {
        QTest::addColumn<char>("label");
        QTest::addColumn<int>("to_x");
        QTest::addColumn<int>("expected");
        QTest::newRow("2 beyond the right end") << '2' << 5000 << 11000;
        QTest::newRow("1 beyond the left end") << '1' << 20 << 1000;
        QTest::newRow("T to 6 us") << 'T' << -1 << 6000;
    }
    void cursors_are_dragged_within_the_window()
    {
        QFETCH(char, label);
        QFETCH(int, to_x);
        QFETCH(int, expected);
        Traces traces;
        analyzer().set_cursor_time(label, 3000);
        const double x = to_x >= 0 ? to_x : analyzer().axis().time_to_x(expected);
        SignalAnalyzerVerticalCursor& cursor = *analyzer().cursor(label);
        const QPointF grip = cursor.scenePos() + QPointF(5, 50);
        QGraphicsView& view = *analyzer().view();
        send_view_mouse(view, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        send_view_mouse(view, QEvent::MouseMove, (grip + QPointF(x, grip.y())) / 2, Qt::NoButton, Qt::LeftButton);
        send_view_mouse(view, QEvent::MouseMove, QPointF(x, grip.y()), Qt::NoButton, Qt::LeftButton);
        send_view_mouse(view, QEvent::MouseButtonRelease, QPointF(x, grip.y()), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(cursor.time(), expected);
        QCOMPARE(cursor.x(), double(int(analyzer().axis().time_to_x(expected) - 5)));
        QCOMPARE(keeper().get_current_time(), label == 'T' ? expected : 0);
        const char* field = label == '1' ? "_cursor_1_value" : label == '2' ? "_cursor_2_value" : "_cursor_T_value";
        QCOMPARE(analyzer().findChild<QLineEdit*>(field)->text(),
                 QString::fromStdString(format_time(expected, 0)));
    }

    // The row menu, answered through the dialog seam, moves a cursor to the
    // clicked time, also one left of the window's start.
    void the_row_menu_moves_a_cursor_here()
    {
        Traces traces;
        const std::pair<const char*, char> entries[] = {
            {"Move Cursor 1 Here", '1'}, {"Move Cursor 2 Here", '2'}, {"Move Cursor T Here", 'T'}};
        for (const auto& [entry, label] : entries) {
            DialogAnswerer answers;
            answers.choose(entry);
            QGraphicsView& view = *analyzer().view();
            const QPoint local = view.mapFromScene(on_row(2, 400));
            QContextMenuEvent event(QContextMenuEvent::Mouse, local, view.viewport()->mapToGlobal(local));
            QApplication::sendEvent(view.viewport(), &event);
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].entries,
                     (QStringList{"Move Cursor 1 Here", "Move Cursor 2 Here", "Move Cursor T Here"}));
            QCOMPARE(answers.seen()[0].enabled_entries, answers.seen()[0].entries);
            QCOMPARE(std::int64_t(analyzer().cursor(label)->time()), analyzer().axis().x_to_time(400));
        }
        QCOMPARE(std::int64_t(keeper().get_current_time()), analyzer().axis().x_to_time(400));
        analyzer().rows()[1]->move_cursor_here('1', 10);
        QCOMPARE(std::int64_t(analyzer().cursor('1')->time()), std::max<std::int64_t>(analyzer().axis().x_to_time(10), 0));
        QVERIFY(analyzer().cursor('1')->time() < 1000);
    }

    // However a cursor is moved, it stays within 0 and the end of the run,
    // or where a run going on has got, here 5 us into a window of 10 us; T
    // takes the displayed time with it,
    // and the time field beside the main window's slider, the slider and
    // the canvas show that time. (Port a turns low at 8 us, as the circuit
    // would after the run: the canvas still shows it high.)
    void cursors_stay_within_the_run_data()
    {
        QTest::addColumn<char>("label");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("time");
        const int name_column = -1;
        QTest::newRow("T, middle click past the end") << 'T' << "middle click" << 9000 << 5000;
        QTest::newRow("T, its menu entry past the end") << 'T' << "menu" << 9000 << 5000;
        QTest::newRow("T, dragged past the end") << 'T' << "drag" << 9000 << 5000;
        QTest::newRow("T, middle click on the name column") << 'T' << "middle click" << name_column << 0;
        QTest::newRow("1, its menu entry on the name column") << '1' << "menu" << name_column << 0;
        QTest::newRow("2, its menu entry on the name column") << '2' << "menu" << name_column << 0;
        QTest::newRow("2, its menu entry past the end") << '2' << "menu" << 9000 << 5000;
        QTest::newRow("1, dragged past the end") << '1' << "drag" << 9000 << 5000;
        // A run going on has got to 5 us at its latest tick.
        QTest::newRow("T, dragged past a run going on") << 'T' << "drag, going on" << 9000 << 5000;
        QTest::newRow("1, dragged past a run going on") << '1' << "drag, going on" << 9000 << 5000;
        QTest::newRow("2, its menu entry past a run going on") << '2' << "menu, going on" << 9000 << 5000;
    }
    void cursors_stay_within_the_run()
    {
        QFETCH(char, label);
        QFETCH(QString, how);
        QFETCH(int, at);
        QFETCH(int, time);
        Traces traces;
        if (how.endsWith(", going on")) {
            how.chop(QStringLiteral(", going on").size());
            keeper().begin_run();
            keeper().set_end_time(5000);
        } else {
            Traces::ran_until(5000);
        }
        analyzer().set_view(0, 10000);
        // T at the end, so that the main window's controls, already at their
        // far end, do not move it back by themselves.
        analyzer().set_cursor_time(label, label == 'T' ? 5000 : 3000);
        port("a").record(Value('H', 1), 0);
        port("a").record(Value('L', 1), 8000);
        const double x = at < 0 ? 10 : analyzer().axis().time_to_x(at);
        const QPointF on_trace = on_row(1, x);
        QGraphicsView& view = *analyzer().view();
        if (how == "middle click") {
            click(on_trace, Qt::NoModifier, Qt::MiddleButton);
        } else if (how == "menu") {
            DialogAnswerer answers;
            answers.choose(QStringLiteral("Move Cursor %1 Here").arg(label));
            const QPoint local = view.mapFromScene(on_trace);
            QContextMenuEvent event(QContextMenuEvent::Mouse, local, view.viewport()->mapToGlobal(local));
            QApplication::sendEvent(view.viewport(), &event);
            QCOMPARE(answers.seen().size(), 1);
        } else {
            const QPointF grip = analyzer().cursor(label)->scenePos() + QPointF(5, 50);
            send_view_mouse(view, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
            send_view_mouse(view, QEvent::MouseMove, QPointF(x, grip.y()), Qt::NoButton, Qt::LeftButton);
            send_view_mouse(view, QEvent::MouseButtonRelease, QPointF(x, grip.y()), Qt::LeftButton, Qt::NoButton);
        }
        const char* field = label == '1' ? "_cursor_1_value" : label == '2' ? "_cursor_2_value" : "_cursor_T_value";
        QCOMPARE(analyzer().cursor(label)->time(), time);
        QCOMPARE(analyzer().findChild<QLineEdit*>(field)->text(), QString::fromStdString(format_time(time, 0)));
        const int shown = label == 'T' ? time : 0;
        QCOMPARE(keeper().get_current_time(), shown);
        MainWindow& window = *app().get_main_window();
        QCOMPARE(window.findChild<QSpinBox*>("time_spin_box")->value(), shown);
        QCOMPARE(window.findChild<QSlider*>("time_slider")->value(), shown);
        GuiPort& on_canvas = *ShownCircuit::canvas().find_port("a");
        on_canvas.tooltip_text();
        QVERIFY2(on_canvas.toolTip().contains(QStringLiteral("Value: <i>H<")), qPrintable(on_canvas.toolTip()));
    }

    // The wheel over a row scrolls by 4 % of the width; with Ctrl it zooms
    // by 15 % about the time under the mouse.
    void the_wheel_over_a_row_scrolls_and_zooms()
    {
        Traces traces;
        wheel(on_row(1, 500), -120, Qt::NoModifier);
        QCOMPARE(window_text(), QString("1400..11400"));
        wheel(on_row(1, 500), 120, Qt::NoModifier);
        QCOMPARE(window_text(), QString("1000..11000"));
        const double middle = analyzer().axis().time_to_x(6000);
        wheel(on_row(2, middle), 120, Qt::ControlModifier);
        QCOMPARE(window_text(), QString("1750..10250"));
        wheel(on_row(2, analyzer().axis().time_to_x(6000)), -120, Qt::ControlModifier);
        QVERIFY(std::abs(keeper().get_view_start() - 1112) <= 2);
        QVERIFY(std::abs(keeper().get_view_end() - 10887) <= 2);
    }

    // Last: the name column never shrinks again. A name wider than the view
    // leaves no waveform area, and nothing is drawn there.
    void a_name_column_wider_than_the_view_draws_no_waveform()
    {
        Traces traces;
        port("a").record(Value('H', 1), 0);
        QVERIFY(has_level_lines(rendered()));
        analyzer().set_signals({"a", std::string(250, 'w')});
        settle();
        const QImage image = rendered();
        QVERIFY(analyzer().label_width() > analyzer().view_pixel_width());
        QVERIFY(!has_level_lines(image));
    }
};

TAVRION_GUI_APP_TEST_MAIN(SignalTraceTest)
#include "SignalTraceTest.moc"

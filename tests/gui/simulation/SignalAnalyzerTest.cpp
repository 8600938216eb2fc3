#include "Support/CanvasLookup.h"
#include "Support/DialogAnswerer.h"
#include "Support/ElementPicks.h"
#include "Support/GuiAppTestMain.h"
#include "Support/SliderInput.h"
#include "Support/RunGate.h"
#include "Support/ShownCircuit.h"
#include "Support/ViewInput.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Support/TimeUtils.h"
#include "TestSequence/TestSequence.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "document/TimeKeeper.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiPort.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SignalAnalyzerRow.h"
#include "simulation/SignalAnalyzerVerticalCursor.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <climits>
#include <cstdlib>

namespace {

// The longest run: to the largest stop time.
constexpr int longest_run = 2147483646;

GuiApp& app()
{
    return *GuiApp::instance();
}

SignalAnalyzer& analyzer()
{
    return *app().get_signal_analyzer();
}

CoreModel& document()
{
    return ShownCircuit::document();
}

TimeKeeper& keeper()
{
    return document().get_time_keeper();
}

template <typename T = QWidget>
T& part(const QString& name)
{
    T* found = analyzer().findChild<T*>(name);
    if (!found)
        qFatal("the analyzer has no %s", qPrintable(name));
    return *found;
}

QString text_of(const QString& field)
{
    return part<QLineEdit>(field).text();
}

// As typed by the user, then Return.
void type_into(const QString& field, const QString& text)
{
    part<QLineEdit>(field).setText(text);
    part<QLineEdit>(field).setModified(true);
    emit part<QLineEdit>(field).editingFinished();
}

// What the main window's field beside the time slider shows.
int time_beside_the_slider()
{
    return app().get_main_window()->findChild<QSpinBox*>("time_spin_box")->value();
}

QString window_text()
{
    return QStringLiteral("%1..%2").arg(keeper().get_view_start()).arg(keeper().get_view_end());
}

QStringList names()
{
    QStringList list;
    for (const std::string& name : analyzer().signal_names())
        list << QString::fromStdString(name);
    return list;
}

Port* root_port(const char* path)
{
    return document().get_root_circuit()->find_port_by_path(path);
}

Net* root_net(const char* path)
{
    return document().get_root_circuit()->find_net_by_path(path);
}

void select_rows(const QList<int>& indices)
{
    analyzer().deselect_all();
    for (const int i : indices) {
        SignalAnalyzerRow* row = analyzer().rows()[std::size_t(i)];
        QGraphicsView& view = *analyzer().view();
        // A Ctrl-click adds the row to the selection.
        const QPoint at = view.mapFromScene(row->scenePos() + QPointF(50, 15));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    }
}

void send_key(int key)
{
    analyzer().view()->setFocus();
    QTest::keyClick(analyzer().view(), Qt::Key(key));
}

// Ports a and _rst, a 6-bit bus, an output y, a gate g and a sub-circuit
// instance s, with nets at both levels.
const QByteArray design = "Circuit S {\n"
                          "Pin Input i\n"
                          "Pin Output o\n"
                          "Unit Inv v\n"
                          "Net m i v.in\n"
                          "Net w v.out o\n"
                          "}\n"
                          "Pin Input a _rst\n"
                          "Port Input 6 bus\n"
                          "Pin Output y\n"
                          "Unit Inv g\n"
                          "Unit S s\n"
                          "Net na a g.in\n"
                          "Net ny g.out s.i\n"
                          "Net no s.o y\n";

// The design on the canvas, the analyzer shown beside it at a known size, a
// run that ended at 1000 ns and the traces a, #na and s.i.
class Shown : public ShownCircuit {
public:
    Shown()
    {
        open(design);
        app().new_test_sequence();
        app().refresh_after_open();
        analyzer().setFloating(true);
        analyzer().show();
        analyzer().setGeometry(100, 100, 1100, 400);
        QVERIFY(QTest::qWaitForWindowExposed(&analyzer()));
        keeper().set_end_time(1000);
        app().get_main_window()->set_time_range(1000);
        keeper().set_current_time(0);
        analyzer().set_cursor_time('1', 0);
        analyzer().set_cursor_time('2', 100);
        analyzer().set_signals({"a", "#na", "s.i"});
    }
    ~Shown()
    {
        analyzer().hide();
        keeper().set_end_time(0);
        keeper().set_current_time(0);
    }
};

// The design with a part that holds a run at `gate_time` until the gate
// moves on, its sequence of a at `level` from 0 ns and high from 900 ns
// (the sequence ends at 905 ns) and the analyzer shown.
class GatedRun : public ShownCircuit {
public:
    GatedRun(int gate_time, char level) : gate(gate_time)
    {
        open(QByteArray(design) + RunGate::unit);
        const QString vectors = QStringLiteral("time a ==(dT)=> y\n0 %1 5 x\n900 H 5 x\n").arg(level);
        app().load_test_sequence(write("t.tv", vectors.toUtf8()));
        analyzer().show();
    }

    RunGate gate;
};

} // namespace

class SignalAnalyzerTest : public QObject {
    Q_OBJECT

private slots:
    void the_form_names_every_control_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("icon");
        auto row = [](const char* name, const char* kind, const char* caption, const char* tip, const char* icon) {
            const QString html = *tip ? QStringLiteral("<html><head/><body><p>%1</p></body></html>").arg(tip) : "";
            QTest::newRow(name) << name << kind << caption << html << icon;
        };
        row("graphicsView", "QGraphicsView", "", "", "");
        row("_add_button", "QPushButton", "", "Insert a signal.", "list-add.png");
        row("_detele_button", "QPushButton", "", "Remove a signal.", "list-remove.png");
        row("_move_up_button", "QPushButton", "", "Move signal up.", "go-up.png");
        row("_move_down_button", "QPushButton", "", "Move signal down.", "go-down.png");
        row("_horizontal_scroll_bar", "QScrollBar", "", "", "");
        row("_zoom_to_markers", "QPushButton", "", "Zoom into region between cursor 1 and 2.", "Zoom12.png");
        row("_zoom_in_button", "QPushButton", "", "Zoom in 15%.", "zoom-in.png");
        row("_zoom_out_button", "QPushButton", "", "Zoom out 15%.", "zoom-out.png");
        row("_zoom_fit_button", "QPushButton", "", "Zoom out to fit entire data set.", "ZoomRange.png");
        row("label_5", "QLabel", "View:", "", "");
        row("min_value", "QLineEdit", "", "", "");
        row("label_6", "QLabel", "to", "", "");
        row("max_value", "QLineEdit", "", "", "");
        row("label", "QLabel", "Cursors:  1:", "", "");
        row("_cursor_1_value", "QLineEdit", "", "Value of cursor 1.", "");
        row("label_2", "QLabel", "2:", "", "");
        row("_cursor_2_value", "QLineEdit", "", "Value of cursor 2.", "");
        row("label_3", "QLabel", "|2-1|:", "", "");
        row("_cursor_diff_value", "QLineEdit", "", "Absolute difference between cursor 1 and 2.", "");
        row("_cursor_frequency", "QLineEdit", "",
            "The corresponing reciprocal frequency of the difference between cursor 1 and cursor 2.", "");
        row("label_4", "QLabel", "T:", "", "");
        row("_cursor_T_value", "QLineEdit", "", "", "");
        row("live_checkbox", "QCheckBox", "Live", "", "");
        row("close_button", "QPushButton", "Close", "", "");
    }
    void the_form_names_every_control()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, tip);
        QFETCH(QString, icon);
        QWidget& widget = part(name);
        QVERIFY(widget.inherits(kind.toLatin1().constData()));
        QCOMPARE(widget.toolTip(), tip);
        if (auto* label = qobject_cast<QLabel*>(&widget))
            QCOMPARE(label->text(), caption);
        if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->icon().isNull(), icon.isEmpty());
            if (!icon.isEmpty())
                QVERIFY(QFile::exists(":/default/Icons/" + icon));
        }
    }

    void the_dock_is_the_signal_analyzer()
    {
        QCOMPARE(analyzer().objectName(), QString("SignalAnalyzer"));
        QCOMPARE(analyzer().windowTitle(), QString("Signal Analyzer"));
        QVERIFY(!analyzer().windowIcon().isNull());
        QVERIFY(analyzer().acceptDrops());
        QCOMPARE(part<QLineEdit>("_cursor_diff_value").isReadOnly(), true);
        QCOMPARE(part<QLineEdit>("_cursor_frequency").isReadOnly(), true);
        QVERIFY(app().get_main_window()->findChild<QAction*>("actionSignals")->isEnabled());
    }

    // Nothing has been set yet in this process: the rulers alone, the
    // markers at 0 and 100 ns, T at the current time, above the rows.
    void it_starts_with_two_rulers_and_three_cursors()
    {
        QCOMPARE(analyzer().row_count(), 2);
        QVERIFY(names().isEmpty());
        QCOMPARE(analyzer().label_width(), 100);
        const std::pair<char, int> expected[] = {{'1', 0}, {'2', 100}, {'T', keeper().get_current_time()}};
        for (const auto& [label, time] : expected) {
            SignalAnalyzerVerticalCursor* cursor = analyzer().cursor(label);
            QCOMPARE(cursor->time(), time);
            QCOMPARE(cursor->zValue(), 10.0);
            QCOMPARE(cursor->y(), 15.0);
        }
        QCOMPARE(text_of("min_value"), QString("0 ns"));
        QCOMPARE(text_of("max_value"), QString("100 ns"));
        for (const char* button : {"_add_button", "_detele_button", "_move_up_button", "_move_down_button",
                                   "_zoom_to_markers", "_zoom_in_button", "_zoom_out_button", "_zoom_fit_button"})
            QVERIFY(part(button).isEnabled());
    }

    void live_is_a_setting()
    {
        QCheckBox& live = part<QCheckBox>("live_checkbox");
        QCOMPARE(live.isChecked(), analyzer().is_live());
        for (const bool on : {true, false}) {
            live.setChecked(on);
            QCOMPARE(analyzer().is_live(), on);
            QCOMPARE(QSettings().value("signal_analyzer_live_update").toBool(), on);
        }
    }

    // Each way of changing the window goes through the time keeper, and the
    // fields and the scroll bar follow it. The simulated range is 0 to
    // 1000 ns; the window starts at (100, 300).
    void every_control_moves_the_window_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::newRow("zoom in") << "_zoom_in_button" << "130..270";
        QTest::newRow("zoom out") << "_zoom_out_button" << "70..330";
        QTest::newRow("fit") << "_zoom_fit_button" << "0..1000";
        QTest::newRow("to the markers") << "_zoom_to_markers" << "0..100";
        QTest::newRow("typed start") << "min_value=250 ns" << "250..300";
        QTest::newRow("typed end before the start") << "max_value=50" << "100..101";
        QTest::newRow("typed in us") << "max_value=0.4us" << "100..400";
        QTest::newRow("slider moved") << "slider=500" << "500..700";
        QTest::newRow("scroll bar value") << "value=40" << "40..240";
        QTest::newRow("scroll bar value clamped") << "value=2000" << "800..1000";
        QTest::newRow("scroll bar value before the run") << "value=-50" << "0..200";
        QTest::newRow("wheel off the rows") << "wheel=-120" << "124..324";
        QTest::newRow("wheel back") << "wheel=120" << "76..276";
    }
    void every_control_moves_the_window()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        Shown shown;
        analyzer().set_view(100, 300);
        const QString verb = action.section('=', 0, 0);
        const QString value = action.section('=', 1);
        QScrollBar& bar = part<QScrollBar>("_horizontal_scroll_bar");
        if (verb == "min_value" || verb == "max_value") {
            type_into(verb, value);
        } else if (verb == "slider") {
            emit bar.sliderMoved(value.toInt());
        } else if (verb == "value") {
            bar.setValue(value.toInt());
        } else if (verb == "wheel") {
            QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, value.toInt()), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&analyzer(), &wheel);
        } else {
            part<QPushButton>(action).click();
        }
        QCOMPARE(window_text(), window);
        QCOMPARE(text_of("min_value"), QString::fromStdString(format_time(keeper().get_view_start(), 0)));
        QCOMPARE(text_of("max_value"), QString::fromStdString(format_time(keeper().get_view_end(), 0)));
        const int width = keeper().get_view_end() - keeper().get_view_start();
        QCOMPARE(bar.value(), keeper().get_view_start());
        QCOMPARE(bar.pageStep(), width);
        QCOMPARE(bar.minimum(), 0);
        QCOMPARE(bar.maximum(), 1000 - width);
    }

    // The thumb stands for the window over the run: as long as the window's
    // share of it, the whole groove when all of it shows; dragged right it
    // goes to later times, and dragged left it stops at the run's start.
    void the_scroll_bar_thumb_is_the_window_over_the_run()
    {
        Shown shown;
        QScrollBar& bar = part<QScrollBar>("_horizontal_scroll_bar");
        analyzer().set_view(100, 300);
        QVERIFY2(std::abs(thumb_share(bar) - 0.2) < 0.02, qPrintable(QString::number(thumb_share(bar))));

        drag_thumb(bar, 40);
        QVERIFY2(keeper().get_view_start() > 100, qPrintable(window_text()));
        QCOMPARE(keeper().get_view_end() - keeper().get_view_start(), 200);
        drag_thumb(bar, -bar.width());
        QCOMPARE(window_text(), QString("0..200"));
        drag_thumb(bar, bar.width());
        QCOMPARE(window_text(), QString("800..1000"));

        part<QPushButton>("_zoom_fit_button").click();
        QCOMPARE(thumb_share(bar), 1.0);
        drag_thumb(bar, -40);
        QCOMPARE(window_text(), QString("0..1000"));
    }

    // A wider window narrows the bar's range below the value it showed:
    // zoomed to the markers from the end of the run, the window stands
    // between them, not where the bar's old value is clamped.
    void zoomed_to_the_markers_from_the_end_the_window_stays_between_them()
    {
        Shown shown;
        analyzer().set_cursor_time('2', 500);
        analyzer().set_view(900, 1000);
        part<QPushButton>("_zoom_to_markers").click();
        QCOMPARE(window_text(), QString("0..500"));
        QCOMPARE(part<QScrollBar>("_horizontal_scroll_bar").value(), 0);
    }

    // Over the longest run the bar counts in steps of 10 us, far below the
    // largest int, where Qt's own sums overflow: its thumb is still the
    // window's share of the run, its steps move the window with its width
    // kept, and its far end shows the run's end.
    void a_long_run_counts_the_scroll_bar_in_steps()
    {
        Shown shown;
        QScrollBar& bar = part<QScrollBar>("_horizontal_scroll_bar");
        // A groove long enough for a thumb shorter than the style's least.
        analyzer().resize(1600, analyzer().height());
        QTRY_VERIFY(bar.width() > 800);
        keeper().set_end_time(longest_run);
        analyzer().set_view(1000000000, 1100000000);
        QCOMPARE(bar.minimum(), 0);
        QCOMPARE(bar.maximum(), 204749);
        QCOMPARE(bar.pageStep(), 10000);
        QCOMPARE(bar.value(), 100000);
        QVERIFY2(std::abs(thumb_share(bar) - 0.0466) < 0.01, qPrintable(QString::number(thumb_share(bar))));
        // Painted where the style places it: the bar paints whole.
        const QRect thumb = scroll_bar_part(bar, QStyle::SC_ScrollBarSlider);
        const QRect painted = painted_thumb(bar);
        QVERIFY2(std::abs(painted.left() - thumb.left()) <= 2 && std::abs(painted.right() - thumb.right()) <= 2,
                 qPrintable(QStringLiteral("painted at %1 to %2, placed at %3 to %4")
                                .arg(painted.left())
                                .arg(painted.right())
                                .arg(thumb.left())
                                .arg(thumb.right())));
        bar.setValue(150000);
        QCOMPARE(window_text(), QString("1500000000..1600000000"));
        bar.setValue(bar.maximum());
        QCOMPARE(window_text(), QString("2047483646..2147483646"));
        part<QPushButton>("_zoom_fit_button").click();
        QCOMPARE(window_text(), QString("0..2147483646"));
        QCOMPARE(bar.maximum(), 0);
        QCOMPARE(bar.pageStep(), 214748);
        QCOMPARE(thumb_share(bar), 1.0);
    }

    // The bar's arrows, its paging and the wheel over it move the window by
    // parts of its width in nanoseconds, whatever unit the bar counts the
    // run in: a tenth of the width for an arrow or a wheel step, the width
    // for a page. So no stretch of the run is skipped at any zoom. The dock
    // around the bar, whose own wheel rule scrolls by a part of the run,
    // does not take the bar's wheel step again.
    void the_scroll_bar_steps_by_parts_of_the_window_data()
    {
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("moved");
        struct View {
            const char* name;
            int end;
            int start;
            int width;
        };
        const View views[] = {{"1 us of the longest run", longest_run, 1000000000, 1000},
                              {"300 ns of 1 us", 1000, 300, 300}};
        for (const View& view : views) {
            const int tenth = view.width / 10;
            const std::pair<const char*, int> inputs[] = {
                {"right arrow", tenth}, {"left arrow", -tenth}, {"page right", view.width},
                {"page left", -view.width}, {"wheel down", tenth}, {"wheel up", -tenth}};
            for (const auto& [input, moved] : inputs)
                QTest::addRow("%s, %s", view.name, input)
                    << view.end << view.start << view.width << QString(input) << moved;
        }
    }
    void the_scroll_bar_steps_by_parts_of_the_window()
    {
        QFETCH(int, end);
        QFETCH(int, start);
        QFETCH(int, width);
        QFETCH(QString, input);
        QFETCH(int, moved);
        Shown shown;
        QScrollBar& bar = part<QScrollBar>("_horizontal_scroll_bar");
        keeper().set_end_time(end);
        analyzer().set_view(start, start + width);
        if (input.startsWith("wheel")) {
            turn_wheel(bar, bar.rect().center(), input.endsWith("down") ? -120 : 120);
        } else {
            const QStyle::SubControl part = input == "right arrow" ? QStyle::SC_ScrollBarAddLine
                                            : input == "left arrow" ? QStyle::SC_ScrollBarSubLine
                                            : input == "page right" ? QStyle::SC_ScrollBarAddPage
                                                                    : QStyle::SC_ScrollBarSubPage;
            QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, scroll_bar_part(bar, part).center());
        }
        QCOMPARE(window_text(), QStringLiteral("%1..%2").arg(start + moved).arg(start + moved + width));
    }

    // No field is left with a time the fields refuse: after the longest
    // run, a window that would end past the longest time a run reaches ends
    // there, 1 ns long, and a start typed then is taken.
    void a_window_ends_at_the_longest_time_at_most_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the start typed") << "typed";
        QTest::newRow("both markers there") << "markers";
    }
    void a_window_ends_at_the_longest_time_at_most()
    {
        QFETCH(QString, how);
        Shown shown;
        keeper().set_end_time(longest_run);
        app().get_main_window()->set_time_range(longest_run);
        if (how == "typed") {
            type_into("min_value", "2.147483646 s");
        } else {
            analyzer().set_cursor_time('1', longest_run);
            analyzer().set_cursor_time('2', longest_run);
            part<QPushButton>("_zoom_to_markers").click();
        }
        QCOMPARE(window_text(), QString("2147483645..2147483646"));
        QCOMPARE(text_of("min_value"), QString("2.147483645 s"));
        QCOMPARE(text_of("max_value"), QString("2.147483646 s"));
        // No box: an unexpected one fails the test.
        type_into("min_value", "1 s");
        QTest::qWait(0);
        QCOMPARE(window_text(), QString("1000000000..2147483646"));
    }

    // The end of a run moves the window's end to the run's end and keeps
    // its start; a start at or past the new end shows the new run instead,
    // as wide as the window was where that fits. The window then zooms and
    // scrolls as any other, and shows no time before 0.
    void a_run_ends_the_window_at_its_end_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("run");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a longer run") << 1000 << 100 << 300 << 2000 << "100 ns to 2 us";
        QTest::newRow("a run shorter than the start") << 1000000 << 500000 << 600000 << 640 << "0 ns to 640 ns";
        QTest::newRow("after the longest run, viewed at its end")
            << longest_run << longest_run - 1000 << longest_run << 999999 << "998.999 us to 999.999 us";
    }
    void a_run_ends_the_window_at_its_end()
    {
        QFETCH(int, before);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, run);
        QFETCH(QString, shown);
        Shown on_screen;
        keeper().set_end_time(before);
        analyzer().set_view(start, end);
        keeper().set_end_time(run);
        emit app().get_simulation_control()->simulation_finished();
        QCOMPARE(text_of("min_value") + " to " + text_of("max_value"), shown);
        const TimeWindow ran = analyzer().view_window();
        QCOMPARE(ran.end, run);
        part<QPushButton>("_zoom_in_button").click();
        QVERIFY2(analyzer().view_window().width() < ran.width(), qPrintable(window_text()));
        QScrollBar& bar = part<QScrollBar>("_horizontal_scroll_bar");
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier,
                          scroll_bar_part(bar, QStyle::SC_ScrollBarSubLine).center());
        const TimeWindow scrolled = analyzer().view_window();
        QVERIFY2(scrolled.start >= 0 && scrolled.start < scrolled.end && !text_of("min_value").startsWith('-'),
                 qPrintable(window_text()));
    }

    // Zoom out and fit keep a window that nothing simulated would narrow
    // to nothing; set_signals always starts at (0, 100).
    void before_a_run_the_window_stays_and_new_signals_start_at_100_ns()
    {
        Shown shown;
        keeper().set_end_time(0);
        analyzer().set_view(0, 100);
        part<QPushButton>("_zoom_out_button").click();
        part<QPushButton>("_zoom_fit_button").click();
        QCOMPARE(window_text(), QString("0..100"));
        keeper().set_end_time(1000);
        analyzer().set_view(300, 900);
        analyzer().set_signals({"a"});
        QCOMPARE(window_text(), QString("0..100"));
        QCOMPARE(part<QScrollBar>("_horizontal_scroll_bar").value(), 0);
        QCOMPARE(text_of("max_value"), QString("100 ns"));
    }

    void the_current_time_is_kept_in_view_data()
    {
        QTest::addColumn<int>("time");
        QTest::addColumn<QString>("window");
        QTest::newRow("inside") << 150 << "100..300";
        QTest::newRow("at the start") << 100 << "0..200";
        QTest::newRow("after the end") << 700 << "600..800";
        QTest::newRow("near the start") << 50 << "0..200";
    }
    void the_current_time_is_kept_in_view()
    {
        QFETCH(int, time);
        QFETCH(QString, window);
        Shown shown;
        analyzer().set_view(100, 300);
        keeper().set_current_time(time);
        analyzer().keep_current_time_visible();
        QCOMPARE(window_text(), window);
        QCOMPARE(analyzer().cursor('T')->time(), time);
        QCOMPARE(text_of("_cursor_T_value"), QString::fromStdString(format_time(time, 0)));
    }

    void the_markers_give_distance_and_frequency_data()
    {
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("two");
        QTest::addColumn<QString>("shown_text");
        QTest::newRow("1 us apart") << "0" << "1 us" << "0 ns|1 us|1 us|1000.000 kHz";
        QTest::newRow("500 ns apart") << "0" << "500" << "0 ns|500 ns|500 ns|2.000 MHz";
        QTest::newRow("2 before 1") << "300" << "100" << "300 ns|100 ns|200 ns|5.000 MHz";
        QTest::newRow("one time") << "70" << "70" << "70 ns|70 ns|0 ns|";
    }
    void the_markers_give_distance_and_frequency()
    {
        QFETCH(QString, one);
        QFETCH(QString, two);
        QFETCH(QString, shown_text);
        Shown shown;
        analyzer().set_cursor_time('1', 50);
        type_into("_cursor_1_value", one);
        type_into("_cursor_2_value", two);
        const QStringList seen{text_of("_cursor_1_value"), text_of("_cursor_2_value"), text_of("_cursor_diff_value"),
                               text_of("_cursor_frequency")};
        QCOMPARE(seen.join('|'), shown_text);
        QCOMPARE(QString::fromStdString(format_time(analyzer().cursor('2')->time(), 0)), seen[1]);
    }

    // Each time field takes a typed time exactly and shows it in the same
    // form, or refuses it with a box once the field's event has returned:
    // the text then stays for the user to mend, and the window and the
    // cursors stay where they were. The window starts at (100, 300), the
    // markers at 50 and 100, T at 0; the run ended at 1 us, where the
    // cursors stop.
    void a_typed_time_is_taken_exactly_or_refused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("refusal");
        const QString out_of_range = "Time Out of Range: The time '%1' is not between 0 ns";
        const QString no_time = "Invalid Time: '%1' is not a time.";
        const QString fraction = "Invalid Time: '%1' is not a time. It holds a fraction of a nanosecond";
        const QString taken;
        auto row = [](const char* name, const char* field, const QString& typed, const QString& shown,
                      const char* times, const QString& refusal) {
            QTest::newRow(name) << field << typed << shown << times
                                << (refusal.isEmpty() ? refusal : refusal.arg(typed));
        };
        row("window end in s", "max_value", "2.147 s", "2.147 s", "100..2147000000|50|100|0", taken);
        row("window start, blanks around", "min_value", " 150 ns ", "150 ns", "150..300|50|100|0", taken);
        row("window end of a comma", "max_value", "1,5 us", "1,5 us", "100..300|50|100|0", no_time);
        row("window start negative", "min_value", "-20", "-20", "100..300|50|100|0", no_time);
        row("window start of a fraction", "min_value", "0.5 ns", "0.5 ns", "100..300|50|100|0", fraction);
        row("window end beyond 32 bits", "max_value", "3s", "3s", "100..300|50|100|0", out_of_range);
        row("window end one beyond a run", "max_value", "2147483647", "2147483647", "100..300|50|100|0",
            out_of_range);
        row("marker 1 in us", "_cursor_1_value", "0.505 us", "505 ns", "100..300|505|100|0", taken);
        row("marker 1 past the run", "_cursor_1_value", "1001", "1001", "100..300|50|100|0", out_of_range);
        row("marker 1, a blank inside", "_cursor_1_value", "1 2 us", "1 2 us", "100..300|50|100|0", no_time);
        row("marker 1 without a number", "_cursor_1_value", "x", "x", "100..300|50|100|0", no_time);
        row("marker 2 of a fraction", "_cursor_2_value", "1.9999 ns", "1.9999 ns", "100..300|50|100|0", fraction);
        row("marker 2 beyond 32 bits", "_cursor_2_value", "3 s", "3 s", "100..300|50|100|0", out_of_range);
        row("T, a comma of thousands", "_cursor_T_value", "1,500 ns", "1,500 ns", "100..300|50|100|0", no_time);
        row("T, two points", "_cursor_T_value", "1.5.3 us", "1.5.3 us", "100..300|50|100|0", no_time);
        row("T at the run's end", "_cursor_T_value", "1000", "1 us", "100..300|50|100|1000", taken);
    }
    void a_typed_time_is_taken_exactly_or_refused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, times);
        QFETCH(QString, refusal);
        Shown on_screen;
        analyzer().set_view(100, 300);
        analyzer().set_cursor_time('1', 50);
        DialogAnswerer answers;
        if (!refusal.isEmpty())
            answers.press("OK");
        type_into(field, typed);
        // Not before the field's event has returned.
        QCOMPARE(answers.seen().size(), 0);
        QTRY_COMPARE(answers.seen().size(), refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty()) {
            const QString seen = answers.seen()[0].title + ": " + answers.seen()[0].text;
            QVERIFY2(seen.startsWith(refusal), qPrintable(seen));
        }
        QCOMPARE(text_of(field), shown);
        QCOMPARE(QStringLiteral("%1|%2|%3|%4")
                     .arg(window_text())
                     .arg(analyzer().cursor('1')->time())
                     .arg(analyzer().cursor('2')->time())
                     .arg(keeper().get_current_time()),
                 times);
    }

    // Return in one end of the window reads that field alone, with the other
    // end as the window has it: a text refused in the other field (its box
    // was shown) stops nothing, and once a time is taken both fields show
    // the window. The window starts at (100, 300).
    void a_refused_window_end_blocks_nothing_else_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the start past a run, then the end")
            << "min_value=2.147483647 s" << "Time Out of Range" << "max_value=800 ns" << "100 ns to 800 ns";
        QTest::newRow("the end no time, then the start")
            << "max_value=x" << "Invalid Time" << "min_value=50" << "50 ns to 300 ns";
    }
    void a_refused_window_end_blocks_nothing_else()
    {
        QFETCH(QString, refused);
        QFETCH(QString, box);
        QFETCH(QString, taken);
        QFETCH(QString, shown);
        Shown on_screen;
        analyzer().set_view(100, 300);
        DialogAnswerer answers;
        answers.press("OK");
        type_into(refused.section('=', 0, 0), refused.section('=', 1));
        QTRY_COMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen()[0].title, box);
        // No second box: an unexpected one fails the test.
        type_into(taken.section('=', 0, 0), taken.section('=', 1));
        QTest::qWait(0);
        QCOMPARE(text_of("min_value") + " to " + text_of("max_value"), shown);
        QCOMPARE(QString::fromStdString(format_time(keeper().get_view_start(), 0)) + " to " +
                     QString::fromStdString(format_time(keeper().get_view_end(), 0)),
                 shown);
    }

    // T takes a typed time up to the end of the last run exactly, and shows
    // it as the main window's time field does, or refuses one past it in a
    // box that names the range; the text stays, and so do the time, the
    // cursors and the window. Before a run of a sequence shown anew, the
    // range is the sequence's: 205 ns for the one loaded here, nothing but 0
    // for a new one.
    void cursor_t_takes_the_times_of_the_run_data()
    {
        QTest::addColumn<int>("run");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("time");
        QTest::addColumn<QString>("refusal");
        const int kept = 7;
        const QString not_yet_run = "the times of the test sequence, which has not run yet.";
        QTest::newRow("past the end of a 20 us run")
            << 20000 << "" << "1 s" << kept
            << "Time Out of Range: The time '1 s' is not between 0 ns and 20 us (20000 ns), the times the last run "
               "reached.";
        QTest::newRow("one past the end of a run") << 20000 << "" << "20001" << kept
                                                   << "Time Out of Range: The time '20001' is not between 0 ns and "
                                                      "20 us (20000 ns), the times the last run reached.";
        QTest::newRow("at the end of a run") << 20000 << "" << "20 us" << 20000 << "";
        QTest::newRow("the end of the longest run") << longest_run << "" << "2.147483646 s" << longest_run << "";
        QTest::newRow("a new sequence after a run")
            << 20000 << "new" << "1 ns" << 0
            << "Time Out of Range: The time '1 ns' is not between 0 ns and 0 ns (0 ns), " + not_yet_run;
        QTest::newRow("the end of a sequence loaded after a run") << 20000 << "load" << "0.205 us" << 205 << "";
        QTest::newRow("past the end of a sequence loaded after a run")
            << 20000 << "load" << "206" << kept
            << "Time Out of Range: The time '206' is not between 0 ns and 205 ns (205 ns), " + not_yet_run;
    }
    void cursor_t_takes_the_times_of_the_run()
    {
        QFETCH(int, run);
        QFETCH(QString, then);
        QFETCH(QString, typed);
        QFETCH(int, time);
        QFETCH(QString, refusal);
        Shown shown;
        keeper().set_end_time(run);
        emit app().get_simulation_control()->simulation_finished();
        if (then == "new")
            app().new_test_sequence();
        else if (then == "load")
            app().load_test_sequence(shown.write("t.tv", "time a ==(dT)=> y\n0 L 5 x\n200 H 5 x\n"));
        analyzer().set_view(20, 80);
        keeper().set_current_time(7);
        DialogAnswerer answers;
        if (!refusal.isEmpty())
            answers.press("OK");
        type_into("_cursor_T_value", typed);
        QTRY_COMPARE(answers.seen().size(), refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty())
            QCOMPARE(answers.seen()[0].title + ": " + answers.seen()[0].text, refusal);
        QCOMPARE(keeper().get_current_time(), time);
        QCOMPARE(time_beside_the_slider(), time);
        QCOMPARE(analyzer().cursor('T')->time(), time);
        QCOMPARE(text_of("_cursor_T_value"),
                 refusal.isEmpty() ? QString::fromStdString(format_time(time, 0)) : typed);
        QCOMPARE(window_text(), QString("20..80"));
        QCOMPARE(analyzer().cursor('2')->time(), 100);
    }

    // Every tick of a run rewrites the fields from the time keeper: T as
    // the run moves the keeper's end, the window's ends with Live on. A field
    // the user is typing into keeps the text until Return takes it, or
    // Escape drops it (and leaves the dock open). The run waits at 300 ns
    // until the gate moves on.
    void a_field_being_typed_into_keeps_its_text_during_a_run_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("taken");
        QTest::newRow("T") << "_cursor_T_value" << "70 ns";
        QTest::newRow("the window's end, Live on") << "max_value" << "70 ns";
        QTest::newRow("the window's start, Live on") << "min_value" << "10 ns";
    }
    void a_field_being_typed_into_keeps_its_text_during_a_run()
    {
        QFETCH(QString, field);
        QFETCH(QString, taken);
        GatedRun run(300, 'L');
        RunGate& gate = run.gate;
        part<QCheckBox>("live_checkbox").setChecked(true);
        analyzer().set_view(0, 100);
        SimulationControl& panel = *app().get_simulation_control();
        GatedRunEnd end(gate, panel);
        panel.start_simulation(false);
        QTRY_VERIFY_WITH_TIMEOUT(gate.holds_run(), 30000);

        QLineEdit& edit = part<QLineEdit>(field);
        const auto type = [&edit](const QString& text) {
            edit.setFocus();
            edit.selectAll();
            QTest::keyClicks(&edit, text);
        };
        type(taken.section(' ', 0, 0));
        for (const int gate_time : {400, 500}) {
            QSignalSpy ticked(&panel, &SimulationControl::run_progressed);
            gate.move_to(gate_time);
            QTRY_VERIFY_WITH_TIMEOUT(keeper().get_end_time() >= gate_time - 1, 30000);
            QVERIFY(ticked.wait(5000));
            QCOMPARE(edit.text(), taken.section(' ', 0, 0));
        }
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(edit.text(), taken);

        type("9");
        QSignalSpy ticked(&panel, &SimulationControl::run_progressed);
        QVERIFY(ticked.wait(5000));
        QCOMPARE(edit.text(), QString("9"));
        QTest::keyClick(&edit, Qt::Key_Escape);
        QCOMPARE(edit.text(), taken);
        QVERIFY(analyzer().isVisible());
        QCOMPARE(keeper().get_current_time(), field == "_cursor_T_value" ? 70 : 0);
        part<QCheckBox>("live_checkbox").setChecked(false);
    }

    // While a run goes on, the displayed time goes no further than the run
    // has got: every way of setting it aimed at 800 ns stops at 299 ns,
    // where the run waits in its step at 300 ns, and the main window's time
    // field, its slider and T show that time, the field and the slider
    // ending there; T refuses a time past it in a box. The time was 280 ns
    // when the way was taken. A time set before the run, 700 ns here, is
    // shown again once the run has got there. The sequence ends at 905 ns.
    void during_a_run_the_time_stays_where_the_run_has_got_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("at_the_gate");
        QTest::addColumn<int>("later");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("the View menu's + 50 ns") << "+50" << 0 << 299 << 299 << "";
        QTest::newRow("the time field") << "field" << 0 << 299 << 299 << "";
        QTest::newRow("a middle click") << "middle click" << 0 << 299 << 299 << "";
        QTest::newRow("Move Cursor T Here") << "menu" << 0 << 299 << 299 << "";
        QTest::newRow("T typed") << "typed" << 0 << 280 << 280
                                 << "Time Out of Range: The time '800' is not between 0 ns and 299 ns (299 ns), "
                                    "the times the run has got to so far.";
        QTest::newRow("a time set before the run") << "" << 700 << 299 << 700 << "";
    }
    void during_a_run_the_time_stays_where_the_run_has_got()
    {
        QFETCH(QString, way);
        QFETCH(int, before);
        QFETCH(int, at_the_gate);
        QFETCH(int, later);
        QFETCH(QString, refusal);
        GatedRun run(300, 'L');
        RunGate& gate = run.gate;
        analyzer().set_signals({"a"});
        analyzer().set_view(0, 1000);
        keeper().set_current_time(before);
        SimulationControl& panel = *app().get_simulation_control();
        GatedRunEnd end(gate, panel);
        panel.start_simulation(false);
        QTRY_VERIFY_WITH_TIMEOUT(gate.holds_run(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(keeper().get_end_time(), 299, 30000);

        MainWindow& window = *app().get_main_window();
        auto& field = *window.findChild<QSpinBox*>("time_spin_box");
        auto& slider = *window.findChild<QSlider*>("time_slider");
        QGraphicsView& view = *analyzer().view();
        const QPointF on_trace(analyzer().axis().time_to_x(800), 30 + 15);
        DialogAnswerer answers;
        if (!way.isEmpty())
            keeper().set_current_time(280);
        if (way == "+50") {
            window.findChild<QAction*>("action_50_ns")->trigger();
        } else if (way == "field") {
            field.setValue(800);
        } else if (way == "middle click") {
            send_view_mouse(view, QEvent::MouseButtonPress, on_trace, Qt::MiddleButton, Qt::MiddleButton);
            send_view_mouse(view, QEvent::MouseButtonRelease, on_trace, Qt::MiddleButton, Qt::NoButton);
        } else if (way == "menu") {
            answers.choose(QStringLiteral("Move Cursor T Here"));
            const QPoint local = view.mapFromScene(on_trace);
            QContextMenuEvent event(QContextMenuEvent::Mouse, local, view.viewport()->mapToGlobal(local));
            QApplication::sendEvent(view.viewport(), &event);
        } else if (way == "typed") {
            answers.press("OK");
            type_into("_cursor_T_value", "800");
        }
        if (!refusal.isEmpty()) {
            QTRY_COMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen()[0].title + ": " + answers.seen()[0].text, refusal);
        }
        const auto shows = [&](int time) {
            QCOMPARE(keeper().get_current_time(), time);
            QCOMPARE(field.value(), time);
            QCOMPARE(slider.value(), time);
            QCOMPARE(analyzer().cursor('T')->time(), time);
            if (refusal.isEmpty())
                QCOMPARE(text_of("_cursor_T_value"), QString::fromStdString(format_time(time, 0)));
        };
        shows(at_the_gate);
        QCOMPARE(field.maximum(), 299);
        QCOMPARE(slider.maximum(), 299);

        gate.move_to(800);
        QTRY_COMPARE_WITH_TIMEOUT(keeper().get_end_time(), 799, 30000);
        shows(later);
        QCOMPARE(field.maximum(), 799);
        QCOMPARE(slider.maximum(), 799);
    }

    // A run that begins takes the last run's picture away, also with Live
    // off, where the run's ticks repaint no trace: nothing is shown past
    // where the new run has got, which is 0 ns then. Port a is high
    // throughout both runs.
    void a_run_begun_shows_none_of_the_last_runs_values()
    {
        GatedRun run(300, 'H');
        RunGate& gate = run.gate;
        analyzer().setFloating(true);
        analyzer().setGeometry(100, 100, 1100, 400);
        QVERIFY(QTest::qWaitForWindowExposed(&analyzer()));
        analyzer().set_signals({"a"});
        part<QCheckBox>("live_checkbox").setChecked(false);
        SimulationControl& panel = *app().get_simulation_control();
        GatedRunEnd end(gate, panel);
        gate.open();
        QSignalSpy finished(&panel, &SimulationControl::simulation_finished);
        panel.start_simulation(false);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        keeper().set_current_time(0);
        analyzer().set_cursor_time('1', 0);
        analyzer().set_cursor_time('2', 0);
        analyzer().set_view(0, 1000);
        // High from 0 ns to the end of the row, right of the cursors at 0.
        const int from = int(analyzer().axis().time_to_x(0)) + 12;
        const int to = int(analyzer().axis().name_width + analyzer().axis().area()) - 2;
        const auto high_on_screen = [&] {
            for (int round = 0; round < 3; ++round)
                QCoreApplication::processEvents();
            QWidget& viewport = *analyzer().view()->viewport();
            const QPoint at = viewport.mapTo(viewport.window(), QPoint(0, 0));
            const QImage screen = viewport.window()
                                      ->screen()
                                      ->grabWindow(viewport.window()->winId(), at.x(), at.y(), viewport.width(),
                                                   viewport.height())
                                      .toImage();
            int count = 0;
            for (int y = 30 + 8; y < 30 + 28; ++y)
                for (int x = from; x < std::min(to, screen.width()); ++x)
                    count += (screen.pixel(x, y) & 0xFFFFFF) == 0x90EE90 ? 1 : 0;
            return count;
        };
        QVERIFY(high_on_screen() > 100 * 15);

        gate.move_to(300);
        panel.start_simulation(false);
        QTRY_VERIFY_WITH_TIMEOUT(gate.holds_run(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(keeper().get_end_time(), 299, 30000);
        QCOMPARE(high_on_screen(), 0);
    }

    // T goes only through the time keeper, whose change moves the cursor.
    void cursor_t_is_the_current_time()
    {
        Shown shown;
        type_into("_cursor_T_value", "0.6 us");
        QCOMPARE(keeper().get_current_time(), 600);
        QCOMPARE(analyzer().cursor('T')->time(), 600);
        QCOMPARE(text_of("_cursor_T_value"), QString("600 ns"));
        analyzer().set_cursor_time('T', 42);
        QCOMPARE(keeper().get_current_time(), 42);
        analyzer().set_cursor_time('1', 7);
        analyzer().set_cursor_time('Q', 9);
        QCOMPARE(analyzer().cursor('1')->time(), 7);
        QCOMPARE(text_of("_cursor_1_value"), QString("7 ns"));
    }

    // Names resolve from the root; a leading "#" names a net; names the
    // circuit lacks add no row. The same signal may be listed twice.
    void signals_round_trip_through_their_names()
    {
        Shown shown;
        const std::vector<std::string> stored{"a", "#na", "missing", "s.i", "#s.m", "#nowhere", "a", "_rst"};
        analyzer().set_signals(stored);
        QCOMPARE(names(), (QStringList{"a", "#na", "s.i", "#s.m", "a", "_rst"}));
        QCOMPARE(analyzer().row_count(), 8);
        QCOMPARE(analyzer().rows().front()->display_name(), std::string());
        QCOMPARE(analyzer().rows().back()->display_name(), std::string());
        // Shown inside s, the rows name what they show from there, and the
        // list the document stores still names them from the root.
        app().get_main_window()->enter_sub_circuit("s");
        QCOMPARE(analyzer().rows()[3]->display_name(), std::string("i"));
        QCOMPARE(analyzer().rows()[1]->display_name(), std::string("::a"));
        QCOMPARE(names(), (QStringList{"a", "#na", "s.i", "#s.m", "a", "_rst"}));
    }

    void traces_are_added_above_the_bottom_ruler()
    {
        Shown shown;
        analyzer().add_port_trace(root_port("y"));
        analyzer().add_net_trace(root_net("no"));
        analyzer().add_port_trace(root_port("y"));
        analyzer().add_port_trace(nullptr);
        QCOMPARE(names(), (QStringList{"a", "#na", "s.i", "y", "#no", "y"}));
        const auto& rows = analyzer().rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i]->y(), 30.0 * double(i));
        QCOMPARE(analyzer().cursor('1')->boundingRect().height(), 30.0 * 7);
    }

    // The selected block moves as one and stops as a whole at a ruler.
    void selected_traces_move_as_a_block_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QString>("order");
        // Rows 1, 2, 3 are a, #na, s.i.
        QTest::newRow("up, first under the ruler") << QList<int>{1, 3} << false << "a #na s.i";
        QTest::newRow("up, a block") << QList<int>{2, 3} << false << "#na s.i a";
        QTest::newRow("up, one") << QList<int>{3} << false << "a s.i #na";
        QTest::newRow("down, last over the ruler") << QList<int>{1, 3} << true << "a #na s.i";
        QTest::newRow("down, a block") << QList<int>{1, 2} << true << "s.i a #na";
        QTest::newRow("nothing selected") << QList<int>{} << true << "a #na s.i";
    }
    void selected_traces_move_as_a_block()
    {
        QFETCH(QList<int>, selected);
        QFETCH(bool, down);
        QFETCH(QString, order);
        Shown shown;
        select_rows(selected);
        part<QPushButton>(down ? "_move_down_button" : "_move_up_button").click();
        QCOMPARE(names().join(' '), order);
        const auto& rows = analyzer().rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i]->y(), 30.0 * double(i));
    }

    // Delete deletes the selection, Escape deselects it, a second Escape
    // closes the dock; the arrows change nothing. The main window's own
    // shortcuts for these keys do not take them from the analyzer.
    void keys_act_on_the_selection()
    {
        Shown shown;
        keeper().set_current_time(500);
        select_rows({1, 3});
        send_key(Qt::Key_Left);
        send_key(Qt::Key_Right);
        QCOMPARE(keeper().get_current_time(), 500);
        QCOMPARE(window_text(), QString("0..100"));
        send_key(Qt::Key_Delete);
        QCOMPARE(names(), QStringList{"#na"});
        select_rows({1});
        send_key(Qt::Key_Escape);
        QVERIFY(!analyzer().rows()[1]->is_selected());
        QVERIFY(analyzer().isVisible());
        send_key(Qt::Key_Escape);
        QVERIFY(!analyzer().isVisible());
        QCOMPARE(names(), QStringList{"#na"});
    }

    void the_buttons_delete_and_close()
    {
        Shown shown;
        select_rows({2});
        part<QPushButton>("_detele_button").click();
        QCOMPARE(names(), (QStringList{"a", "s.i"}));
        part<QPushButton>("_detele_button").click();
        QCOMPARE(names(), (QStringList{"a", "s.i"}));
        part<QPushButton>("close_button").click();
        QVERIFY(!analyzer().isVisible());
    }

    // The element dialog offers ports and nets of the root; the chosen ones
    // come in tree order, ports first.
    void the_add_button_asks_for_ports_and_nets()
    {
        Shown shown;
        analyzer().set_signals({});
        DialogAnswerer answers;
        answers.act(pick_elements({{"Ports", {"y", "s.i"}}, {"Nets", {"s.m", "na"}}}));
        part<QPushButton>("_add_button").click();
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(names(), (QStringList{"y", "s.i", "#na", "#s.m"}));
    }

    // A trace goes when an edit takes its signal away, and the rows below
    // move up; undo gives it back in its place.
    void a_trace_goes_with_its_signal_and_undo_gives_it_back()
    {
        Shown shown;
        ShownCircuit::canvas().find_net("na")->first_segment()->delete_net();
        QCOMPARE(names(), (QStringList{"a", "s.i"}));
        ShownCircuit::canvas().find_port("a")->delete_item();
        QCOMPARE(names(), QStringList{"s.i"});
        QCOMPARE(analyzer().rows().back()->y(), 60.0);
        document().undo();
        QCOMPARE(names(), (QStringList{"a", "s.i"}));
        document().undo();
        QCOMPARE(names(), (QStringList{"a", "#na", "s.i"}));
        QCOMPARE(analyzer().rows().back()->y(), 120.0);
    }

    // Undo and redo load the circuit anew: the traces find their signals
    // again, and one whose signal a step takes away goes with it, also one
    // added since the step, and comes back when the step is taken back.
    void traces_follow_undo_and_redo()
    {
        Shown shown;
        analyzer().add_net_trace(root_net("ny"));
        ShownCircuit::canvas().find_net("ny")->first_segment()->delete_net();
        QCOMPARE(names(), (QStringList{"a", "#na", "s.i"}));
        document().undo();
        QCOMPARE(names(), (QStringList{"a", "#na", "s.i", "#ny"}));
        analyzer().add_net_trace(root_net("ny"));
        document().redo();
        QCOMPARE(names(), (QStringList{"a", "#na", "s.i"}));
        document().undo();
        QCOMPARE(names(), (QStringList{"a", "#na", "s.i", "#ny", "#ny"}));
    }

    // A trace follows its signal through a rename in place, and undo gives
    // it its old name back.
    void a_renamed_signal_keeps_its_trace()
    {
        Shown shown;
        ShownCircuit::canvas().find_net("na")->first_segment()->start_rename();
        canvas_lookup::commit_rename("nb");
        QCOMPARE(names(), (QStringList{"a", "#nb", "s.i"}));
        document().undo();
        QCOMPARE(names(), (QStringList{"a", "#na", "s.i"}));
    }

    // What the analyzer lists is stored with the circuit for the loaded
    // sequence, and comes back when the circuit is opened again.
    void traces_are_saved_with_the_circuit()
    {
        Shown shown;
        analyzer().add_port_trace(root_port("_rst"));
        QVERIFY(document().save());
        analyzer().set_signals({});
        QString path = shown.path("c.ctc");
        app().open_circuit(path);
        QCOMPARE(names(), (QStringList{"a", "#na", "s.i", "_rst"}));
    }

    // Each sequence file brings back its own list.
    void a_loaded_sequence_brings_its_signals()
    {
        Shown shown;
        const QString sequence = shown.write("t.tv", "time a ==(dT)=> y\n0 L 10 x\n");
        app().load_test_sequence(sequence);
        analyzer().set_signals({"y", "#ny"});
        QVERIFY(document().save());
        app().new_test_sequence();
        QVERIFY(names().isEmpty());
        app().load_test_sequence(sequence);
        QCOMPARE(names(), (QStringList{"y", "#ny"}));
    }

    // Files dropped anywhere on the dock: a ".tv" (with that exact case)
    // is loaded and the editor comes forward; anything else is ignored.
    void a_dropped_test_sequence_is_loaded_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("a sequence") << "a.tv" << QByteArray("time a ==(dT)=> y\n0 L 10 x\n") << "loaded";
        QTest::newRow("upper-case suffix") << "a.TV" << QByteArray("time a ==(dT)=> y\n0 L 10 x\n") << "ignored";
        QTest::newRow("a circuit") << "b.ctc" << QByteArray("Pin Input q\n") << "ignored";
        QTest::newRow("not local") << "http://example.invalid/a.tv" << QByteArray() << "ignored";
        QTest::newRow("malformed") << "bad.tv" << QByteArray("time a ==(dT)=> y\n0 L\n") << "refused";
    }
    void a_dropped_test_sequence_is_loaded()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QString, outcome);
        Shown shown;
        app().new_test_sequence();
        app().get_test_sequence_editor()->hide();
        const QUrl url = file.contains(':') ? QUrl(file) : QUrl::fromLocalFile(shown.write(file, contents));
        QMimeData data;
        data.setUrls({url});
        QWidget* viewport = analyzer().view()->viewport();
        const QPoint at(40, 40);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        DialogAnswerer answers;
        if (outcome == "refused")
            answers.press("OK");
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);

        const TestSequence* sequence = document().get_test_sequence();
        if (outcome == "loaded") {
            QCOMPARE(QString::fromStdString(sequence->file_path()), url.toLocalFile());
            QVERIFY(!app().get_test_sequence_editor()->isHidden());
        } else if (outcome == "refused") {
            QCOMPARE(answers.seen().front().title, QString("Load Error"));
            QVERIFY(answers.seen().front().text.contains("line 2"));
            // The sequence loaded before stays.
            QVERIFY(sequence && sequence->file_path().empty());
        } else {
            QVERIFY(sequence && sequence->file_path().empty());
            QVERIFY(app().get_test_sequence_editor()->isHidden());
        }
    }

    // A change of the traces is unsaved work of the circuit, whose file
    // stores them: the title shows it, Quit asks and saves it, and the file
    // then holds the traces shown.
    void a_change_of_the_traces_is_unsaved_work_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("stored");
        QTest::newRow("added") << "add" << ":a,#na,s.i,y,;";
        // Undo gives back the circuit's versions, not the traces.
        QTest::newRow("added, then an edit and its undo") << "add, edit, undo" << ":a,#na,s.i,y,;";
        QTest::newRow("removed") << "remove" << ":a,s.i,;";
        QTest::newRow("moved") << "move" << ":a,s.i,#na,;";
    }
    void a_change_of_the_traces_is_unsaved_work()
    {
        QFETCH(QString, change);
        QFETCH(QString, stored);
        Shown shown;
        MainWindow& window = *app().get_main_window();
        QVERIFY(!window.windowTitle().endsWith(" *"));
        if (change.startsWith("add")) {
            analyzer().add_port_trace(root_port("y"));
        } else {
            select_rows({change == "remove" ? 2 : 3});
            part<QPushButton>(change == "remove" ? "_detele_button" : "_move_up_button").click();
        }
        if (change.endsWith("undo")) {
            ShownCircuit::edit([] {
                LaidOutCircuit& root = ShownCircuit::circuit();
                root.rename_net(root.find_net_by_path("no"), "m");
            });
            window.findChild<QAction*>("actionUndo")->trigger();
            QVERIFY(root_net("no"));
        }
        QVERIFY(window.windowTitle().endsWith(" *"));
        {
            DialogAnswerer answers;
            answers.press("Yes");
            QCOMPARE(window.unsaved_changes_prompt(), QMessageBox::Ok);
            QCOMPARE(answers.seen().front().text,
                     QString("There are unsaved circuit changes: \n\nc.ctc\n\nDo you want to save them?"));
        }
        QVERIFY(!window.windowTitle().endsWith(" *"));
        QVERIFY(document().get_unsaved_file_circuits().empty());
        CoreModel fresh;
        QCOMPARE(QString::fromStdString(fresh.load_circuit_file(shown.file("c.ctc"))->get_metadata("SignalAnalyzerPorts")),
                 stored);
    }

    // Saved in another folder, the circuit names each sequence from there,
    // once: the traces kept for it under its old name go under the new one.
    void save_as_keeps_one_list_per_sequence()
    {
        Shown shown;
        app().load_test_sequence(shown.write("seq/s.tv", "time a => y\n0 H L\n"));
        analyzer().add_port_trace(root_port("y"));
        app().get_main_window()->findChild<QAction*>("actionSave_Circuit")->trigger();
        DialogAnswerer answers;
        answers.type_path(shown.path("seq/c2.ctc"));
        app().get_main_window()->findChild<QAction*>("actionSave_Circuit_As")->trigger();
        QVERIFY(document().get_unsaved_file_circuits().empty());
        CoreModel fresh;
        QCOMPARE(fresh.load_circuit_file(shown.file("seq/c2.ctc"))->get_metadata("SignalAnalyzerPorts"),
                 std::string(":;s.tv:y,;"));
    }
};

TAVRION_GUI_APP_TEST_MAIN(SignalAnalyzerTest)
#include "SignalAnalyzerTest.moc"

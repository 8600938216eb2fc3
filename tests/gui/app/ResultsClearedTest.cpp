#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Port.h"
#include "Support/TimeUtils.h"
#include "ParaMap.h"
#include "TestSequence/TestSequence.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/MainWindow.h"
#include "document/TimeKeeper.h"
#include "document/UndoScope.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "simulation/IssueListWindow.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SignalAnalyzerVerticalCursor.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "document/VerificationIssueList.h"
#include "tools/MemoryViewModel.h"
#include "tools/MemoryViewer.h"
#include "tools/NetListWindow.h"

#include <QAbstractItemModel>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

GuiApp& app()
{
    return *GuiApp::instance();
}

CoreModel& document()
{
    return ShownCircuit::document();
}

SimulationControl& panel()
{
    return *app().get_simulation_control();
}

QAbstractItemModel& grid()
{
    return *app().get_test_sequence_editor()->findChild<QTableView*>(QStringLiteral("vector_view"))->model();
}

const QByteArray and_gate = "Pin Input a b\n"
                            "Pin Output y\n"
                            "Unit And g\n"
                            "Net na a g.a\n"
                            "Net nb b g.b\n"
                            "Net ny g.out y\n";
// The check at 10 ns passes, those at 110, 310 and 410 ns fail.
const QByteArray three_wrong = "time a b ==(dT)=> y\n"
                               "0 L L 10 L\n"
                               "100 H L 10 H\n"
                               "200 H H 10 H\n"
                               "300 L H 10 H\n"
                               "400 H H 10 L\n";
constexpr int y_column = 4;
constexpr int comment_column = 5;

// The and gate with a layout of its own, so that undo and redo rebuild the
// canvas without asking about one, and its sequence.
class Design : public ShownCircuit {
public:
    explicit Design(const QByteArray& circuit = and_gate, const QByteArray& vectors = three_wrong)
    {
        open(circuit, "{}");
        sequence = write("c.tv", vectors);
        app().load_test_sequence(sequence);
    }
    QString sequence;
};

void verify()
{
    QSignalSpy finished(&panel(), &SimulationControl::simulation_finished);
    panel().start_simulation(true);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
}

void add_inverter()
{
    UndoScope scope(document(), "Add component");
    QVERIFY(!scope.is_refused());
    QVERIFY(app().get_main_window()->get_scene()->add_component("Inv", QPointF(300, 300), "", ParaMap()));
}

QString issue_count_shown()
{
    return panel().findChild<QLabel*>(QStringLiteral("_issues_found_label"))->text();
}

// The y cell of the first vector, which the run compared and found right:
// green while the results stand.
QVariant first_check_colour()
{
    return grid().rowCount() > 0 && grid().columnCount() > y_column
               ? grid().index(0, y_column).data(Qt::BackgroundRole)
               : QVariant();
}

// y as the canvas shows it at 250 ns, where the run made it H; none when
// the circuit has no y any more.
QString y_at_250()
{
    const Port* y = document().get_root_circuit()->find_port_by_path("y");
    return y ? QString::fromStdString(y->get_value(250).to_string()) : QStringLiteral("u");
}

// Whether the screen shows what the view paints now. A view that did not
// hear of a change keeps the pixels it had; its model may well answer anew.
// Only the part of the view on the screen is compared.
bool shows_what_it_paints(QWidget& view)
{
    // Updates come in rounds: a scene's change, then its view's repaint.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    QWidget& window = *view.window();
    const QPoint at = view.mapTo(&window, QPoint(0, 0));
    const QImage shown = window.screen()
                             ->grabWindow(window.winId(), at.x(), at.y(), view.width(), view.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage painted = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return !shown.isNull() && shown == painted.copy(shown.rect());
}

// The views that show a run's values, on the screen: the grid docked in
// the main window, the analyzer with the trace of y and the net list with
// the net of y, both floating, at 250 ns, where the run made y H.
void show_the_views()
{
    MainWindow& window = *app().get_main_window();
    window.show();
    app().get_test_sequence_editor()->show();
    SignalAnalyzer& analyzer = *app().get_signal_analyzer();
    analyzer.set_signals({"y"});
    analyzer.setFloating(true);
    analyzer.show();
    app().get_net_list_window()->show_net("ny");
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(QTest::qWaitForWindowExposed(&analyzer));
    QVERIFY(QTest::qWaitForWindowExposed(app().get_net_list_window()));
    document().get_time_keeper().set_current_time(250);
}

QWidget& grid_on_screen()
{
    return *app().get_test_sequence_editor()->findChild<QTableView*>(QStringLiteral("vector_view"))->viewport();
}

QWidget& analyzer_on_screen()
{
    return *app().get_signal_analyzer()->view()->viewport();
}

// The value the net list shows for a port of its chosen net.
QString net_list_value(const QString& port)
{
    const auto* rows = app().get_net_list_window()->findChild<QTreeWidget*>(QStringLiteral("_port_list_widget"));
    for (int row = 0; row < rows->topLevelItemCount(); ++row)
        if (rows->topLevelItem(row)->text(0) == port)
            return rows->topLevelItem(row)->text(2);
    return QStringLiteral("<no row>");
}

struct Step {
    std::function<void(Design&)> before_the_run;
    std::function<void(Design&)> after_the_run;
};

} // namespace
Q_DECLARE_METATYPE(Step)

class ResultsClearedTest : public QObject {
    Q_OBJECT

private slots:
    // Whatever makes the last run's results describe another circuit or
    // sequence clears them in every view at once, through the document's
    // one announcement.
    void what_makes_the_results_stale_clears_every_view_data()
    {
        QTest::addColumn<Step>("step");
        const auto nothing = [](Design&) {};
        QTest::newRow("an edit of the circuit") << Step{nothing, [](Design&) { add_inverter(); }};
        QTest::newRow("undo") << Step{[](Design&) { add_inverter(); }, [](Design&) { document().undo(); }};
        QTest::newRow("redo") << Step{[](Design&) {
                                          add_inverter();
                                          document().undo();
                                      },
                                      [](Design&) { document().redo(); }};
        QTest::newRow("New Circuit") << Step{nothing, [](Design&) {
                                                 QVERIFY(QMetaObject::invokeMethod(app().get_main_window(),
                                                                                   "on_actionNew_Circuit_triggered"));
                                             }};
        QTest::newRow("Open Circuit") << Step{nothing, [](Design& design) {
                                                  QString path = design.path("c.ctc");
                                                  app().open_circuit(path);
                                              }};
        QTest::newRow("another sequence") << Step{nothing, [](Design& design) {
                                                      app().load_test_sequence(design.write("d.tv", three_wrong));
                                                  }};
        QTest::newRow("the sequence reloaded") << Step{nothing, [](Design&) { app().reload_test_sequence(); }};
        QTest::newRow("New Test Sequence") << Step{nothing, [](Design&) { app().new_test_sequence(); }};
        QTest::newRow("an expected value edited")
            << Step{nothing, [](Design&) { QVERIFY(grid().setData(grid().index(3, y_column), "L")); }};
        QTest::newRow("Clear in the issue list")
            << Step{nothing, [](Design&) {
                        app().get_issue_list_window()->findChild<QPushButton*>(QStringLiteral("clear_button"))->click();
                    }};
    }
    void what_makes_the_results_stale_clears_every_view()
    {
        QFETCH(Step, step);
        Design design;
        step.before_the_run(design);
        show_the_views();
        verify();
        QCOMPARE(document().get_issue_list()->count(), 3);
        QCOMPARE(issue_count_shown(), QString("3"));
        QVERIFY(first_check_colour().isValid());
        QCOMPARE(y_at_250(), QString("H"));
        QCOMPARE(net_list_value("g.out"), QString("H"));
        const QImage grid_before = grid_on_screen().grab().toImage();
        const QImage analyzer_before = analyzer_on_screen().grab().toImage();

        QSignalSpy cleared(&document(), &CoreModel::results_cleared);
        step.after_the_run(design);
        QCOMPARE(document().get_issue_list()->count(), 0);
        QCOMPARE(document().get_time_keeper().get_end_time(), 0);
        QCOMPARE(issue_count_shown(), QString("None"));
        QVERIFY(!panel().is_verify_run());
        QVERIFY(!first_check_colour().isValid());
        QCOMPARE(y_at_250(), QString("u"));
        QVERIFY(cleared.count() >= 1);
        // What each view shows, not only what its model would answer.
        QVERIFY(grid_on_screen().grab().toImage() != grid_before);
        QVERIFY(shows_what_it_paints(grid_on_screen()));
        QVERIFY(analyzer_on_screen().grab().toImage() != analyzer_before);
        QVERIFY(shows_what_it_paints(analyzer_on_screen()));
        if (document().get_root_circuit()->find_port_by_path("y"))
            QCOMPARE(net_list_value("g.out"), QString("u"));
    }

    // Cleared results leave the time controls the sequence's times, as
    // before its first run, not the times of the run that made them: after
    // a run to 1 us of a sequence that ends at 410 ns, with the time at
    // 900 ns, the time comes back within the sequence, and the time field,
    // the slider and the analyzer's T show it.
    void cleared_results_leave_the_sequences_times_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("end");
        const auto nothing = [](Design&) {};
        QTest::newRow("an edit of the circuit") << Step{nothing, [](Design&) { add_inverter(); }} << 410;
        QTest::newRow("undo") << Step{[](Design&) { add_inverter(); }, [](Design&) { document().undo(); }} << 410;
        QTest::newRow("Clear Simulation Results")
            << Step{nothing, [](Design&) { panel().findChild<QPushButton*>(QStringLiteral("reset_button"))->click(); }}
            << 410;
        QTest::newRow("the last vector's time edited")
            << Step{nothing, [](Design&) { QVERIFY(grid().setData(grid().index(4, 0), "600")); }} << 610;
    }
    void cleared_results_leave_the_sequences_times()
    {
        QFETCH(Step, step);
        QFETCH(int, end);
        Design design;
        step.before_the_run(design);
        show_the_views();
        panel().findChild<QRadioButton*>(QStringLiteral("_manual_radio_button"))->click();
        auto* stop_time = panel().findChild<QLineEdit*>(QStringLiteral("_manual_stop_time_line_edit"));
        stop_time->setText(QStringLiteral("1 us"));
        emit stop_time->editingFinished();
        verify();
        panel().findChild<QRadioButton*>(QStringLiteral("_test_sequence_radio_button"))->click();
        TimeKeeper& keeper = document().get_time_keeper();
        QCOMPARE(keeper.get_latest_displayed_time(), 1000);
        keeper.set_current_time(900);

        step.after_the_run(design);
        const int time = std::min(900, end);
        MainWindow& window = *app().get_main_window();
        auto& field = *window.findChild<QSpinBox*>(QStringLiteral("time_spin_box"));
        auto& slider = *window.findChild<QSlider*>(QStringLiteral("time_slider"));
        SignalAnalyzer& analyzer = *app().get_signal_analyzer();
        QCOMPARE(keeper.get_range_end(), TimeKeeper::RangeEnd::sequence);
        QCOMPARE(keeper.get_latest_displayed_time(), end);
        QCOMPARE(field.maximum(), end);
        QCOMPARE(slider.maximum(), end);
        QCOMPARE(keeper.get_current_time(), time);
        QCOMPARE(field.value(), time);
        QCOMPARE(slider.value(), time);
        QCOMPARE(analyzer.cursor('T')->time(), time);
        QCOMPARE(analyzer.findChild<QLineEdit*>(QStringLiteral("_cursor_T_value"))->text(),
                 QString::fromStdString(format_time(time, 0)));
    }

    // A run that ended at 0 ns leaves the end time where clearing puts it,
    // so that the time keeper tells no view, nor makes any repaint: the
    // document's announcement alone brings the grid, the net list and the
    // memory viewer back to no results.
    void a_run_that_ended_at_zero_is_cleared_in_every_view()
    {
        // The run writes A5 into the first cell of the memory at 0 ns, and
        // checks y there, before the gate has answered.
        Design design(QByteArray(and_gate).replace("Net na a g.a\n", "Net na a g.a ram._WE ram._CS\n") +
                          "Unit HM62256B ram(delay=0)\n"
                          "Unit Const address(size=15,value=0)\n"
                          "Unit Const data(size=8,value=a5)\n"
                          "Net naddress address.out ram.A\n"
                          "Net ndata data.out ram.Din\n",
                      "time a b ==(dT)=> y\n0 L L 0 L\n100 H L 10 H\n");
        show_the_views();
        document().get_time_keeper().set_current_time(0);
        app().get_net_list_window()->show_net("na");
        MemoryViewer& memory = *app().open_memory_viewer(*document().get_root_circuit()->find_component("ram"), false);
        QVERIFY(QTest::qWaitForWindowExposed(&memory));
        QWidget& cells = *memory.findChild<QTableView*>(QStringLiteral("_memory_view"))->viewport();
        const QModelIndex first_cell = memory.model()->index(0, 1);

        panel().findChild<QRadioButton*>(QStringLiteral("_manual_radio_button"))->click();
        auto* stop_time = panel().findChild<QLineEdit*>(QStringLiteral("_manual_stop_time_line_edit"));
        stop_time->setText(QStringLiteral("0 ns"));
        emit stop_time->editingFinished();
        verify();
        panel().findChild<QRadioButton*>(QStringLiteral("_test_sequence_radio_button"))->click();
        QCOMPARE(document().get_time_keeper().get_end_time(), 0);
        QVERIFY(first_check_colour().isValid());
        QCOMPARE(net_list_value("a"), QString("L"));
        QCOMPARE(first_cell.data().toString(), QString("A5"));
        const QImage grid_before = grid_on_screen().grab().toImage();
        const QImage cells_before = cells.grab().toImage();

        panel().findChild<QPushButton*>(QStringLiteral("reset_button"))->click();
        QVERIFY(!first_check_colour().isValid());
        QVERIFY(grid_on_screen().grab().toImage() != grid_before);
        QVERIFY(shows_what_it_paints(grid_on_screen()));
        QCOMPARE(net_list_value("a"), QString("u"));
        QCOMPARE(first_cell.data().toString(), QString("UU"));
        QVERIFY(cells.grab().toImage() != cells_before);
        QVERIFY(shows_what_it_paints(cells));
        memory.close();
    }

    // What the run did not read leaves its results standing: a part moved
    // on the canvas, a comment typed into the grid.
    void a_change_the_run_never_read_keeps_the_results()
    {
        Design design;
        verify();
        const int end = document().get_time_keeper().get_end_time();
        QSignalSpy cleared(&document(), &CoreModel::results_cleared);
        {
            UndoScope scope(document(), "Move");
            QVERIFY(!scope.is_refused());
            GuiNode* gate = ShownCircuit::canvas().find_node("g");
            QVERIFY(gate);
            gate->setPos(gate->pos() + QPointF(46, 23));
        }
        QVERIFY(document().can_undo());
        QVERIFY(grid().setData(grid().index(1, comment_column), "checked by hand"));
        QCOMPARE(cleared.count(), 0);
        QCOMPARE(document().get_issue_list()->count(), 3);
        QCOMPARE(document().get_time_keeper().get_end_time(), end);
        QCOMPARE(issue_count_shown(), QString("3"));
        QVERIFY(first_check_colour().isValid());
        QCOMPARE(y_at_250(), QString("H"));
    }
};

TAVRION_GUI_APP_TEST_MAIN(ResultsClearedTest)

#include "ResultsClearedTest.moc"

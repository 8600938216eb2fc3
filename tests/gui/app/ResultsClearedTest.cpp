#include "Support/DialogAnswerer.h"
#include "Support/GuiAppTestMain.h"
#include "Support/ShownCircuit.h"

#include "Circuit/Port.h"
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
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "document/VerificationIssueList.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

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
    Design()
    {
        open(and_gate, "{}");
        sequence = write("c.tv", three_wrong);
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
        verify();
        QCOMPARE(document().get_issue_list()->count(), 3);
        QCOMPARE(issue_count_shown(), QString("3"));
        QVERIFY(first_check_colour().isValid());
        QCOMPARE(y_at_250(), QString("H"));

        QSignalSpy cleared(&document(), &CoreModel::results_cleared);
        step.after_the_run(design);
        QCOMPARE(document().get_issue_list()->count(), 0);
        QCOMPARE(document().get_time_keeper().get_end_time(), 0);
        QCOMPARE(issue_count_shown(), QString("None"));
        QVERIFY(!panel().is_verify_run());
        QVERIFY(!first_check_colour().isValid());
        QCOMPARE(y_at_250(), QString("u"));
        QVERIFY(cleared.count() >= 1);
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

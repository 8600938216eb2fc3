/*
 * Runs real verifications of tiny circuits and checks that a selection in the issue list reaches
 * the current time, the sequence grid's cell colours, the canvas highlight and the analyzer's
 * view. The small helpers look everything up afresh through the one application instance, so the
 * tests share its window and table. Tests that need issues first construct a Verified, which loads
 * a circuit and waits for its run to end; only then do they show the window and select rows.
 */
#include "Support/GuiAppTestMain.h"
#include "Support/SequenceEditorFixture.h"

#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "document/TimeKeeper.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiPort.h"
#include "simulation/IssueListWindow.h"
#include "simulation/SimulationControl.h"
#include "document/VerificationIssueList.h"

#include <QAbstractButton>
#include <QGraphicsRectItem>
#include <QHeaderView>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <algorithm>

namespace {

// The output is high only when both inputs are, so in two_wrong rows 1 and 3 (H H, expecting L)
// fail, while rows 0 and 2 pass.
const QByteArray and_gate = "Pin Input a b\n"
                            "Pin Output y\n"
                            "Unit And g\n"
                            "Net na a g.a\n"
                            "Net nb b g.b\n"
                            "Net ny g.out y\n";

// Two mismatches on y, at the check times 120 and 320.
const QByteArray two_wrong = "time a b ==(dT)=> y\n"
                             "0 L L 20 L\n"
                             "100 H H 20 L\n"
                             "200 H L 20 L\n"
                             "300 H H 20 L\n";

// Grid columns follow the sequence's header, counted from 0: time, a, b, the delay, then y at 4.
constexpr int y_column = 4;

GuiApp& app()
{
    return *GuiApp::instance();
}

IssueListWindow& window()
{
    return *app().get_issue_list_window();
}

QTableView& table()
{
    return *window().findChild<QTableView*>("table_view");
}

TimeKeeper& keeper()
{
    return ShownCircuit::document().get_time_keeper();
}

// Null while nothing is highlighted, which the tests use as their check.
QGraphicsRectItem* highlight()
{
    return app().get_main_window()->highlight_item();
}

int colour(int row, int column = y_column)
{
    const QAbstractItemModel& grid = *SequenceEditorFixture::grid().model();
    const QVariant brush = grid.data(grid.index(row, column), Qt::BackgroundRole);
    // The mask drops the alpha byte, so results compare directly with 0xRRGGBB values. A cell
    // without a background gives -1, which no masked colour can equal.
    return brush.isValid() ? int(brush.value<QBrush>().color().rgb() & 0xFFFFFF) : -1;
}

// The circuit and its sequence after a verification that found its
// mismatches (by default both of y); the analyzer shows a window far from
// them.
class Verified : public SequenceEditorFixture {
public:
    explicit Verified(const QByteArray& circuit = and_gate, const QByteArray& sequence = two_wrong)
        : SequenceEditorFixture(circuit, sequence)
    {
        // The spy must exist before the run starts, or an early end signal would be missed and the
        // wait would time out.
        QSignalSpy finished(app().get_simulation_control(), &SimulationControl::simulation_finished);
        app().get_simulation_control()->start_simulation(true);
        // Stops the whole program: a failed QVERIFY here would only leave the constructor, and the
        // test would go on without results.
        if (!QTest::qWaitFor([&] { return finished.count() == 1; }, 60000))
            qFatal("the verification did not end");
        // Neither 120 nor 320 lies in 1000 to 1100, so a view that later contains the mismatch
        // must have been moved by the selection.
        keeper().set_view_start(1000);
        keeper().set_view_end(1100);
    }
    // The window outlives this object, so it is hidden before the base class is torn down and the
    // next test begins.
    ~Verified() { window().hide(); }
};

} // namespace

class IssueListWindowTest : public QObject {
    Q_OBJECT

private slots:
    void the_window_is_built_in_code()
    {
        QCOMPARE(window().objectName(), QString("AussieList"));
        QCOMPARE(window().windowTitle(), QString("Issue List"));
        for (const char* name :
             {"dockWidgetContents", "gridLayout_2", "gridLayout", "verticalLayout", "horizontalLayout"})
            QVERIFY2(window().findChild<QObject*>(name), name);
        QCOMPARE(window().findChild<QAbstractButton*>("clear_button")->text(), QString("Clear"));
        QCOMPARE(table().model(), ShownCircuit::document().get_issue_list());
        QCOMPARE(table().selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(table().verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        QVERIFY(table().horizontalHeader()->stretchLastSection());
    }

    // A selected row sets the time to its check time, highlights its port
    // and paints its cell red, and the analyzer comes to the time; the
    // first row the selection lists wins.
    void a_selected_row_walks_to_its_mismatch()
    {
        Verified verified;
        QCOMPARE(ShownCircuit::document().get_issue_list()->count(), 2);
        window().show();
        table().selectRow(1);
        QCOMPARE(keeper().get_current_time(), 320);
        QVERIFY(highlight());
        const GuiPort& y = *ShownCircuit::canvas().find_port("y");
        QVERIFY(highlight()->sceneBoundingRect().contains(y.sceneBoundingRect()));
        QCOMPARE(highlight()->pen().color(), QColor(Qt::red));
        // Passed rows 0 and 2 are green, the unselected mismatch in row 1 is pink and the selected
        // one in row 3 is red.
        QCOMPARE((QList<int>{colour(0), colour(1), colour(2), colour(3)}),
                 (QList<int>{0x6CD76E, 0xFFBCC6, 0x6CD76E, 0xFF0000}));
        QVERIFY(keeper().get_view_start() < 320 && 320 < keeper().get_view_end());

        // Select without Clear adds row 0 to the selection, leaving both rows selected.
        table().selectionModel()->select(table().model()->index(0, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Qt promises no order for selectedRows(), so the expected time is derived from whichever
        // row it lists first.
        const int first = table().selectionModel()->selectedRows().front().row();
        QCOMPARE(keeper().get_current_time(), first == 0 ? 120 : 320);

        table().clearSelection();
        QVERIFY(!highlight());
        QCOMPARE(colour(1), 0xFFBCC6);
        QCOMPARE(colour(3), 0xFFBCC6);
    }

    // A port y and the net y on it: each column's mismatch marks its own
    // cell, and only a port's is highlighted on the canvas.
    void a_mismatch_marks_its_own_column_whatever_shares_its_name_data()
    {
        QTest::addColumn<QByteArray>("sequence");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("highlighted");
        // The net carries a straight to the port, so both columns read H at time 10 and whichever
        // expects L is the single mismatch.
        QTest::newRow("the port's") << QByteArray("time a ==(dT)=> y %y\n0 H 10 L H\n")
                                    << QList<int>{0xFF0000, 0x6CD76E} << true;
        QTest::newRow("the net's") << QByteArray("time a ==(dT)=> y %y\n0 H 10 H L\n")
                                   << QList<int>{0x6CD76E, 0xFF0000} << false;
    }
    void a_mismatch_marks_its_own_column_whatever_shares_its_name()
    {
        QFETCH(QByteArray, sequence);
        QFETCH(QList<int>, selected);
        QFETCH(bool, highlighted);
        const int port_column = 3;
        const int net_column = 4;
        Verified verified("Pin Input a\nPin Output y\nNet y a y\n", sequence);
        QCOMPARE(ShownCircuit::document().get_issue_list()->count(), 1);
        window().show();
        table().selectRow(0);
        QCOMPARE((QList<int>{colour(0, port_column), colour(0, net_column)}), selected);
        QCOMPARE(highlight() != nullptr, highlighted);
        // Unselected, the mismatch is pink.
        table().clearSelection();
        QList<int> listed = selected;
        // Only the red entry changes: {red, green} becomes {pink, green}, since the passed cell
        // does not depend on the selection.
        std::replace(listed.begin(), listed.end(), 0xFF0000, 0xFFBCC6);
        QCOMPARE((QList<int>{colour(0, port_column), colour(0, net_column)}), listed);
    }

    void showing_the_window_again_brings_the_highlight_back()
    {
        Verified verified;
        window().show();
        table().selectRow(0);
        window().hide();
        // Highlight and time are both reset by hand while the window is hidden, so what is checked
        // below must come from showing it again with row 0 still selected.
        app().get_main_window()->remove_highlight();
        keeper().set_current_time(0);
        window().show();
        QVERIFY(highlight());
        QCOMPARE(keeper().get_current_time(), 120);
    }

    // "Clear" forgets the issues and the simulated range: no highlight, no
    // colours past the start, the panel's progress back at its start.
    void clear_empties_the_list_and_the_range()
    {
        Verified verified;
        window().show();
        table().selectRow(0);
        window().findChild<QAbstractButton*>("clear_button")->click();
        QCOMPARE(table().model()->rowCount(), 0);
        QCOMPARE(keeper().get_end_time(), 0);
        QVERIFY(!highlight());
        // Row 0 is left out because it starts at time 0, where the emptied range still ends.
        QCOMPARE((QList<int>{colour(1), colour(2), colour(3)}), (QList<int>{-1, -1, -1}));
        QCOMPARE(app().get_simulation_control()->findChild<QProgressBar*>()->value(), 0);
    }
};

TAVRION_GUI_APP_TEST_MAIN(IssueListWindowTest)
#include "IssueListWindowTest.moc"

/*
 * Checks the assembled application: its document and canvas, the docks around the main window, and
 * the signals that join them. The tests share one running GuiApp, so what one test changes stays
 * in place for the next. Qt Test runs the private slots in the order they are declared, and the
 * check of the docks' starting state has to come before the tests that show and close them. Two
 * helpers reach the shared main window and the list of tool docks that several tests measure
 * against.
 */
#include "Support/GuiAppTestMain.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "canvas/GuiCircuit.h"
#include "app/PreferencesWindow.h"
#include "document/TimeKeeper.h"
#include "simulation/IssueListWindow.h"
#include "simulation/SignalAnalyzer.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "document/VerificationIssueList.h"
#include "tools/ComponentBrowser.h"
#include "tools/FindWindow_.h"
#include "tools/JedecFlashWindow.h"
#include "tools/NetListWindow.h"

#include <QDockWidget>
#include <QIcon>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QToolBar>
#include <QtTest>

namespace {

MainWindow& window()
{
    return *GuiApp::instance()->get_main_window();
}

// The reference set for the tests below. A dock added to the main window must be added here too,
// or the count in every_dock_and_the_tool_bar_have_their_own_name no longer agrees.
QList<QDockWidget*> tool_windows()
{
    GuiApp* app = GuiApp::instance();
    return {app->get_issue_list_window(), app->get_simulation_control(), app->get_signal_analyzer(),
            app->get_find_window(),       app->get_component_browser(),  app->get_net_list_window(),
            app->get_test_sequence_editor(), app->get_log_window(),      app->get_jedec_flash_window()};
}

} // namespace

class GuiAppTest : public QObject {
    Q_OBJECT

private slots:
    void the_application_owns_the_document_and_the_canvas()
    {
        GuiApp* app = GuiApp::instance();
        QVERIFY(app);
        QCOMPARE(QCoreApplication::instance(), app);
        QCOMPARE(app->organizationName(), QString("Tavrion"));
        QCOMPARE(app->applicationName(), QString("Tavrion"));
        QVERIFY(QIcon::fallbackSearchPaths().contains(":Icons"));

        CoreModel* document = app->get_core_model();
        QVERIFY(document);
        QVERIFY(app->get_gui_circuit());
        QVERIFY(document->get_root_circuit());
        // Started without a sequence file: the example sequence.
        QVERIFY(document->get_test_sequence());
        QVERIFY(!document->is_edit_in_progress());
        QVERIFY(app->get_main_window());
        QVERIFY(app->get_preferences_window());
        QVERIFY(!app->get_preferences_window()->parent());
    }

    // Floating ones stay out of the way until asked for; the palette and the
    // sequence editor have their sides. The saved window state finds each
    // dock and the tool bar by its own name.
    void the_tool_windows_start_hidden_floating_or_docked_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("floating");
        QTest::addColumn<int>("area");
        // Held as an int because QFETCH and the column need the same type; the bare enum value
        // would not match the int column.
        const int none = Qt::NoDockWidgetArea;
        QTest::newRow("AussieList") << true << true << none;
        QTest::newRow("SimulationControl") << true << true << none;
        QTest::newRow("SignalAnalyzer") << true << true << none;
        QTest::newRow("FindWindow_") << true << true << none;
        QTest::newRow("CircuitElementsWindow") << false << false << int(Qt::LeftDockWidgetArea);
        QTest::newRow("NetListWindow") << true << true << none;
        QTest::newRow("TestSequenceEditor") << true << false << int(Qt::RightDockWidgetArea);
        QTest::newRow("LogWindow") << true << true << none;
        QTest::newRow("JedecFlashWindow") << true << true << none;
    }
    void the_tool_windows_start_hidden_floating_or_docked()
    {
        QFETCH(bool, hidden);
        QFETCH(bool, floating);
        QFETCH(int, area);
        // The row's tag doubles as the dock's object name, so renaming a row breaks the lookup. A
        // floating dock is still found, since it stays a child of the main window.
        QDockWidget* dock = window().findChild<QDockWidget*>(QTest::currentDataTag());
        QVERIFY(dock);
        QVERIFY(tool_windows().contains(dock));
        QCOMPARE(dock->parent(), &window());
        QCOMPARE(dock->isHidden(), hidden);
        QCOMPARE(dock->isFloating(), floating);
        // The area is compared for docked windows only; in rows that float, the last column is
        // just a filler.
        if (!floating)
            QCOMPARE(int(window().dockWidgetArea(dock)), area);
    }

    void every_dock_and_the_tool_bar_have_their_own_name()
    {
        QSet<QString> names;
        QList<QWidget*> saved;
        for (QDockWidget* dock : window().findChildren<QDockWidget*>())
            saved << dock;
        for (QToolBar* bar : window().findChildren<QToolBar*>())
            saved << bar;
        // The one extra is the tool bar: nine docks and one bar make ten.
        QCOMPARE(saved.size(), tool_windows().size() + 1);
        for (QWidget* widget : saved) {
            QVERIFY(!widget->objectName().isEmpty());
            names.insert(widget->objectName());
        }
        // A set drops duplicates, so two widgets sharing a name would leave it smaller than the
        // list.
        QCOMPARE(names.size(), saved.size());
    }

    void the_tool_windows_announce_to_the_application()
    {
        GuiApp* app = GuiApp::instance();
        TimeKeeper& keeper = app->get_core_model()->get_time_keeper();
        keeper.set_end_time(1234);
        // Starting at 10, away from the end time of 1234, proves that the signal moved the view
        // end and that it was not there already.
        keeper.set_view_end(10);
        emit app->get_simulation_control()->simulation_finished();
        QCOMPARE(keeper.get_view_end(), 1234);
        QCOMPARE(window().findChild<QSlider*>("time_slider")->maximum(), 1234);

        QVERIFY(app->get_issue_list_window()->isHidden());
        emit app->get_simulation_control()->open_issue_list();
        QVERIFY(app->get_issue_list_window()->isVisible());
    }

    void closing_all_windows_closes_the_tool_windows_and_preferences()
    {
        GuiApp* app = GuiApp::instance();
        const QList<QDockWidget*> docks = tool_windows();
        // All are shown first, as a dock that was already hidden would pass without being closed.
        for (QDockWidget* dock : docks)
            dock->show();
        app->get_preferences_window()->show();
        app->close_all_windows();
        // The JEDEC flash window is the one dock expected to stay open, so it is hidden by hand at
        // the end.
        for (QDockWidget* dock : docks)
            QCOMPARE(dock->isVisible(), dock == app->get_jedec_flash_window());
        QVERIFY(!app->get_preferences_window()->isVisible());
        app->get_jedec_flash_window()->hide();
    }

    void building_the_canvas_announces_the_change()
    {
        GuiCircuit* canvas = GuiApp::instance()->get_gui_circuit();
        QSignalSpy changed(canvas, &GuiCircuit::circuit_changed);
        canvas->build();
        QCOMPARE(changed.count(), 1);
        // The canvas stays empty after this; a later test that needs nets has to build it again.
        canvas->store_layout_and_clear();
        QVERIFY(canvas->nets().empty());
    }

    void the_issue_list_starts_empty_and_clears()
    {
        VerificationIssueList* issues = GuiApp::instance()->get_core_model()->get_issue_list();
        QVERIFY(issues);
        QVERIFY(!issues->parent());
        QCOMPARE(issues->rowCount(), 0);
        // Clearing an empty list has nothing to announce.
        QSignalSpy reset(issues, &QAbstractItemModel::modelReset);
        // A model can announce a clear as a reset or as removed rows. Counts are never negative,
        // so a sum of zero rules out both.
        QSignalSpy removed(issues, &QAbstractItemModel::rowsRemoved);
        issues->clear();
        QCOMPARE(reset.count() + removed.count(), 0);
    }
};

TAVRION_GUI_APP_TEST_MAIN(GuiAppTest)
#include "GuiAppTest.moc"

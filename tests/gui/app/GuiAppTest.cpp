#include "Support/GuiAppTestMain.h"
#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/LaidOutCircuit.h"
#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "canvas/GuiCircuit.h"
#include "simulation/VerificationIssueList.h"

#include <QIcon>
#include <QSignalSpy>
#include <QtTest>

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
        QCOMPARE(CoreModel::active(), document);
        QVERIFY(app->get_gui_circuit());
        QVERIFY(document->get_root_circuit());
        // Started without a sequence file: the example sequence.
        QVERIFY(document->get_test_sequence());
        QVERIFY(!document->is_edit_in_progress());
        QVERIFY(app->get_main_window());
        QCOMPARE(app->get_log_window()->parent(), app->get_main_window());
        // Windows of later issues are not there yet; the document skips them.
        QVERIFY(!app->get_signal_analyzer());
    }

    void building_the_canvas_announces_the_change()
    {
        GuiCircuit* canvas = GuiApp::instance()->get_gui_circuit();
        QSignalSpy changed(canvas, &GuiCircuit::circuit_changed);
        canvas->build();
        QCOMPARE(changed.count(), 1);
        canvas->store_layout_and_clear();
        QVERIFY(canvas->nets().empty());
    }

    void the_issue_list_starts_empty_and_clears()
    {
        VerificationIssueList* issues = GuiApp::instance()->get_core_model()->get_issue_list();
        QVERIFY(issues);
        QVERIFY(!issues->parent());
        QCOMPARE(issues->rowCount(), 0);
        QSignalSpy reset(issues, &QAbstractItemModel::modelReset);
        issues->clear();
        QCOMPARE(reset.count(), 1);
    }
};

TAVRION_GUI_APP_TEST_MAIN(GuiAppTest)
#include "GuiAppTest.moc"

/*
 * Starts the GUI program twice to check which window state survives between runs. The parent
 * process runs the tests, changing stored settings or the live window, and then launches its own
 * executable with an environment variable set. That variable makes main print a text description
 * of the main window and skip the tests, so the child starts no further children. Parent and child
 * build the text with the same function, so a plain string comparison covers geometry and docks.
 */
#include "Support/QtMessageGate.h"
#include "app/GuiApp.h"
#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "tools/ComponentBrowser.h"
#include "tools/NetListWindow.h"

#include <QAction>
#include <QDockWidget>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <cstdio>

// The window's size, place and docks as the next start of the program finds
// them. A second start runs this same program as a child process in the same
// settings folder, which reports what its application object restored.
namespace {

const char* const report_variable = "TAVRION_REPORT_RESTORED_WINDOW";

MainWindow& window()
{
    return *GuiApp::instance()->get_main_window();
}

QString describe(MainWindow& main)
{
    const QRect place = main.geometry();
    QStringList lines{QStringLiteral("geometry %1 %2 %3 %4").arg(place.x()).arg(place.y()).arg(place.width()).arg(
        place.height())};
    for (QDockWidget* dock : main.findChildren<QDockWidget*>()) {
        // isHidden gives the dock's own state, so a dock does not count as hidden merely because
        // the main window is not shown. A floating dock reports area 0, so its last docked side
        // cannot cause a mismatch.
        lines << QStringLiteral("%1 hidden %2 floating %3 area %4")
                     .arg(dock->objectName())
                     .arg(dock->isHidden())
                     .arg(dock->isFloating())
                     .arg(dock->isFloating() ? 0 : int(main.dockWidgetArea(dock)));
    }
    return lines.join('\n');
}

QString second_start()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(report_variable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Errors go straight to the parent's error stream, leaving standard output with the report
    // alone.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    // After two minutes or a nonzero exit, the returned text matches no description, so the
    // calling test fails.
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return QStringLiteral("the second start failed");
    return QString::fromUtf8(child.readAllStandardOutput());
}

} // namespace

class WindowStateTest : public QObject {
    Q_OBJECT

private slots:
    void a_missing_or_damaged_stored_window_gives_the_defaults()
    {
        QSettings settings;
        settings.remove("geometry");
        settings.remove("windowState");
        // The child reads the settings from storage, so pending changes must be written before it
        // starts.
        settings.sync();
        const QString defaults = second_start();
        QVERIFY2(defaults.contains("CircuitElementsWindow hidden 0 floating 0 area 1"), qPrintable(defaults));
        QVERIFY2(defaults.contains("LogWindow hidden 1 floating 1"), qPrintable(defaults));

        settings.setValue("geometry", QByteArray("not a geometry"));
        // The explicit length of 16 (4 bytes plus 12 characters) is needed because the leading
        // zero byte would otherwise end the string at once.
        settings.setValue("windowState", QByteArray("\x00\x00\x00\xff not a state", 16));
        settings.sync();
        QCOMPARE(second_start(), defaults);
    }

    // Quit stores the window as it is before the tool windows close.
    void a_second_start_restores_what_quit_stored()
    {
        GuiApp* app = GuiApp::instance();
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        window().setGeometry(30, 40, 600, 400);
        app->get_log_window()->setFloating(false);
        app->get_log_window()->show();
        app->get_net_list_window()->show();
        app->get_component_browser()->hide();
        const QString before = describe(window());
        // The default is hidden and floating, so docking at the bottom (area 8) proves that the
        // later match is not just the defaults.
        QVERIFY(before.contains("LogWindow hidden 0 floating 0 area 8"));

        window().findChild<QAction*>("actionQuit")->trigger();
        QVERIFY(!window().isVisible());
        QCOMPARE(second_start(), before);
    }
};

int main(int argc, char** argv)
{
    qt_message_gate::install();
    int code = 0;
    {
        GuiApp app(argc, argv);
        if (qEnvironmentVariableIsSet(report_variable)) {
            std::fputs(qPrintable(describe(*app.get_main_window())), stdout);
        } else {
            app.setAttribute(Qt::AA_Use96Dpi, true);
            WindowStateTest test;
            QTEST_SET_MAIN_SOURCE_PATH
            code = qt_message_gate::exec(test, argc, argv);
        }
    }
    return qt_message_gate::finish(code);
}

#include "WindowStateTest.moc"

// The docks in a small window and what the next start makes of them, on a
// 1600 x 1000 screen. The program starts with the example adder and its test
// sequence, so that the component browser and the test-sequence editor are
// docked beside the canvas; the log window is docked below it, and the window
// is made 500 x 400: it must take that size, with the docks and the canvas
// inside it and none drawn over another. Quit stores that layout; a second
// start restores it into a larger window: there every dock has back the room
// its contents need, and the canvas more than its minimum. Both starts are
// child processes with settings of their own; their screenshots stay at and
// beside the path given as the only argument.

#include "Support/RealWindowProgram.h"
#include "app/GuiApp.h"
#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QGraphicsView>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

const char* const start_variable = "TAVRION_DOCK_ROOM_START";

QString describe(const QRect& rect)
{
    return QStringLiteral("%1 x %2 at %3, %4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

std::vector<QWidget*> docked(MainWindow& window)
{
    std::vector<QWidget*> docks;
    for (QDockWidget* dock : window.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (dock->isVisible() && !dock->isFloating())
            docks.push_back(dock);
    return docks;
}

// The docks and the canvas area lie inside the window, none over another.
QString check_side_by_side(MainWindow& window)
{
    std::vector<QWidget*> parts = docked(window);
    if (parts.size() < 2)
        return QStringLiteral("Only %1 docks are docked").arg(parts.size());
    parts.push_back(window.centralWidget());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const QRect place = parts[i]->geometry();
        if (!window.rect().contains(place))
            return QStringLiteral("%1, %2, reaches past the window, %3")
                .arg(parts[i]->objectName(), describe(place), describe(window.rect()));
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            if (place.intersects(parts[j]->geometry()))
                return QStringLiteral("%1, %2, lies over %3, %4")
                    .arg(parts[i]->objectName(), describe(place), parts[j]->objectName(),
                         describe(parts[j]->geometry()));
    }
    return {};
}

int first_start(int argc, char** argv)
{
    RealWindowProgram program(
        argc, argv, {QStringLiteral(TAVRION_EXAMPLES_DIR "/adder4.ctc"), QStringLiteral(TAVRION_EXAMPLES_DIR "/adder4.tv")},
        {});
    program.keep_program_window_size();
    return program.run([](GuiApp& app, MainWindow& window) {
        // A dock below the canvas as well, which takes from its height.
        LogWindow* log = app.get_log_window();
        log->setFloating(false);
        log->show();
        QTest::qWait(300);
        window.resize(500, 400);
        QTest::qWait(300);
        if (window.size() != QSize(500, 400))
            return QStringLiteral("The window asked for 500 x 400 is %1 x %2").arg(window.width()).arg(window.height());
        return check_side_by_side(window);
    });
}

int second_start(int argc, char** argv)
{
    RealWindowProgram program(argc, argv, {QStringLiteral(TAVRION_EXAMPLES_DIR "/adder4.ctc")}, {});
    return program.run([](GuiApp&, MainWindow& window) -> QString {
        if (const QString wrong = check_side_by_side(window); !wrong.isEmpty())
            return wrong;
        for (QWidget* dock : docked(window)) {
            const auto* room = dock->findChild<QScrollArea*>();
            if (room && room->horizontalScrollBar()->isVisible())
                return QStringLiteral("%1 is squeezed to %2 pixels: its contents need %3")
                    .arg(dock->objectName())
                    .arg(dock->width())
                    .arg(room->widget()->minimumSizeHint().width());
        }
        const auto* parts = window.findChild<QListView*>(QStringLiteral("_component_list"));
        if (parts->viewport()->width() < 2 * parts->gridSize().width())
            return QStringLiteral("The palette shows one column of parts: %1 pixels").arg(parts->viewport()->width());
        const QGraphicsView& canvas = *window.get_scene()->get_view();
        if (canvas.width() <= canvas.minimumWidth())
            return QStringLiteral("The canvas is left %1 pixels").arg(canvas.width());
        return {};
    });
}

} // namespace

int main(int argc, char** argv)
{
    const QString start = qEnvironmentVariable(start_variable);
    if (start == QStringLiteral("first"))
        return first_start(argc, argv);
    if (start == QStringLiteral("second"))
        return second_start(argc, argv);
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCREENSHOT.png\n", argv[0]);
        return 1;
    }
    // Settings of their own, which only the first start finds empty.
    QTemporaryDir settings;
    const QString folder = QStringLiteral("XDG_CONFIG_HOME=") + settings.path();
    const QString screenshot = QString::fromLocal8Bit(argv[1]);
    if (const int failed =
            RealWindowProgram::run_again({QString::fromLatin1(start_variable) + "=first", folder}, screenshot))
        return failed;
    return RealWindowProgram::run_again({QString::fromLatin1(start_variable) + "=second", folder},
                                        QString(screenshot).replace(".png", "-second-start.png"));
}

// Starts the program as a user's first start does, on a 1600 x 1000 screen
// and in the window size the program chooses there, once for each example
// with its test sequence on the command line. The docks must leave the canvas
// at least half of the window's width, and the canvas must show the
// example's whole drawing without scrolling; an edit and its undo leave that
// view as it is. Then the user makes the window as large as the screen and
// opens the next example as Open Circuit does: the window keeps its size, and
// that drawing shows whole too. Each start runs as a child process with
// settings of its own, on a copy of the examples, and leaves two screenshots
// beside the path given as the only argument: the first view ("-start") and
// the one after opening.

#include "Support/RealWindowProgram.h"
#include "Support/ScreenGrab.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

const char* const example_variable = "TAVRION_FIRST_VIEW_EXAMPLE";
// The copy of the examples the starts work on: an edit leaves its undo
// snapshots beside the circuit, where other checks open the examples.
const char* const folder_variable = "TAVRION_FIRST_VIEW_FOLDER";

const QStringList examples{QStringLiteral("adder4"), QStringLiteral("counter_decoder"),
                           QStringLiteral("pld_address_decoder"), QStringLiteral("computer6502/computer6502")};

QString example_file(const QString& example, const char* suffix)
{
    return qEnvironmentVariable(folder_variable) + '/' + example + QLatin1String(suffix);
}

bool copy_examples(const QString& target)
{
    const QDir examples(QStringLiteral(TAVRION_EXAMPLES_DIR));
    QDirIterator files(examples.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString copy = target + '/' + examples.relativeFilePath(files.next());
        if (!QDir().mkpath(QFileInfo(copy).path()) || !QFile::copy(files.filePath(), copy))
            return false;
    }
    return true;
}

QString describe(const QRect& rect)
{
    return QStringLiteral("%1 x %2 at %3, %4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

// What the canvas shows wrong of the example, or nothing.
QString check_view(GuiApp& app, MainWindow& window, const QString& example)
{
    const QGraphicsView& view = *window.get_scene()->get_view();
    if (2 * view.width() < window.width())
        return QStringLiteral("%1: the canvas is %2 pixels wide in a window of %3")
            .arg(example)
            .arg(view.width())
            .arg(window.width());
    const QRect drawing = view.mapFromScene(app.get_gui_circuit()->bounding_rect()).boundingRect();
    if (!view.viewport()->rect().contains(drawing))
        return QStringLiteral("%1: the drawing, %2, reaches past the canvas, %3")
            .arg(example, describe(drawing), describe(view.viewport()->rect()));
    return {};
}

int run_example(int argc, char** argv, const QString& example)
{
    const QString next = examples.at((examples.indexOf(example) + 1) % examples.size());
    RealWindowProgram program(argc, argv, {example_file(example, ".ctc"), example_file(example, ".tv")}, {});
    program.keep_program_window_size();
    const QString screenshot = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    return program.run([&](GuiApp& app, MainWindow& window) {
        if (const QString wrong = check_view(app, window, example); !wrong.isEmpty())
            return wrong;
        if (const QString failed = ScreenGrab::grab(QString(screenshot).replace(".png", "-start.png"));
            !failed.isEmpty())
            return failed;
        // An edit and its undo rebuild the canvas from the record: the view
        // stays where the first view put it.
        QGraphicsView& view = *window.get_scene()->get_view();
        const QTransform shown = view.transform();
        const QPointF corner = view.mapToScene(QPoint(0, 0));
        window.findChild<QAction*>(QStringLiteral("actionAdd_Comment_2"))->trigger();
        window.findChild<QAction*>(QStringLiteral("actionUndo"))->trigger();
        QTest::qWait(100);
        if (view.transform() != shown || view.mapToScene(QPoint(0, 0)) != corner)
            return QStringLiteral("%1: an undo moved the view to scale %2 from %3")
                .arg(example)
                .arg(view.transform().m11())
                .arg(shown.m11());
        // The user makes the window as large as the screen, then opens a file.
        window.resize(QGuiApplication::primaryScreen()->availableGeometry().size());
        QTest::qWait(200);
        const QSize before = window.size();
        QString path = example_file(next, ".ctc");
        app.open_circuit(path);
        QTest::qWait(200);
        if (window.size() != before)
            return QStringLiteral("Opening %1 made the window %2 x %3 from %4 x %5")
                .arg(next)
                .arg(window.width())
                .arg(window.height())
                .arg(before.width())
                .arg(before.height());
        return check_view(app, window, next);
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(example_variable))
        return run_example(argc, argv, qEnvironmentVariable(example_variable));
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCREENSHOT.png\n", argv[0]);
        return 1;
    }
    QTemporaryDir copy;
    if (!copy_examples(copy.path())) {
        std::fprintf(stderr, "Cannot copy the examples to %s\n", qPrintable(copy.path()));
        return 1;
    }
    int failed = 0;
    for (const QString& example : examples) {
        // A first start: no window or docks stored by an earlier one.
        QTemporaryDir settings;
        const QString name = QFileInfo(example).fileName();
        failed += RealWindowProgram::run_again(
                      {QString::fromLatin1(example_variable) + '=' + example,
                       QString::fromLatin1(folder_variable) + '=' + copy.path(),
                       QStringLiteral("XDG_CONFIG_HOME=") + settings.path()},
                      QString::fromLocal8Bit(argv[1]).replace(QStringLiteral(".png"), '-' + name + ".png")) != 0;
    }
    return failed;
}

// Starts the program's application object on a real X display, opens a small
// circuit, finds its port "cout" through the main window's search as the find
// window asks for it, grabs the whole screen with ImageMagick's `import`, and
// checks that the picture shows the window and, around the port, the green of
// the highlight. The screenshot stays at the path given as the only argument,
// for a person to look at.

#include "Error.h"
#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "app/MetaTypes.h"
#include "app/ModalDialogs.h"
#include "canvas/CircuitScene.h"
#include "Support/ScreenGrab.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

const char circuit_text[] = "Pin Input a b cin\n"
                            "Pin Output s cout\n"
                            "Unit Xor x1 x2\n"
                            "Unit And g1 g2\n"
                            "Unit Or g3\n"
                            "Net na a x1.a g1.a\n"
                            "Net nb b x1.b g1.b\n"
                            "Net nc cin x2.b g2.b\n"
                            "Net half x1.out x2.a g2.a\n"
                            "Net sum x2.out s\n"
                            "Net carry_ab g1.out g3.a\n"
                            "Net carry_c g2.out g3.b\n"
                            "Net carry g3.out cout\n";

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

int green_pixels(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            count += colour.green() > colour.red() + 25 && colour.green() > colour.blue() + 25 ? 1 : 0;
        }
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return fail(QStringLiteral("usage: %1 SCREENSHOT.png").arg(argv[0]));
    register_meta_types();

    // The circuit has no layout file yet, which is said once; the question
    // about unsaved work does not come, as nothing is edited.
    QStringList unexpected;
    set_modal_dialog_observer([&unexpected](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (box && box->windowTitle() == QStringLiteral("Layout not found")) {
            QTimer::singleShot(0, box->button(QMessageBox::Ok), &QAbstractButton::click);
            return;
        }
        unexpected << dialog.windowTitle() + QStringLiteral(": ") + (box ? box->text() : QString());
        QTimer::singleShot(0, &dialog, &QDialog::reject);
    });
    QTemporaryDir folder;
    const QString circuit = folder.filePath(QStringLiteral("adder.ctc"));
    QFile file(circuit);
    if (!file.open(QIODevice::WriteOnly) || file.write(circuit_text) < 0)
        return fail(QStringLiteral("Cannot write %1").arg(circuit));
    file.close();

    int count = 1;
    GuiApp app(count, argv);
    const QString screenshot = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    MainWindow* window = app.get_main_window();
    window->resize(1400, 700);
    window->move(20, 20);
    QGraphicsView* view = window->get_scene()->get_view();
    int code = 0;
    QRect mark_on_screen;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(window)) {
            code = fail(QStringLiteral("The main window was never shown"));
        } else {
            try {
                app.get_core_model()->open_file(circuit);
            } catch (const Error& error) {
                code = fail(QString::fromStdString(error.message));
            }
            window->refresh_all();
            window->find(1, QStringLiteral("cou?"));
            const QGraphicsRectItem* mark = window->highlight_item();
            if (!mark && code == 0) {
                code = fail(QStringLiteral("No port was highlighted"));
            } else if (mark) {
                const QRect in_view = view->mapFromScene(mark->sceneBoundingRect()).boundingRect();
                mark_on_screen = QRect(view->viewport()->mapToGlobal(in_view.topLeft()), in_view.size());
            }
            QTest::qWait(500);
            if (const QString problem = ScreenGrab::grab(screenshot); code == 0 && !problem.isEmpty())
                code = fail(problem);
        }
        window->findChild<QAction*>(QStringLiteral("actionQuit"))->trigger();
    });
    const int run_code = app.run();
    if (code != 0)
        return code;
    if (run_code != 0)
        return fail(QStringLiteral("The program ended with %1").arg(run_code));
    if (!unexpected.isEmpty())
        return fail(QStringLiteral("Unexpected dialogs: ") + unexpected.join(QStringLiteral("; ")));

    QImage image;
    int colours = 0;
    if (const QString problem = ScreenGrab::check_not_blank(screenshot, image, colours); !problem.isEmpty())
        return fail(problem);
    const int green = green_pixels(image, mark_on_screen);
    if (green < 30)
        return fail(QStringLiteral("The highlight at %1,%2 shows only %3 green pixels")
                        .arg(mark_on_screen.x())
                        .arg(mark_on_screen.y())
                        .arg(green));
    std::printf("Screenshot with %d colours, highlight with %d green pixels: %s\n", colours, green,
                qPrintable(screenshot));
    return 0;
}

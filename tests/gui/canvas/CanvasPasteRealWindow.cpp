// Starts the program's application object on a real X display with a new
// circuit, draws two gates joined by a wire, copies them with the wire and
// pastes twice through the Edit menu's actions, grabs the whole screen with
// ImageMagick's `import`, and checks that the picture shows the window and,
// where the second paste stands, more than the white canvas. Quits through
// the Quit action, leaving the drawing unsaved. The screenshot stays at the
// path given as the only argument, for a person to look at.

#include "ParaMap.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "app/MetaTypes.h"
#include "app/ModalDialogs.h"
#include "app/UndoScope.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "canvas/PortConnector.h"
#include "Support/ScreenGrab.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

int non_white_pixels(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    }
    return count;
}

// Two gates and a wire from the first one's output to the second one's input.
bool draw(GuiApp& app)
{
    CircuitScene& scene = *app.get_main_window()->get_scene();
    GuiNode* first = nullptr;
    GuiNode* second = nullptr;
    {
        UndoScope scope("Add component");
        first = scene.add_component("And", QPointF(100, 100), "g", ParaMap());
        second = scene.add_component("And", QPointF(300, 160), "h", ParaMap());
    }
    if (!first || !second)
        return false;
    UndoScope scope("Connect port");
    PortConnector(&app).connect_to_port(first->find_port("out"), second->find_port("a"));
    return app.get_gui_circuit()->nets().size() == 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return fail(QStringLiteral("usage: %1 SCREENSHOT.png").arg(argv[0]));
    register_meta_types();

    // Only the question about the unsaved drawing may come at Quit; it is
    // answered No.
    QStringList unexpected;
    set_modal_dialog_observer([&unexpected](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (box && box->windowTitle() == QStringLiteral("Save circuit changes?")) {
            QTimer::singleShot(0, box->button(QMessageBox::No), &QAbstractButton::click);
            return;
        }
        unexpected << dialog.windowTitle() + QStringLiteral(": ") + (box ? box->text() : QString());
        QTimer::singleShot(0, &dialog, &QDialog::reject);
    });
    int count = 1;
    GuiApp app(count, argv);
    const QString screenshot = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    MainWindow* window = app.get_main_window();
    window->resize(1400, 700);
    window->move(20, 20);
    QGraphicsView* view = window->get_scene()->get_view();
    int code = 0;
    QRect pasted_on_screen;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(window)) {
            code = fail(QStringLiteral("The main window was never shown"));
        } else if (!draw(app)) {
            code = fail(QStringLiteral("The gates and their wire could not be drawn"));
        } else {
            GuiCircuit& canvas = *app.get_gui_circuit();
            for (GuiNode* node : canvas.nodes())
                node->set_selected(true);
            for (GuiNet* net : canvas.nets())
                net->set_selected(true);
            window->findChild<QAction*>(QStringLiteral("actionCopy"))->trigger();
            window->findChild<QAction*>(QStringLiteral("actionPaste"))->trigger();
            window->findChild<QAction*>(QStringLiteral("actionPaste"))->trigger();
            if (canvas.nodes().size() != 6 || canvas.nets().size() != 3) {
                code = fail(QStringLiteral("%1 nodes and %2 nets after two pastes instead of 6 and 3")
                                .arg(canvas.nodes().size())
                                .arg(canvas.nets().size()));
            } else {
                const GuiNode* pasted = canvas.find_node("h2");
                const QRect in_view = view->mapFromScene(pasted->sceneBoundingRect()).boundingRect();
                pasted_on_screen = QRect(view->viewport()->mapToGlobal(in_view.topLeft()), in_view.size());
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
    const int marked = non_white_pixels(image, pasted_on_screen);
    if (marked < 50)
        return fail(QStringLiteral("The pasted gate at %1,%2 shows only %3 pixels that are not white")
                        .arg(pasted_on_screen.x())
                        .arg(pasted_on_screen.y())
                        .arg(marked));
    std::printf("Screenshot with %d colours, pasted gate with %d marked pixels: %s\n", colours, marked,
                qPrintable(screenshot));
    return 0;
}

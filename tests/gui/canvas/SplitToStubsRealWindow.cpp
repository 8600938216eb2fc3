// Starts the program's application object on a real X display, opens a small
// circuit whose one wire runs in five pieces, splits the wire at its middle
// piece through the wire's menu as a user does (a right click on the wire,
// "Split to Stubs"), grabs the whole screen with ImageMagick's `import`, and
// checks that the picture shows the window and, where the two new stubs
// stand, more than the white canvas. Quits through the Quit action, leaving
// the split unsaved. The screenshot stays at the path given as the only
// argument, for a person to look at.

#include "Error.h"
#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "app/MetaTypes.h"
#include "app/ModalDialogs.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNetStub.h"
#include "Support/ScreenGrab.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

const char circuit_text[] = "MetaData Layout \"split.clt\"\n"
                            "Pin Input a\n"
                            "Pin Output y\n"
                            "Net wire a y\n";

// The wire: right from a, down, right along y = 150 from x = 200 to 400,
// down, right to y.
const char layout_text[] = R"({
    "ports": [{"name": "a", "x": 100, "y": 100, "component_side": 0},
              {"name": "y", "x": 520, "y": 200, "component_side": 1}],
    "nets": [{"name": "wire", "segment_layout":
        {"port_name": "a", "x": 110, "y": 100, "comment": {}, "children": [
         {"port_name": "", "x": 200, "y": 100, "comment": {}, "children": [
          {"port_name": "", "x": 200, "y": 150, "comment": {}, "children": [
           {"port_name": "", "x": 400, "y": 150, "comment": {}, "children": [
            {"port_name": "y", "x": 400, "y": 200, "comment": {}, "children": []}]}]}]}]}}]})";

const QPointF cut(300, 150);

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

int non_white_pixels(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    return count;
}

bool write_file(const QString& path, const char* text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return fail(QStringLiteral("usage: %1 SCREENSHOT.png").arg(argv[0]));
    register_meta_types();

    // Only the question about the unsaved split may come at Quit; it is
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
    QTemporaryDir folder;
    const QString circuit = folder.filePath(QStringLiteral("split.ctc"));
    if (!write_file(circuit, circuit_text) || !write_file(folder.filePath(QStringLiteral("split.clt")), layout_text))
        return fail(QStringLiteral("Cannot write the circuit into %1").arg(folder.path()));

    int count = 1;
    GuiApp app(count, argv);
    const QString screenshot = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    MainWindow* window = app.get_main_window();
    window->resize(1000, 600);
    window->move(20, 20);
    QGraphicsView* view = window->get_scene()->get_view();
    int code = 0;
    QRect stubs_on_screen;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(window)) {
            code = fail(QStringLiteral("The main window was never shown"));
        } else {
            try {
                app.get_core_model()->open_file(circuit);
            } catch (const Error& error) {
                code = fail(QString::fromStdString(error.message));
            }
            view->centerOn(cut);
            QTest::qWait(200);
            // A right click on the wire opens its menu, whose "Split to
            // Stubs" is clicked as soon as the menu shows.
            QTimer::singleShot(300, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QAction* split = nullptr;
                for (QAction* action : menu ? menu->actions() : QList<QAction*>())
                    split = action->text() == QStringLiteral("Split to Stubs") ? action : split;
                if (split)
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(split).center());
                else if (menu)
                    menu->close();
            });
            // The press, then the menu request that the window system sends
            // with a right click.
            const QPoint at = view->mapFromScene(cut);
            QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
            QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
            QContextMenuEvent request(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &request);
            QRectF stubs;
            int found = 0;
            for (GuiPort* item : app.get_gui_circuit()->ports())
                if (auto* stub = dynamic_cast<GuiNetStub*>(item)) {
                    stubs |= stub->sceneBoundingRect();
                    ++found;
                }
            if (found != 2) {
                code = fail(QStringLiteral("%1 stubs on the canvas instead of two").arg(found));
            } else {
                const QRect in_view = view->mapFromScene(stubs).boundingRect();
                stubs_on_screen = QRect(view->viewport()->mapToGlobal(in_view.topLeft()), in_view.size());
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
    const int marked = non_white_pixels(image, stubs_on_screen);
    if (marked < 100)
        return fail(QStringLiteral("The stubs at %1,%2 show only %3 pixels that are not white")
                        .arg(stubs_on_screen.x())
                        .arg(stubs_on_screen.y())
                        .arg(marked));
    std::printf("Screenshot with %d colours, stubs with %d marked pixels: %s\n", colours, marked,
                qPrintable(screenshot));
    return 0;
}

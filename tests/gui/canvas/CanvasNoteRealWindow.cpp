// Starts the program's application object on a real X display with a new
// circuit, zooms in one step, adds a note through the canvas menu as a user
// does (right click on the canvas, "Add note") and double-clicks it to edit
// its text, grabs the whole screen with ImageMagick's `import`, and checks
// that the picture shows the window and, where the note stands, more than the
// white canvas. Quits through the Quit action, leaving
// the unsaved note unsaved. The screenshot stays at the path given as the
// only argument, for a person to look at.

#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "app/MetaTypes.h"
#include "app/ModalDialogs.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "Support/ScreenGrab.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QImage>
#include <QMenu>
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return fail(QStringLiteral("usage: %1 SCREENSHOT.png").arg(argv[0]));
    register_meta_types();

    // Only the question about the unsaved note may come at Quit; it is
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
    QRect note_on_screen;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(window)) {
            code = fail(QStringLiteral("The main window was never shown"));
        } else {
            window->findChild<QAction*>(QStringLiteral("actionZoom_In"))->trigger();
            // The X server moves the pointer in its own time.
            const QPoint cursor = view->viewport()->mapToGlobal(QPoint(300, 200));
            QCursor::setPos(cursor);
            for (int wait = 0; wait < 100 && QCursor::pos() != cursor; ++wait)
                QTest::qWait(20);
            // A right click there opens the canvas menu, whose "Add note" is
            // clicked as soon as the menu shows.
            QTimer::singleShot(300, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QAction* add = nullptr;
                for (QAction* action : menu ? menu->actions() : QList<QAction*>())
                    add = action->text() == QStringLiteral("Add note") ? action : add;
                if (add)
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(add).center());
                else if (menu)
                    menu->close();
            });
            QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(300, 200));
            const auto& notes = app.get_gui_circuit()->free_comments();
            if (notes.size() != 1) {
                code = fail(QStringLiteral("%1 notes on the canvas instead of one").arg(notes.size()));
            } else {
                // A double click opens the text for editing.
                GuiComment* note = *notes.begin();
                const QRect in_view = view->mapFromScene(note->sceneBoundingRect()).boundingRect();
                note_on_screen = QRect(view->viewport()->mapToGlobal(in_view.topLeft()), in_view.size());
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                   view->mapFromScene(note->get_pos()));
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
    const int marked = non_white_pixels(image, note_on_screen);
    if (marked < 50)
        return fail(QStringLiteral("The note at %1,%2 shows only %3 pixels that are not white")
                        .arg(note_on_screen.x())
                        .arg(note_on_screen.y())
                        .arg(marked));
    std::printf("Screenshot with %d colours, note with %d marked pixels: %s\n", colours, marked,
                qPrintable(screenshot));
    return 0;
}

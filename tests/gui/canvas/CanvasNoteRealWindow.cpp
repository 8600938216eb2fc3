// Starts the program on a real X display with a new circuit, zooms in one
// step, adds a note through the canvas menu as a user does (right click on
// the canvas, "Add note") and double-clicks it to edit its text, and checks
// that the screenshot shows, where the note stands, more than the white
// canvas. Quits leaving the unsaved note unsaved. The screenshot stays at the
// path given as the only argument, for a person to look at.

#include "Support/RealWindowProgram.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"

#include <QAction>
#include <QCursor>
#include <QGraphicsView>
#include <QTest>
#include <QTimer>

int main(int argc, char** argv)
{
    // Only the question about the unsaved note may come at Quit; it is
    // answered No.
    RealWindowProgram program(argc, argv, {}, {{QStringLiteral("Save circuit changes?"), QMessageBox::No}});
    QRect note_on_screen;
    return program.run(
        [&](GuiApp& app, MainWindow& window) {
            QGraphicsView* view = window.get_scene()->get_view();
            window.findChild<QAction*>(QStringLiteral("actionZoom_In"))->trigger();
            // The X server moves the pointer in its own time.
            const QPoint cursor = view->viewport()->mapToGlobal(QPoint(300, 200));
            QCursor::setPos(cursor);
            for (int wait = 0; wait < 100 && QCursor::pos() != cursor; ++wait)
                QTest::qWait(20);
            // A right click there opens the canvas menu, whose "Add note" is
            // clicked as soon as the menu shows.
            RealWindowProgram::choose_in_next_menu(QStringLiteral("Add note"));
            QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(300, 200));
            const auto& notes = app.get_gui_circuit()->free_comments();
            if (notes.size() != 1)
                return QStringLiteral("%1 notes on the canvas instead of one").arg(notes.size());
            // A double click opens the text for editing.
            GuiComment* note = *notes.begin();
            note_on_screen = RealWindowProgram::on_screen(*view, note->sceneBoundingRect());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->mapFromScene(note->get_pos()));
            return QString();
        },
        [&](const QImage& screen, QString& detail) {
            return RealWindowProgram::check_marked(screen, note_on_screen, QStringLiteral("note"), 50, detail);
        });
}

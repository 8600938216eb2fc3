// Starts the program on a real X display with a copy of the example adder,
// saves it once so that it has a layout and opens it again, as a user who
// comes back to it does; then selects everything, drags one part 50 pixels
// down and right with the mouse in small steps and clicks the background.
// Every wire must still end on its port, on the canvas and in the picture,
// and no wire may still be drawn in the selection's red. The screenshot
// stays at the path given as the only argument, for a person to look at.

#include "Support/CanvasGeometry.h"
#include "Support/RealWindowProgram.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A mouse event on the canvas at a scene point, as the window system delivers it.
void mouse(QGraphicsView& view, QEvent::Type type, QPointF scene_point, Qt::MouseButton button,
           Qt::MouseButtons held)
{
    const QPointF local = view.mapFromScene(scene_point);
    QMouseEvent event(type, local, local, view.viewport()->mapToGlobal(local.toPoint()), button, held, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
    QTest::qWait(20);
}

// A point of the part's box that no wire or port covers.
QPointF free_point_of(const GuiNode& part, const QGraphicsScene& scene)
{
    for (int y = part.box().top() + 2; y < part.box().bottom(); y += 3)
        for (int x = part.box().left() + 2; x < part.box().right() - 8; x += 3)
            if (scene.itemAt(part.mapToScene(QPointF(x, y)), QTransform()) == &part)
                return part.mapToScene(QPointF(x, y));
    return part.mapToScene(QRectF(part.box()).center());
}

bool is_selection_red(QRgb pixel)
{
    return qRed(pixel) > 220 && qGreen(pixel) < 40 && qBlue(pixel) < 40;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("adder4.ctc"));
    QFile::copy(QStringLiteral(TAVRION_EXAMPLES_DIR "/adder4.ctc"), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    RealWindowProgram program(argc, argv, {path},
                              {{QStringLiteral("Layout not found"), QMessageBox::Ok},
                               {QStringLiteral("Save circuit changes?"), QMessageBox::No}});
    QRect canvas_on_screen;
    QRect wire_on_screen;
    return program.run(
        [&](GuiApp& app, MainWindow& window) {
            if (!app.get_core_model()->save())
                return QStringLiteral("The copy of the example could not be saved");
            QString again = path;
            app.open_circuit(again);
            GuiCircuit& canvas = *app.get_gui_circuit();
            QGraphicsView& view = *window.get_scene()->get_view();
            view.resetTransform();
            const QPointF from = free_point_of(*canvas.find_node("fa1"), *window.get_scene());
            view.centerOn(from);
            QTest::qWait(100);

            window.findChild<QAction*>(QStringLiteral("actionSelect_All"))->trigger();
            mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            for (int step = 1; step <= 10; ++step)
                mouse(view, QEvent::MouseMove, from + QPointF(5, 5) * step, Qt::NoButton, Qt::LeftButton);
            mouse(view, QEvent::MouseButtonRelease, from + QPointF(50, 50), Qt::LeftButton, Qt::NoButton);
            const QPointF background = canvas.bounding_rect().topLeft() - QPointF(20, 20);
            view.ensureVisible(QRectF(background, QSizeF(1, 1)), 200, 50);
            mouse(view, QEvent::MouseButtonPress, background, Qt::LeftButton, Qt::LeftButton);
            mouse(view, QEvent::MouseButtonRelease, background, Qt::LeftButton, Qt::NoButton);

            if (const QStringList loose = canvas_geometry::loose_wire_ends(canvas); !loose.isEmpty())
                return QStringLiteral("Wires left behind:\n") + loose.join(QLatin1Char('\n'));
            // The upright piece of the wire from the circuit's input a.
            GuiNet* bus_a = canvas.find_net("bus_a");
            GuiNetSegment* spine = bus_a ? bus_a->first_segment()->child(0) : nullptr;
            if (!spine)
                return QStringLiteral("The wire of the input a is missing");
            view.centerOn(spine->scenePos());
            QTest::qWait(100);
            wire_on_screen = RealWindowProgram::on_screen(view, QRectF(spine->scenePos(), spine->end_point()))
                                 .adjusted(-1, 0, 1, 0);
            canvas_on_screen = QRect(view.viewport()->mapToGlobal(QPoint(0, 0)), view.viewport()->size());
            return QString();
        },
        [&](const QImage& screen, QString& detail) {
            const int red = RealWindowProgram::count_pixels(screen, canvas_on_screen, is_selection_red);
            if (red > 0)
                return QStringLiteral("%1 pixels of the canvas are still in the selection's red").arg(red);
            return RealWindowProgram::check_marked(screen, wire_on_screen, QStringLiteral("wire of the input a"),
                                                   wire_on_screen.height(), detail);
        });
}

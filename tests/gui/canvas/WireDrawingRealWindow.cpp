// Starts the program on a real X display with a hand-written circuit, a
// 74LS00 wired to the circuit's own ports, which opens without a layout: the
// inputs stand on the chip's right half and every wire runs under the box.
// As a user does, it drags the chip 85 pixels down with the mouse, undoes the
// move, pastes a copy, takes the paste back, drags the chip down again, joins
// two pins of the chip's left column through a pin's "Connect" entry, joins
// its output Y3 to its input A4 the same way, a wire round the chip, and
// drags the chip alone once more, down and to the right.
//
// After the undo and after the paste no wire may show across a box (the
// pictures beside the screenshot, "-undone" and "-pasted", are checked for
// it); after the moves and the connections every wired pin of the chip must
// show its wire just outside its box, in the screenshot given as the only
// argument, which stays for a person to look at with the picture from
// before the last drag, "-before-drag".

#include "Support/CanvasGeometry.h"
#include "Support/RealWindowProgram.h"
#include "Support/ScreenGrab.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char circuit_text[] = "Port Input 1 a1\nPort Input 1 b1\nPort Input 1 a2\nPort Input 1 b2\n"
                            "Port Output 1 y1\nPort Output 1 y2\n"
                            "Unit 74LS00 chip\n"
                            "Net na1 a1 chip.A1\nNet nb1 b1 chip.B1\nNet na2 a2 chip.A2\nNet nb2 b2 chip.B2\n"
                            "Net ny1 chip.Y1 y1\nNet ny2 chip.Y2 y2\n";

// A mouse event on the canvas at a scene point, as the window system delivers it.
void mouse(QGraphicsView& view, QEvent::Type type, QPointF scene_point, Qt::MouseButton button,
           Qt::MouseButtons held)
{
    const QPointF local = view.mapFromScene(scene_point);
    QMouseEvent event(type, local, local, view.viewport()->mapToGlobal(local.toPoint()), button, held, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
    QTest::qWait(20);
}

void click(QGraphicsView& view, QPointF scene_point)
{
    mouse(view, QEvent::MouseButtonPress, scene_point, Qt::LeftButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, scene_point, Qt::LeftButton, Qt::NoButton);
}

// Joins the two pins as a user does: the first pin's menu, "Connect", then
// a click on the other pin.
void connect_by_menu(QGraphicsView& view, const GuiPort& from, const GuiPort& to)
{
    RealWindowProgram::choose_in_next_menu(QStringLiteral("Connect"));
    const QPoint at = view.mapFromScene(from.sceneBoundingRect().center());
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &request);
    mouse(view, QEvent::MouseMove, to.sceneBoundingRect().center(), Qt::NoButton, Qt::NoButton);
    click(view, to.sceneBoundingRect().center());
}

void trigger(MainWindow& window, const char* action)
{
    window.findChild<QAction*>(QString::fromLatin1(action))->trigger();
    QTest::qWait(100);
}

// A point of the box that no port or label covers.
QPointF free_point_of(const GuiNode& part)
{
    for (int y = part.box().bottom() - 4; y > part.box().top(); y -= 3)
        for (int x = part.box().left() + 30; x < part.box().right() - 30; x += 3)
            if (part.scene()->itemAt(part.mapToScene(QPointF(x, y)), QTransform()) == &part)
                return part.mapToScene(QPointF(x, y));
    return part.mapToScene(QRectF(part.box()).center());
}

// The part dragged with the mouse in steps of 5 pixels, as a hand moves it.
void drag_by(QGraphicsView& view, const GuiNode& part, QPointF offset)
{
    const QPointF from = free_point_of(part);
    mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    const int steps = static_cast<int>(std::hypot(offset.x(), offset.y()) / 5);
    for (int step = 1; step <= steps; ++step)
        mouse(view, QEvent::MouseMove, from + offset * step / steps, Qt::NoButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, from + offset, Qt::LeftButton, Qt::NoButton);
}

// The grey of a wire that carries no value yet, and its blend with white.
bool is_wire(QRgb pixel)
{
    const int r = qRed(pixel);
    return std::abs(r - qGreen(pixel)) < 8 && std::abs(r - qBlue(pixel)) < 8 && r >= 0xB0 && r <= 0xE6;
}

// Where a pin's wire shows when it leaves the pin outward: a few pixels
// beside the pin's wire end, away from the box.
QRectF beside(const GuiPort& pin)
{
    const GuiNode& part = *pin.get_node();
    const QPointF end = pin.wire_point();
    const double out = end.x() < part.mapToScene(QRectF(part.box()).center()).x() ? -1 : 1;
    return QRectF(QPointF(end.x() + out * 4, end.y() - 1), QPointF(end.x() + out * 11, end.y() + 1)).normalized();
}

// Strips across the middle of the box along the rows of its pins, away from
// their labels: a wire drawn over the box shows there.
std::vector<QRectF> middle_of(const GuiNode& part)
{
    std::vector<QRectF> strips;
    const QRectF box = part.mapRectToScene(QRectF(part.box()));
    for (const GuiPort* pin : part.port_items())
        if (pin->get_component_side() == 0)
            strips.emplace_back(QPointF(box.left() + 40, pin->wire_point().y() - 1),
                                QPointF(box.right() - 40, pin->wire_point().y() + 1));
    return strips;
}

// Grabs the screen beside the screenshot and checks that no strip shows a wire.
QString grab_clean(const QString& path, const QGraphicsView& view, const std::vector<QRectF>& strips,
                   const QString& when)
{
    QTest::qWait(300);
    if (const QString failed = ScreenGrab::grab(path); !failed.isEmpty())
        return failed;
    const QImage screen = QImage(path).convertToFormat(QImage::Format_RGB32);
    for (const QRectF& strip : strips) {
        const QRect area = RealWindowProgram::on_screen(view, strip);
        if (const int wire = RealWindowProgram::count_pixels(screen, area, is_wire); wire > 0)
            return QStringLiteral("%1, %2 pixels of wire show across the box at %3,%4 (%5)")
                .arg(when)
                .arg(wire)
                .arg(area.x())
                .arg(area.y())
                .arg(path);
    }
    return {};
}

// What is wrong with the drawing. The wires as the file left them run under
// the box, and their upright pieces meet; once the chip has been moved, each
// wire reaches its pin from outside and runs apart from the others.
QString flaws(const GuiCircuit& canvas, const QString& when, bool rerouted)
{
    QStringList found = canvas_geometry::loose_wire_ends(canvas) + canvas_geometry::wires_over_boxes(canvas);
    if (rerouted)
        found += canvas_geometry::pins_wired_through_their_box(canvas) + canvas_geometry::shared_uprights(canvas);
    return found.isEmpty() ? QString() : when + QStringLiteral(":\n") + found.join(QLatin1Char('\n'));
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chip.ctc"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(circuit_text) < 0) {
        std::fprintf(stderr, "Cannot write the circuit into %s\n", qPrintable(folder.path()));
        return 1;
    }
    file.close();
    const QString shot = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto beside_shot = [&shot](const char* suffix) {
        return QString(shot).replace(QStringLiteral(".png"), QString::fromLatin1(suffix) + QStringLiteral(".png"));
    };
    RealWindowProgram program(argc, argv, {path},
                              {{QStringLiteral("Layout not found"), QMessageBox::Ok},
                               {QStringLiteral("Save circuit changes?"), QMessageBox::No}});
    std::vector<QRect> ends_on_screen;
    return program.run(
        [&](GuiApp& app, MainWindow& window) {
            GuiCircuit& canvas = *app.get_gui_circuit();
            QGraphicsView& view = *window.get_scene()->get_view();
            view.resetTransform();
            view.centerOn(QPointF(50, 120));
            QTest::qWait(200);

            drag_by(view, *canvas.find_node("chip"), QPointF(0, 85));
            if (const QString found = flaws(canvas, QStringLiteral("Moved"), true); !found.isEmpty())
                return found;
            const QPointF background = canvas.bounding_rect().bottomLeft() + QPointF(-20, 120);

            trigger(window, "actionUndo");
            if (const QString found = flaws(canvas, QStringLiteral("Undone"), false); !found.isEmpty())
                return found;
            if (const QString dirty = grab_clean(beside_shot("-undone"), view, middle_of(*canvas.find_node("chip")),
                                                 QStringLiteral("After the undo"));
                !dirty.isEmpty())
                return dirty;

            trigger(window, "actionSelect_All");
            trigger(window, "actionCopy");
            trigger(window, "actionPaste");
            click(view, background);
            GuiNode* copy = canvas.find_node("chip1");
            if (!copy)
                return QStringLiteral("The paste made no chip1");
            if (const QString found = flaws(canvas, QStringLiteral("Pasted"), false); !found.isEmpty())
                return found;
            std::vector<QRectF> strips = middle_of(*copy);
            if (const QString dirty =
                    grab_clean(beside_shot("-pasted"), view, strips, QStringLiteral("After the paste"));
                !dirty.isEmpty())
                return dirty;

            trigger(window, "actionUndo");
            if (canvas.find_node("chip1"))
                return QStringLiteral("The paste was not taken back");
            GuiNode& chip = *canvas.find_node("chip");
            drag_by(view, chip, QPointF(0, 85));

            const GuiPort& a3 = *chip.find_port("A3");
            const GuiPort& b4 = *chip.find_port("B4");
            view.centerOn(chip.sceneBoundingRect().center());
            QTest::qWait(100);
            connect_by_menu(view, a3, b4);
            if (!a3.gui_net() || a3.gui_net() != b4.gui_net())
                return QStringLiteral("Connect did not join A3 and B4");
            click(view, background);
            if (const QString found = flaws(canvas, QStringLiteral("Connected"), true); !found.isEmpty())
                return found;

            // A wire round the chip, from its output to an input, goes along
            // whole when the chip alone is dragged: once a leg of it stayed
            // behind inside the box, and no wire showed at the output.
            const GuiPort& y3 = *chip.find_port("Y3");
            const GuiPort& a4 = *chip.find_port("A4");
            connect_by_menu(view, y3, a4);
            if (!y3.gui_net() || y3.gui_net() != a4.gui_net())
                return QStringLiteral("Connect did not join Y3 and A4");
            click(view, background);
            // The view stays put from here: a scroll replays the last mouse
            // event, which may then hover a wire and draw it highlighted.
            view.centerOn(chip.sceneBoundingRect().center() + QPointF(30, 30));
            QTest::qWait(300);
            if (const QString failed = ScreenGrab::grab(beside_shot("-before-drag")); !failed.isEmpty())
                return failed;
            drag_by(view, chip, QPointF(60, 60));
            mouse(view, QEvent::MouseMove, chip.sceneBoundingRect().center() + QPointF(200, 0), Qt::NoButton,
                  Qt::NoButton);
            // The wire round the chip runs down beside its left column, where
            // the bend of the A3 to B4 wire stands too: the two are not
            // checked for sharing a line.
            const QStringList dragged = canvas_geometry::loose_wire_ends(canvas)
                                        + canvas_geometry::wires_over_boxes(canvas)
                                        + canvas_geometry::pins_wired_through_their_box(canvas);
            if (!dragged.isEmpty())
                return QStringLiteral("Dragged with a wire round it:\n") + dragged.join(QLatin1Char('\n'));

            QTest::qWait(100);
            for (const GuiPort* pin : chip.port_items())
                if (pin->gui_net())
                    ends_on_screen.push_back(RealWindowProgram::on_screen(view, beside(*pin)));
            return QString();
        },
        [&](const QImage& screen, QString& detail) {
            for (const QRect& area : ends_on_screen)
                if (RealWindowProgram::count_pixels(screen, area, is_wire) < 4)
                    return QStringLiteral("No wire shows beside the pin at %1,%2").arg(area.x()).arg(area.y());
            detail = QStringLiteral("%1 wired pins showing their wires").arg(ends_on_screen.size());
            return QString();
        });
}

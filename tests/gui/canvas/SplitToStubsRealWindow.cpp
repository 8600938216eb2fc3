// Starts the program on a real X display, opens a small circuit whose one
// wire runs in five pieces, splits the wire at its middle piece through the
// wire's menu as a user does (a right click on the wire, "Split to Stubs"),
// and checks that the screenshot shows, where the two new stubs stand, more
// than the white canvas. Quits leaving the split unsaved. The screenshot
// stays at the path given as the only argument, for a person to look at.

#include "Error.h"
#include "Support/RealWindowProgram.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNetStub.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QGraphicsView>
#include <QTemporaryDir>
#include <QTest>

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

bool write_file(const QString& path, const char* text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    const QString circuit = folder.filePath(QStringLiteral("split.ctc"));
    if (!write_file(circuit, circuit_text) || !write_file(folder.filePath(QStringLiteral("split.clt")), layout_text)) {
        std::fprintf(stderr, "Cannot write the circuit into %s\n", qPrintable(folder.path()));
        return 1;
    }

    // Only the question about the unsaved split may come at Quit; it is
    // answered No.
    RealWindowProgram program(argc, argv, {}, {{QStringLiteral("Save circuit changes?"), QMessageBox::No}});
    QRect stubs_on_screen;
    return program.run(
        [&](GuiApp& app, MainWindow& window) {
            try {
                app.get_core_model()->open_file(circuit);
            } catch (const Error& error) {
                return QString::fromStdString(error.message);
            }
            QGraphicsView* view = window.get_scene()->get_view();
            view->centerOn(cut);
            QTest::qWait(200);
            // A right click on the wire opens its menu, whose "Split to
            // Stubs" is clicked as soon as the menu shows: the press, then
            // the menu request that the window system sends with it.
            RealWindowProgram::choose_in_next_menu(QStringLiteral("Split to Stubs"));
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
            if (found != 2)
                return QStringLiteral("%1 stubs on the canvas instead of two").arg(found);
            stubs_on_screen = RealWindowProgram::on_screen(*view, stubs);
            return QString();
        },
        [&](const QImage& screen, QString& detail) {
            return RealWindowProgram::check_marked(screen, stubs_on_screen, QStringLiteral("stubs"), 100, detail);
        });
}

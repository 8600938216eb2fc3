// Starts the program on a real X display with a new circuit, draws two gates
// joined by a wire, copies them with the wire and pastes twice through the
// Edit menu's actions, and checks that the screenshot shows, where the second
// paste stands, more than the white canvas. Quits leaving the drawing
// unsaved. The screenshot stays at the path given as the only argument, for a
// person to look at.

#include "Support/RealWindowProgram.h"
#include "ParaMap.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "document/UndoScope.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "canvas/PortConnector.h"

#include <QAction>
#include <QGraphicsView>

namespace {

// Two gates and a wire from the first one's output to the second one's input.
bool draw(GuiApp& app)
{
    CircuitScene& scene = *app.get_main_window()->get_scene();
    GuiNode* first = nullptr;
    GuiNode* second = nullptr;
    {
        UndoScope scope(*app.get_core_model(), "Add component");
        first = scene.add_component("And", QPointF(100, 100), "g", ParaMap());
        second = scene.add_component("And", QPointF(300, 160), "h", ParaMap());
    }
    if (!first || !second)
        return false;
    UndoScope scope(*app.get_core_model(), "Connect port");
    PortConnector(*app.get_gui_circuit()).connect_to_port(first->find_port("out"), second->find_port("a"));
    return app.get_gui_circuit()->nets().size() == 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Only the question about the unsaved drawing may come at Quit; it is
    // answered No.
    RealWindowProgram program(argc, argv, {}, {{QStringLiteral("Save circuit changes?"), QMessageBox::No}});
    QRect pasted_on_screen;
    return program.run(
        [&](GuiApp& app, MainWindow& window) {
            if (!draw(app))
                return QStringLiteral("The gates and their wire could not be drawn");
            GuiCircuit& canvas = *app.get_gui_circuit();
            for (GuiNode* node : canvas.nodes())
                node->set_selected(true);
            for (GuiNet* net : canvas.nets())
                net->set_selected(true);
            window.findChild<QAction*>(QStringLiteral("actionCopy"))->trigger();
            window.findChild<QAction*>(QStringLiteral("actionPaste"))->trigger();
            window.findChild<QAction*>(QStringLiteral("actionPaste"))->trigger();
            if (canvas.nodes().size() != 6 || canvas.nets().size() != 3)
                return QStringLiteral("%1 nodes and %2 nets after two pastes instead of 6 and 3")
                    .arg(canvas.nodes().size())
                    .arg(canvas.nets().size());
            pasted_on_screen = RealWindowProgram::on_screen(*window.get_scene()->get_view(),
                                                            canvas.find_node("h2")->sceneBoundingRect());
            return QString();
        },
        [&](const QImage& screen, QString& detail) {
            return RealWindowProgram::check_marked(screen, pasted_on_screen, QStringLiteral("pasted gate"), 50, detail);
        });
}

// Moving and drawing component items: one drag step of a node with 100 wired
// ports on a canvas of 10,000 nodes (snapping against every node, the wires
// following), and a full repaint of 2,000 visible nodes, half boxes and half
// symbols. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise; any dialog fails the run.

#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "app/ModalDialogs.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"

#include "ResidentMemory.h"

#include "GuiBenchMain.h"
#include "OpenedCircuit.h"

#include <benchmark/benchmark.h>

#include <QDialog>
#include <QImage>
#include <QPainter>

namespace {

GuiCircuit& canvas()
{
    return OpenedCircuit::canvas();
}

// "big" with 50 inputs and 50 outputs, each wired to one of the 9,999 cells.
QByteArray wired_canvas()
{
    QByteArray text = "Circuit Big {\n";
    for (int i = 0; i < 50; ++i)
        text += "Pin Input i" + QByteArray::number(i) + "\nPin Output o" + QByteArray::number(i) + "\n";
    text += "}\nCircuit Cell {\nPin Input a\nPin Input b\nPin Input c\nPin Output y\n}\nUnit Big big\n";
    for (int i = 0; i < 9999; ++i)
        text += "Unit Cell c" + QByteArray::number(i) + "\n";
    for (int i = 0; i < 50; ++i) {
        text += "Net ni" + QByteArray::number(i) + " big.i" + QByteArray::number(i) + " c" + QByteArray::number(i)
                + ".y\n";
        text += "Net no" + QByteArray::number(i) + " big.o" + QByteArray::number(i) + " c" +
                QByteArray::number(50 + i) + ".a\n";
    }
    return text;
}

void BM_DragStepOfAWiredNode(benchmark::State& state)
{
    OpenedCircuit circuit("c", wired_canvas());
    GuiNode* big = canvas().find_node("big");
    if (!big || canvas().nodes().size() != 10000) {
        state.SkipWithError("the canvas was not built whole");
        return;
    }
    // The drag bookkeeping a press makes, with the mouse at the node's corner.
    const QPointF start = big->scenePos();
    big->set_pos(start);
    double step = 0;
    for (auto _ : state) {
        step = step > 200 ? 0 : step + 7;
        big->_drag_move(start + QPointF(step, step / 2));
        big->update_port_wires();
    }
    state.counters["resident_MB"] = resident_megabytes();
    if (dialog_seen)
        state.SkipWithError("a dialog came up");
}

void BM_RepaintVisibleNodes(benchmark::State& state)
{
    QByteArray text = "Circuit Cell {\nPin Input a\nPin Input b\nPin Output y\n}\n";
    for (int i = 0; i < 1000; ++i)
        text += "Unit Cell c" + QByteArray::number(i) + "\nUnit Nand g" + QByteArray::number(i) + "\n";
    OpenedCircuit circuit("c", text);
    CircuitScene& scene = *GuiApp::instance()->get_main_window()->get_scene();
    const QRectF everything = canvas().bounding_rect();
    QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        scene.render(&painter, QRectF(image.rect()), everything);
    }
    state.counters["nodes"] = double(canvas().nodes().size());
    if (dialog_seen || canvas().nodes().size() != 2000)
        state.SkipWithError("the canvas was not built whole");
}

BENCHMARK(BM_DragStepOfAWiredNode)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_RepaintVisibleNodes)->Unit(benchmark::kMillisecond)->Iterations(5);

}

int main(int argc, char** argv)
{
    return run_gui_benchmarks(argc, argv);
}

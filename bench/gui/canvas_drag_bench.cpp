// Moving and drawing component items: one drag step of a node with 100 wired
// ports on a canvas of 10,000 nodes (snapping against every node, the wires
// following and their bends set apart), a full repaint of 2,000 visible nodes, half boxes and half
// symbols, and one mouse step of dragging a wire piece (snapped among 60,000
// pieces) or a port (aligned to 40,000 ports) on the 10,000-cell circuit.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; any
// dialog fails the run.

#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "app/MainWindow.h"
#include "common/ModalDialogs.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiNetSegment.h"
#include "canvas/GuiNode.h"
#include "canvas/GuiPort.h"
#include "canvas/WireBends.h"

#include "CellCircuit.h"
#include "GuiBenchMain.h"
#include "OpenedCircuit.h"
#include "ViewMouse.h"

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
        WireBends::place_around(*big);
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

// A left drag of the item from the point along `offsets` in turn, timed
// from the second step: the first opens the move's edit. The drag ends where
// it began.
template <std::size_t N>
void time_left_drag_steps(benchmark::State& state, QGraphicsItem& item, QPointF from, const QPointF (&offsets)[N])
{
    const QPointF item_at = item.scenePos();
    view_mouse::show_around(from);
    view_mouse::press(from, Qt::LeftButton);
    view_mouse::move(from + offsets[0], Qt::LeftButton);
    std::size_t step = 0;
    for (auto _ : state)
        view_mouse::move(from + offsets[++step % N], Qt::LeftButton);
    const bool moved = item.scenePos() != item_at;
    view_mouse::move(from, Qt::LeftButton);
    view_mouse::release(from, Qt::LeftButton);
    if (!moved)
        state.SkipWithError("the item did not follow the mouse");
}

// An upright piece of wire that the mouse can take at its middle: most run
// under the cells.
GuiNetSegment* upright_piece_in_the_open(const QGraphicsScene& scene)
{
    for (GuiNet* net : canvas().nets())
        for (GuiNetSegment* root : net->roots())
            for (GuiNetSegment* child : root->children())
                if (!child->is_horizontal() && scene.itemAt((child->scenePos() + child->end_point()) / 2, QTransform()) == child)
                    return child;
    return nullptr;
}

void BM_SegmentDragStep(benchmark::State& state)
{
    CellCircuit circuit;
    GuiNetSegment* piece = upright_piece_in_the_open(*GuiApp::instance()->get_main_window()->get_scene());
    if (!piece) {
        state.SkipWithError("no upright piece lies in the open");
        return;
    }
    state.counters["segments"] = double(GuiNetSegment::live_segments().size());
    const QPointF offsets[] = {{9, 0}, {23, 0}, {-11, 0}, {-4, 0}};
    time_left_drag_steps(state, *piece, (piece->scenePos() + piece->end_point()) / 2, offsets);
    report(state, circuit);
}

void BM_PortDragStep(benchmark::State& state)
{
    CellCircuit circuit;
    GuiPort* port = canvas().find_port("c5000.b");
    if (!port) {
        state.SkipWithError("the port is missing");
        return;
    }
    state.counters["ports"] = double(GuiPort::all_ports().size());
    const QPointF offsets[] = {{0, 9}, {0, 23}, {0, -7}, {0, 15}};
    time_left_drag_steps(state, *port, port->scenePos(), offsets);
    report(state, circuit);
}

BENCHMARK(BM_DragStepOfAWiredNode)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_RepaintVisibleNodes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SegmentDragStep)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_PortDragStep)->Unit(benchmark::kMillisecond)->Iterations(50);

}

int main(int argc, char** argv)
{
    return run_gui_benchmarks(argc, argv);
}

// Editing the canvas: placing 1,000 new parts in an empty circuit,
// copying and pasting 1,000 selected nodes of the 10,000-cell circuit with
// the nets between them, deleting 1,000 selected nodes of it, and one mouse
// move of a connection drag across it. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise; any dialog fails the run.

#include "ParaMap.h"
#include "app/MainWindow.h"
#include "canvas/CircuitScene.h"
#include "canvas/GuiNet.h"
#include "canvas/GuiPort.h"

#include "CellCircuit.h"
#include "GuiBenchMain.h"
#include "ViewMouse.h"

#include <set>
#include <vector>

namespace {

void BM_Add1000Components(benchmark::State& state)
{
    CircuitScene& scene = *GuiApp::instance()->get_main_window()->get_scene();
    CoreModel& document = CellCircuit::document();
    for (auto _ : state) {
        state.PauseTiming();
        document.drop_circuit();
        document.new_circuit();
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i)
            scene.add_component("And", QPointF(30.0 * (i % 40), 40.0 * (i / 40)), std::string(), ParaMap());
    }
    if (dialog_seen || CellCircuit::canvas().nodes().size() != 1000)
        state.SkipWithError("a dialog came, or parts are missing");
    document.drop_circuit();
    document.new_circuit();
}

// The first 1,000 nodes and every net whose ends all lie among them.
void select_1000_nodes_with_their_nets()
{
    GuiCircuit& canvas = CellCircuit::canvas();
    canvas.clear_selection();
    std::set<const GuiNode*> chosen;
    for (GuiNode* node : canvas.nodes()) {
        if (chosen.size() == 1000)
            break;
        node->set_selected(true);
        chosen.insert(node);
    }
    for (GuiNet* net : canvas.nets()) {
        bool inside = net->port_count() > 0;
        for (GuiPort* port : net->ports())
            inside = inside && chosen.count(port->get_node());
        net->set_selected(inside);
    }
}

void BM_CopyAndPaste1000NodesWithNets(benchmark::State& state)
{
    CellCircuit circuit;
    GuiCircuit& canvas = CellCircuit::canvas();
    std::size_t nets_before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        select_1000_nodes_with_their_nets();
        nets_before = canvas.nets().size();
        state.ResumeTiming();
        canvas.copy_selection();
        canvas.paste();
    }
    state.counters["pasted_nets"] = double(canvas.nets().size() - nets_before);
    state.counters["resident_MB"] = resident_megabytes();
    // The pasted nodes make the canvas larger than the built one, so the
    // cell circuit's own check does not apply.
    if (dialog_seen || canvas.nets().size() == nets_before)
        state.SkipWithError("a dialog came, or no net was pasted");
}

// Each round selects another 1,000 of the nodes that are left.
template <class Delete>
void delete_1000_nodes_per_round(benchmark::State& state, Delete delete_selected)
{
    CellCircuit circuit;
    GuiCircuit& canvas = CellCircuit::canvas();
    const std::vector<GuiNode*> nodes(canvas.nodes().begin(), canvas.nodes().end());
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        canvas.clear_selection();
        for (int i = 0; i < 1000; ++i)
            nodes[next++]->set_selected(true);
        state.ResumeTiming();
        delete_selected(canvas);
    }
    state.counters["nodes_left"] = double(canvas.nodes().size());
    state.counters["nets_left"] = double(canvas.nets().size());
    if (dialog_seen || canvas.nodes().size() != nodes.size() - next)
        state.SkipWithError("a dialog came, or nodes were left");
}

// The user's Delete: the one undoable edit, its snapshots included.
void BM_Delete1000SelectedNodes(benchmark::State& state)
{
    delete_1000_nodes_per_round(state, [](GuiCircuit& canvas) { canvas.delete_selection(); });
}

// The removal steps alone, as Cut runs them inside its own edit.
void BM_Delete1000SelectedNodesWithoutEdit(benchmark::State& state)
{
    delete_1000_nodes_per_round(state, [](GuiCircuit& canvas) { canvas.delete_selected_items(); });
}

// A middle-button drag from a port of the first cell; each step moves the
// mouse onto a port far away, so that the target under it is looked up among
// every item of the canvas and highlighted. The drag ends back on the source,
// which connects nothing.
void BM_ConnectionDragMove(benchmark::State& state)
{
    CellCircuit circuit;
    GuiCircuit& canvas = CellCircuit::canvas();
    GuiPort* source = canvas.find_port("c0.y");
    GuiPort* targets[] = {canvas.find_port("c5000.a"), canvas.find_port("c9000.c")};
    if (!source || !targets[0] || !targets[1]) {
        state.SkipWithError("a port is missing");
        return;
    }
    const QPointF start = source->scenePos();
    view_mouse::show_around(start);
    view_mouse::press(start, Qt::MiddleButton);
    std::size_t step = 0;
    for (auto _ : state)
        view_mouse::move(targets[++step % 2]->scenePos(), Qt::MiddleButton);
    const bool highlighted = targets[step % 2]->is_hovered() && !targets[(step + 1) % 2]->is_hovered();
    view_mouse::move(start, Qt::MiddleButton);
    view_mouse::release(start, Qt::MiddleButton);
    report(state, circuit);
    if (!highlighted)
        state.SkipWithError("the port under the mouse was not highlighted");
}

// The start of such a drag: the press and the first move, which takes the
// stacking order of every item for the moves that follow.
void BM_ConnectionDragStart(benchmark::State& state)
{
    CellCircuit circuit;
    GuiCircuit& canvas = CellCircuit::canvas();
    GuiPort* source = canvas.find_port("c0.y");
    GuiPort* target = canvas.find_port("c5000.a");
    if (!source || !target) {
        state.SkipWithError("a port is missing");
        return;
    }
    const QPointF start = source->scenePos();
    view_mouse::show_around(start);
    bool highlighted = true;
    for (auto _ : state) {
        view_mouse::press(start, Qt::MiddleButton);
        view_mouse::move(target->scenePos(), Qt::MiddleButton);
        state.PauseTiming();
        highlighted = highlighted && target->is_hovered();
        view_mouse::move(start, Qt::MiddleButton);
        view_mouse::release(start, Qt::MiddleButton);
        state.ResumeTiming();
    }
    report(state, circuit);
    if (!highlighted)
        state.SkipWithError("the port under the mouse was not highlighted");
}

BENCHMARK(BM_Add1000Components)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyAndPaste1000NodesWithNets)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Delete1000SelectedNodes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Delete1000SelectedNodesWithoutEdit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConnectionDragMove)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ConnectionDragStart)->Unit(benchmark::kMillisecond)->Iterations(5);

}

int main(int argc, char** argv)
{
    return run_gui_benchmarks(argc, argv);
}

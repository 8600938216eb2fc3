// On the canvas of a circuit of 10,000 components: finding components by a
// wildcard pattern, and copying 1,000 selected nodes into the document's copy
// buffer, which makes one copy of the shown circuit per copy operation. Runs
// on the offscreen platform unless QT_QPA_PLATFORM says otherwise; any dialog
// fails the run.

#include "canvas/CopyBuffer.h"
#include "app/MainWindow.h"
#include "common/ModalDialogs.h"

#include "CellCircuit.h"
#include "GuiBenchMain.h"

#include <QDialog>

namespace {

void BM_FindComponents(benchmark::State& state)
{
    CellCircuit circuit;
    MainWindow& window = *GuiApp::instance()->get_main_window();
    for (auto _ : state)
        window.find(2, QStringLiteral("c99?9"));
    report(state, circuit);
}

void BM_Copy1000Nodes(benchmark::State& state)
{
    CellCircuit circuit;
    std::vector<GuiNode*> selected;
    for (GuiNode* node : CellCircuit::canvas().nodes())
        if (selected.size() < 1000)
            selected.push_back(node);
    CopyBuffer& buffer = CellCircuit::canvas().copy_buffer();
    const double before = resident_megabytes();
    for (auto _ : state) {
        buffer.clear();
        for (GuiNode* node : selected)
            buffer.add_node(node);
    }
    state.counters["copy_MB"] = resident_megabytes() - before;
    buffer.clear();
    report(state, circuit);
}

BENCHMARK(BM_FindComponents)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Copy1000Nodes)->Unit(benchmark::kMillisecond)->Iterations(5);

}

int main(int argc, char** argv)
{
    return run_gui_benchmarks(argc, argv);
}

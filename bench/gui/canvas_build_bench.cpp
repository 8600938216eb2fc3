// The canvas of a circuit of 10,000 components with 4 ports each: building it
// on the default grid and with every node and port record stored, storing its
// layout, and clearing it. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise; any dialog fails the run.

#include "app/ModalDialogs.h"

#include "CellCircuit.h"

#include <QCoreApplication>
#include <QDialog>

namespace {

void BM_BuildOnGrid(benchmark::State& state)
{
    CellCircuit circuit;
    for (auto _ : state) {
        state.PauseTiming();
        CellCircuit::canvas().clear();
        state.ResumeTiming();
        CellCircuit::canvas().build();
    }
    report(state, circuit);
}

void BM_BuildWithStoredLayout(benchmark::State& state)
{
    CellCircuit circuit;
    CellCircuit::store_moved_layout();
    for (auto _ : state) {
        state.PauseTiming();
        CellCircuit::canvas().clear();
        state.ResumeTiming();
        CellCircuit::canvas().build();
    }
    report(state, circuit);
}

void BM_StoreLayout(benchmark::State& state)
{
    CellCircuit circuit;
    for (auto _ : state)
        CellCircuit::canvas().store_layout();
    report(state, circuit);
}

void BM_Clear(benchmark::State& state)
{
    CellCircuit circuit;
    for (auto _ : state) {
        state.PauseTiming();
        CellCircuit::canvas().clear();
        CellCircuit::canvas().build();
        // The scene's own bookkeeping of a build, done before the user can
        // clear anything.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        CellCircuit::canvas().clear();
    }
    CellCircuit::canvas().build();
    report(state, circuit);
}

BENCHMARK(BM_BuildOnGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BuildWithStoredLayout)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoreLayout)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond)->Iterations(5);

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The benchmark's own options are no files for the program to open.
    int app_argc = 1;
    GuiApp app(app_argc, argv);
    set_modal_dialog_observer([](QDialog& dialog) {
        dialog_seen = true;
        dialog.reject();
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

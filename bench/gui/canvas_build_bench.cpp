// The canvas of a circuit of 10,000 components with 4 ports each: building it
// on the default grid and with every node and port record stored, storing its
// layout, and clearing it. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise; any dialog fails the run.

#include "Components/Component.h"
#include "app/CoreModel.h"
#include "app/GuiApp.h"
#include "app/LaidOutCircuit.h"
#include "app/ModalDialogs.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiNode.h"

#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int component_count = 10000;

bool dialog_seen = false;

// Instances of a cell with three inputs and an output, no wires; an empty
// layout file, so that the circuit opens without a question.
class CellCircuit {
public:
    CellCircuit()
    {
        QByteArray text = "MetaData Layout \"cells.clt\"\n"
                          "Circuit Cell {\nPin Input a\nPin Input b\nPin Input c\nPin Output y\n}\n";
        for (int first = 0; first < component_count; first += 100) {
            text += "Unit Cell";
            for (int i = first; i < first + 100; ++i)
                text += " c" + QByteArray::number(i);
            text += "\n";
        }
        write("cells.ctc", text);
        write("cells.clt", "{}");
        document().open_file(_folder.filePath("cells.ctc"));
    }
    ~CellCircuit()
    {
        document().drop_circuit();
        document().new_circuit();
    }

    static CoreModel& document() { return *GuiApp::instance()->get_core_model(); }
    static GuiCircuit& canvas() { return *GuiApp::instance()->get_gui_circuit(); }

    // Every node somewhere else than the grid put it, then stored.
    static void store_moved_layout()
    {
        int i = 0;
        for (GuiNode* node : canvas().nodes()) {
            node->set_pos(QPointF(130.0 * (i % 97), 110.0 * (i / 97)));
            ++i;
        }
        canvas().store_layout();
    }

    bool failed() const
    {
        return dialog_seen || canvas().nodes().size() != std::size_t(component_count);
    }

private:
    void write(const char* name, const QByteArray& text)
    {
        QFile out(_folder.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            qFatal("cannot write %s", name);
    }

    QTemporaryDir _folder;
};

void report(benchmark::State& state, const CellCircuit& circuit)
{
    state.counters["resident_MB"] = resident_megabytes();
    if (circuit.failed())
        state.SkipWithError("the canvas was not built whole");
}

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

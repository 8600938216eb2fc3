// A generated circuit of 10,000 gates with a full layout: every component has
// its node record and its port records, every net a small wire tree. Measures
// what every user pays: saving (.ctc and .clt), opening (read, build, apply the
// layout) and the two snapshot pairs that each edit writes. Reports the
// process's growth over a thousand snapshot steps and propagations, which
// stays flat when records are rewritten in place and what a propagation
// replaces is deleted (measured on a smaller design, as a thousand steps of
// the large one would take many minutes).

#include "Circuit/CircuitSpec.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Kernel/EventSimulator.h"
#include "TLog.h"
#include "document/LaidOutCircuit.h"

#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <string>


namespace {

constexpr int component_count = 10000;
// The thousand steps of the memory check run on a smaller design of the same kind.
constexpr int steps_component_count = 200;

// A chain of And gates, each fed by the one before and the common input, and
// two instances of a small sub-circuit: propagating the edits of one replaces
// the declaration and the other instance.
std::string chain_circuit_text(int component_count)
{
    std::string text = "Circuit Cell {\nPin Input i\nPin Output o\nUnit And g\nNet ni i g.a g.b\nNet no g.out o\n}\n"
                       "Pin Input a\nPin Output y\nUnit Cell cell\nUnit Cell twin\n";
    for (int i = 0; i < component_count; ++i)
        text += "Unit And g" + std::to_string(i) + "\n";
    text += "Net n_in a g0.a cell.i twin.i\n";
    for (int i = 0; i + 1 < component_count; ++i)
        text += "Net n" + std::to_string(i) + " g" + std::to_string(i) + ".out g" + std::to_string(i + 1) + ".a\n";
    text += "Net n_out g" + std::to_string(component_count - 1) + ".out y\n";
    return text;
}

void lay_out(LaidOutCircuit& circuit)
{
    int row = 0;
    for (Component* component : circuit.get_components()) {
        Dict& node = component->get_or_add_dict("layout").get_or_add_dict("node");
        node.set_string("name", component->get_name());
        node.set_double("x", 120.0 * (row % 100));
        node.set_double("y", 140.0 * (row / 100));
        node.set_double("w", 100);
        node.set_double("h", 70);
        node.set_bool("flip", false);
        int slot = 0;
        for (Port* port : component->get_ports()) {
            Dict& record = port->get_or_add_dict("node_layout");
            record.set_string("name", port->get_name());
            record.set_double("x", 120.0 * (row % 100) + (port->get_direction() == PortDirection::Output ? 99 : 0));
            record.set_double("y", 140.0 * (row / 100) + 30 + 13 * slot++);
            record.set_double("component_side", port->get_direction() == PortDirection::Output ? 1 : 0);
        }
        ++row;
    }
    for (Net* net : circuit.get_nets()) {
        Dict& layout = net->get_or_add_dict("layout");
        layout.set_string("name", net->get_name());
        Dict& root = layout.add_dict("segment_layout");
        root.set_double("x", 10);
        root.set_double("y", 20);
        for (Port* port : net->get_ports()) {
            Dict& leaf = root.add_list_item("children");
            leaf.set_string("port_name", port->get_name());
            leaf.set_double("x", 30);
            leaf.set_double("y", 40);
        }
    }
    circuit.add_dict("view").set_double("zoom", 1);
    for (Component* component : circuit.get_components())
        if (auto* sub = dynamic_cast<LaidOutCircuit*>(component))
            lay_out(*sub);
}

struct Design {
    QTemporaryDir folder;
    std::string path = folder.filePath("chain.ctc").toStdString();

    explicit Design(int components = component_count)
    {
        std::ofstream(path) << chain_circuit_text(components);
        auto circuit = open();
        lay_out(*circuit);
        circuit->save();
    }
    ~Design() { EventSimulator::delete_instance(); }

    std::unique_ptr<LaidOutCircuit> open() const
    {
        CircuitSpec spec(path);
        return LaidOutCircuit::create_from_spec(&spec, spec.get_name(), nullptr);
    }
};

void BM_SaveCircuitAndLayout(benchmark::State& state)
{
    Design design;
    auto circuit = design.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(circuit->save());
}

void BM_OpenCircuitWithLayout(benchmark::State& state)
{
    Design design;
    for (auto _ : state)
        benchmark::DoNotOptimize(design.open());
}

void BM_EditSnapshotPairs(benchmark::State& state)
{
    Design design;
    auto circuit = design.open();
    for (auto _ : state) {
        circuit->push_undo_state("Move", false);
        circuit->write_current_snapshot("-", false);
        // Undo and redo step back over the same numbers; the files stay few.
        circuit->step_version_back();
    }
    circuit->remove_undo_snapshots(false);
}

// Growth of the process over a thousand steps of one kind.
template <typename Step>
void measure_growth(benchmark::State& state, Step step)
{
    Design design(steps_component_count);
    auto circuit = design.open();
    auto& cell = dynamic_cast<LaidOutCircuit&>(*circuit->find_component("cell"));
    cell.get_or_add_dict("layout").get_or_add_dict("node").add_dict("comment").set_double("w", 50);
    double before = 0;
    double after = 0;
    for (auto _ : state) {
        step(*circuit, cell);
        before = resident_megabytes();
        for (int i = 0; i < 1000; ++i)
            step(*circuit, cell);
        after = resident_megabytes();
    }
    circuit->remove_undo_snapshots(false);
    state.counters["resident_before_MB"] = before;
    state.counters["resident_after_MB"] = after;
    state.counters["growth_MB"] = after - before;
}

void BM_MemoryOverPropagations(benchmark::State& state)
{
    measure_growth(state, [](LaidOutCircuit&, LaidOutCircuit& cell) { cell.propagate_to_instances(); });
}

void BM_MemoryOverSnapshotSteps(benchmark::State& state)
{
    measure_growth(state, [](LaidOutCircuit& circuit, LaidOutCircuit&) {
        circuit.push_undo_state("Step", false);
        circuit.write_current_snapshot("-", false);
        circuit.step_version_back();
    });
}

}

BENCHMARK(BM_SaveCircuitAndLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCircuitWithLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditSnapshotPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryOverPropagations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemoryOverSnapshotSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Records that name nothing are traced; the trace is not what is measured.
    TLog::disable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

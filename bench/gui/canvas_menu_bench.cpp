// The component menu's "Export Test Sequence...": the signals of a node of
// eight ports after a run of one simulated second, exported to a .tv file.
// The ports count in binary on a 100 kHz clock (200,000 edges), so every
// clock edge is a vector. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.

#include "Circuit/Port.h"
#include "Components/Component.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceFileWriter.h"
#include "Value.h"
#include "document/LaidOutCircuit.h"
#include "canvas/NodeSignalSequence.h"

#include "GuiBenchMain.h"

#include <QTemporaryDir>

#include <string>

namespace {

constexpr int one_second = 1'000'000'000;
constexpr int half_period = 5'000;

// A Join of seven one-bit inputs and a seven-bit output, counting.
std::vector<Port*> counting_ports(LaidOutCircuit& circuit)
{
    Component* join = circuit.create_component("Join", "j(out=7,a0=0,a1=1,a2=2,a3=3,a4=4,a5=5,a6=6)");
    std::vector<Port*> ports = join->copy_ports();
    Port* bus = join->find_port("out");
    for (int step = 0, t = 0; t < one_second; ++step, t += half_period) {
        std::string levels;
        for (int bit = 6; bit >= 0; --bit)
            levels += (step >> bit) & 1 ? 'H' : 'L';
        for (int bit = 0; bit < 7; ++bit)
            if (step == 0 || ((step >> bit) & 1) != (((step - 1) >> bit) & 1))
                join->find_port("a" + std::to_string(bit))->record(Value(levels[6 - bit], 1), t);
        bus->record(Value(levels, 7), t);
    }
    return ports;
}

void BM_ExportEightPortsAfterOneSecond(benchmark::State& state)
{
    LaidOutCircuit circuit("Top", "top", nullptr);
    const std::vector<Port*> ports = counting_ports(circuit);
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("j.tv")).toStdString();
    int vectors = 0;
    for (auto _ : state) {
        const std::unique_ptr<TestSequence> sequence = make_node_signal_sequence("j", ports, one_second);
        TestSequenceFileWriter().write(*sequence, path);
        vectors = sequence->vector_count();
    }
    state.counters["vectors"] = vectors;
}

// The sequence alone, without the file.
void BM_SequenceOfEightPortsAfterOneSecond(benchmark::State& state)
{
    LaidOutCircuit circuit("Top", "top", nullptr);
    const std::vector<Port*> ports = counting_ports(circuit);
    for (auto _ : state)
        benchmark::DoNotOptimize(make_node_signal_sequence("j", ports, one_second));
}

BENCHMARK(BM_ExportEightPortsAfterOneSecond)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SequenceOfEightPortsAfterOneSecond)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return run_gui_benchmarks(argc, argv);
}

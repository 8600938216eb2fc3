// Speed and memory of the simulation kernel on two shapes of circuit:
//   - a chain of one-delay inverters driven by a square wave (long paths, few
//     actions per time step), and
//   - one net read by many inputs (wide fan-out, many actions per time step).
// Reported: events per second (net updates + evaluations; a net update is
// counted by the entry it records) and the peak heap growth over the runs
// (histories and queues) per recorded value (every entry of every port and
// net history). Each iteration resets the circuit and runs it to the end.

#include "../tests/Support/KernelParts.h"
#include "HeapMeter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string numbered(const char* prefix, int i)
{
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

constexpr int half_period = 50;

std::vector<std::pair<int, Value>> square_wave(int end_time)
{
    std::vector<std::pair<int, Value>> wave;
    for (int t = 0, i = 0; t <= end_time; t += half_period, ++i)
        wave.emplace_back(t, Value(i % 2 ? "H" : "L", 0));
    return wave;
}

// A circuit of a source and gates, the nets between them, and its counters.
struct Bench {
    Holder top{"top"};
    std::unique_ptr<WaveSource> source;
    std::vector<std::unique_ptr<Gate>> gates;
    std::vector<std::unique_ptr<Net>> nets;

    void hold_all()
    {
        top.hold(source.get());
        for (auto& gate : gates)
            top.hold(gate.get());
        for (auto& net : nets)
            top.nets.push_back(net.get());
    }

    std::size_t evaluations() const
    {
        std::size_t n = 0;
        for (const auto& gate : gates)
            n += static_cast<std::size_t>(gate->evaluations);
        return n;
    }
    std::size_t net_updates() const
    {
        std::size_t n = 0;
        for (const auto& net : nets)
            n += net->size();
        return n;
    }
    // Every entry of every history: ports and nets.
    std::size_t recorded_values() const
    {
        std::size_t n = net_updates() + source->out->size();
        for (const auto& gate : gates)
            n += gate->in->size() + gate->out->size();
        return n;
    }
};

void run(benchmark::State& state, Bench& bench, int end_time)
{
    SimulatorScope scope(&bench.top);
    const heap_meter::Growth growth;
    std::size_t events = 0;
    std::size_t recorded = 0;
    for (auto _ : state) {
        for (auto& gate : bench.gates)
            gate->evaluations = 0;
        scope.simulator->reset(end_time);
        scope.simulator->run_until(end_time + 1);
        events += bench.evaluations() + bench.net_updates();
        recorded = bench.recorded_values();
    }
    state.counters["events/s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
    state.counters["events/run"] = static_cast<double>(events / state.iterations());
    state.counters["recorded"] = static_cast<double>(recorded);
    state.counters["bytes/recorded"] =
        static_cast<double>(growth.peak())
        / static_cast<double>(std::max<std::size_t>(recorded, 1));
}

void inverter_chain(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    const int end_time = 20000;
    Bench bench;
    bench.source = std::make_unique<WaveSource>("src", 1, square_wave(end_time));
    Port* previous = bench.source->out;
    for (int i = 0; i < length; ++i) {
        bench.gates.push_back(std::make_unique<Gate>(numbered("inv", i), 1, true));
        bench.nets.push_back(wire(numbered("n", i), previous, {bench.gates.back()->in}));
        previous = bench.gates.back()->out;
    }
    bench.hold_all();
    run(state, bench, end_time);
}

void fan_out(benchmark::State& state)
{
    const int readers = static_cast<int>(state.range(0));
    const int end_time = 20000;
    Bench bench;
    bench.source = std::make_unique<WaveSource>("src", 1, square_wave(end_time));
    std::vector<Port*> inputs;
    for (int i = 0; i < readers; ++i) {
        bench.gates.push_back(std::make_unique<Gate>(numbered("buf", i), 1, false));
        inputs.push_back(bench.gates.back()->in);
    }
    bench.nets.push_back(wire("clock", bench.source->out, inputs));
    bench.hold_all();
    run(state, bench, end_time);
}

}

BENCHMARK(inverter_chain)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(fan_out)->Arg(1000)->Unit(benchmark::kMillisecond);

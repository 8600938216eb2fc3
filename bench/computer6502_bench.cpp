// Speed and memory of the example 6502 computer (examples/computer6502: a
// MOS6502 at 1 MHz, 27C64 with its program, HM62256B, 74LS00 decoding)
// running its counting loop, as a user's run of a 6502 design meets them.
// Reported per simulated clock cycle: cycles per wall second (real time is
// 1,000,000) and the peak growth of heap and history slabs over the run (the
// circuit itself excluded) in bytes per cycle. Every iteration resets the
// circuit and runs it to the end, as the console program does.

#include "Circuit/Circuit.h"
#include "Circuit/CircuitSpec.h"
#include "Circuit/Port.h"
#include "HeapMeter.h"
#include "Kernel/EventSimulator.h"
#include "Value.h"

#include <benchmark/benchmark.h>

#include <string>

static void BM_Computer6502(benchmark::State& state)
{
    const int cycles = static_cast<int>(state.range(0));
    const int cycle_time = 1000;
    const CircuitSpec spec(std::string(TAVRION_SOURCE_DIR) + "/examples/computer6502/computer6502.ctc");
    Circuit root(spec.get_name(), nullptr);
    root.build_from_spec(&spec);
    Port* reset = root.find_port("res");
    const int end_time = cycle_time * cycles;
    EventSimulator* simulator = EventSimulator::create(&root);
    const heap_meter::Growth growth;
    for (auto _ : state) {
        simulator->reset(end_time);
        reset->set_value(Value("L", 0), 0);
        reset->set_value(Value("H", 0), 2 * cycle_time);
        simulator->run_until(end_time);
    }
    state.counters["cycles_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * cycles, benchmark::Counter::kIsRate);
    state.counters["bytes_per_cycle"] = static_cast<double>(growth.peak()) / cycles;
    EventSimulator::delete_instance();
}

BENCHMARK(BM_Computer6502)->Arg(20000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);

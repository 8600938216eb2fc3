#include "Circuit/Circuit.h"
#include "Circuit/CircuitSpec.h"
#include "Circuit/Port.h"
#include "Kernel/EventSimulator.h"
#include "Value.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// Simulated clock rate of a whole 6502 computer in the event simulator: the
// circuit of the console program's golden test (MOS6502, 27C64, HM62256B,
// 74LS00 decoding, 1 MHz oscillator) runs its read-modify-write loop, and
// the same computer with a W65C02, whose bus passes through its bus-enable
// gate. The items-per-second figure is simulated clock cycles per wall
// second; real time is 1,000,000.

static void BM_CpuSystem(benchmark::State& state, const char* circuit)
{
    const int cycles = static_cast<int>(state.range(0));
    const CircuitSpec spec(std::string(TAVRION_SOURCE_DIR) + circuit);
    Circuit root(spec.get_name(), nullptr);
    root.build_from_spec(&spec);
    Port* reset = root.find_port("res");
    const int end_time = 1000 * cycles;
    EventSimulator* simulator = EventSimulator::create(&root);
    for (auto _ : state) {
        simulator->reset(end_time);
        reset->set_value(Value("L", 0), 0);
        reset->set_value(Value("H", 0), 2000);
        simulator->run_until(end_time);
    }
    EventSimulator::delete_instance();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * cycles);
    state.counters["cycles_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * cycles, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_CpuSystem, Mos6502, "/tests/cli/cpu_system/system.ctc")
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CpuSystem, Wdc65C02, "/bench/w65c02_system.ctc")
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

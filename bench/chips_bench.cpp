#include "Circuit/Circuit.h"
#include "Circuit/Net.h"
#include "Kernel/EventSimulator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// Simulated clock cycles per second of a board of chips made by type name:
// an 8-bit counter (74AS867) clocked at 10 MHz, a register (74LS374, itself
// a circuit of flip-flops) taking its count, a comparator (74x688) checking
// the register against the counter, and a latched decoder (74LS137) reading
// the low three count bits with its latch closed after 1 us. The decoder is
// evaluated on every count, so the rate stays flat only while finding its
// latched address does not depend on how long the latch has been closed.

namespace {

class Board {
public:
    Board()
    {
        Component* clock = _add("Oscillator", "clk(frequency=10000000,offset=50)");
        Component* high = _add("High", "hi");
        Component* low = _add("Low", "lo");
        Component* start = _add("Step", "start(delay=150)");
        Component* latch = _add("Step", "latch(delay=1000)");
        Component* counter = _add("74AS867", "cnt");
        Component* reg = _add("74LS374", "reg");
        Component* compare = _add("74x688", "cmp");
        Component* decoder = _add("74LS137", "dec");
        Component* bits = _add("Split", "bits(in=8,a=0,b=1,c=2)");
        _root.connect_ports("clk", {clock->find_port("out"), counter->find_port("CLK"), reg->find_port("clk")});
        // Cleared until 150 ns, then counting up.
        _root.connect_ports("start", {start->find_port("out"), counter->find_port("S0"), counter->find_port("S1")});
        _root.connect_ports("lo", {low->find_port("out"), counter->find_port("_ENT"), counter->find_port("_ENP"),
                                   reg->find_port("_OE"), compare->find_port("_G"), decoder->find_port("_G2")});
        _root.connect_ports("hi", {high->find_port("out"), decoder->find_port("G1")});
        _root.connect_ports("count", {counter->find_port("QHA"), reg->find_port("D"), compare->find_port("Q"),
                                      bits->find_port("in")});
        _root.connect_ports("reg", {reg->find_port("Q"), compare->find_port("P")});
        _root.connect_ports("a", {bits->find_port("a"), decoder->find_port("A")});
        _root.connect_ports("b", {bits->find_port("b"), decoder->find_port("B")});
        _root.connect_ports("c", {bits->find_port("c"), decoder->find_port("C")});
        _root.connect_ports("latch", {latch->find_port("out"), decoder->find_port("_GL")});
        _root.connect_ports("y", {decoder->find_port("Y")});
        _root.connect_ports("equal", {compare->find_port("_P=Q")});
    }

    Circuit& root() { return _root; }

private:
    Component* _add(const std::string& type, const std::string& instance_text)
    {
        Component* part = _root.create_component(type, instance_text);
        _root.add_component(part, false);
        return part;
    }

    Circuit _root{"board", nullptr};
};

void clocked_board(benchmark::State& state)
{
    const int end_time = static_cast<int>(state.range(0));
    Board board;
    for (auto _ : state) {
        EventSimulator::delete_instance();
        EventSimulator* simulator = EventSimulator::create(&board.root());
        simulator->reset(end_time);
        simulator->run_until(end_time + 1);
        benchmark::DoNotOptimize(board.root().find_net_by_path("y")->size());
    }
    EventSimulator::delete_instance();
    const int64_t cycles = static_cast<int64_t>(end_time / 100) * state.iterations();
    state.SetItemsProcessed(cycles);
    state.counters["simulated_MHz"] = benchmark::Counter(static_cast<double>(cycles) / 1e6,
                                                         benchmark::Counter::kIsRate);
}

}

// 0.1 ms and 1 ms of simulated time: the rates should match.
BENCHMARK(clocked_board)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

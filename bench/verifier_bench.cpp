/*
 * Times whole verifier runs against one circuit and one parsed sequence, both built before the
 * timed loop. Each iteration makes a fresh verifier over that shared pair, so its construction
 * counts in the time while writing and parsing the sequence file do not. A run that fails ends the
 * benchmark with an error instead of reporting a rate.
 */
#include "Circuit/Circuit.h"
#include "Circuit/Port.h"
#include "TestSequence/TestSequence.h"
#include "Verification/CircuitVerifier.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// Vectors verified per second: set-up (binding, scheduling every input),
// simulation and the comparison of every expected output, on an XOR gate
// driven by a new pair of inputs every 10 ns. The rate must stay flat as the
// sequence grows: checking is linear in the number of vectors.

namespace {

class CountingVerifier : public CircuitVerifier {
public:
    using CircuitVerifier::CircuitVerifier;

protected:
    // Mismatches print nothing; the benchmark looks only at what run() returns.
    void report_mismatch(int, const TestVectorField&, const Value&, const Value&) override {}
};

// The low two bits of i step through the four input pairs, so the pattern repeats every four rows:
// i = 1 writes "10 H L 5 H" and i = 3 writes "30 H H 5 L".
std::string write_sequence(int vectors)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tavrion-verifier-bench-" + std::to_string(vectors) + ".tv");
    std::ofstream out(path);
    out << "time a b ==(dT)=> y\n";
    for (int i = 0; i < vectors; ++i) {
        const bool a = (i & 1) != 0;
        const bool b = (i & 2) != 0;
        out << i * 10 << ' ' << (a ? 'H' : 'L') << ' ' << (b ? 'H' : 'L') << " 5 " << (a != b ? 'H' : 'L') << '\n';
    }
    return path.string();
}

double peak_rss_mib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, hence MiB here. It is the peak of the whole process so far, so
    // a small run after a large one still shows the large one's figure.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void verify_sequence(benchmark::State& state)
{
    const int vectors = static_cast<int>(state.range(0));
    const std::string path = write_sequence(vectors);
    TestSequence sequence(path);
    std::filesystem::remove(path);

    Circuit root("bench", nullptr);
    Port* a = root.create_pin(PortDirection::Input, "a");
    Port* b = root.create_pin(PortDirection::Input, "b");
    Port* y = root.create_pin(PortDirection::Output, "y");
    Component* gate = root.create_component("Xor", "x");
    root.add_component(gate, false);
    root.connect_ports("na", {a, gate->find_port("a")});
    root.connect_ports("nb", {b, gate->find_port("b")});
    root.connect_ports("ny", {gate->find_port("out"), y});

    for (auto _ : state) {
        CountingVerifier verifier(&root, &sequence, true, sequence.end_time());
        if (!verifier.run()) {
            state.SkipWithError("the sequence did not pass");
            return;
        }
    }
    state.counters["vectors/s"] =
        benchmark::Counter(static_cast<double>(vectors) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = peak_rss_mib();
}

} // namespace

BENCHMARK(verify_sequence)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

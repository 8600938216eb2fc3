#include "Circuit/Circuit.h"
#include "HeapMeter.h"
#include "../tests/Support/HierarchyLevels.h"
#include "Verification/CircuitVerifier.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

// Loading and verifying a deep hierarchy of sub-circuit files: level k
// declares level k+1 from a file of its own and uses it `uses` times, each
// use followed by one inverter, so "a" reaches "y" through a series of
// inverters. Time and peak heap must grow with the circuits the design
// holds, not with its depth: a one-use chain of 80 levels holds 80 levels,
// a two-use tree of 8 levels 510.

namespace {

// The inverters between "a" and "y" of a level.
int inverters_in_series(int level, int levels, int uses)
{
    return level == levels ? 1 : uses * (inverters_in_series(level + 1, levels, uses) + 1);
}

void write_file(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void write_level(const std::filesystem::path& folder, int level, int levels, int uses)
{
    write_file(folder / hierarchy_level_file(level), hierarchy_level_text(level, levels, uses, {"Inv", "in", "out"}));
}

// Ten rows, one every 10 us, each checked once the change has passed every
// inverter (3 ns each).
void write_sequence(const std::filesystem::path& path, int inverters)
{
    std::string text = "time a ==(dT)=> y\n";
    for (int row = 0; row < 10; ++row) {
        const bool high = row % 2 != 0;
        const bool inverted = inverters % 2 != 0;
        text += std::to_string(row * 10000) + (high ? " H " : " L ") + std::to_string(3 * inverters + 1) +
                (high != inverted ? " H\n" : " L\n");
    }
    write_file(path, text);
}

int circuits_made(const Circuit& circuit)
{
    int count = 0;
    for (std::size_t i = 0; i < circuit.get_owned_components().size(); ++i)
        if (const auto* made = dynamic_cast<const Circuit*>(circuit.get_owned_components().at(i)))
            count += 1 + circuits_made(*made);
    return count;
}

class QuietVerifier : public CircuitVerifier {
public:
    using CircuitVerifier::CircuitVerifier;

protected:
    void report_mismatch(int, const TestVectorField&, const Value&, const Value&) override {}
};

void load_and_verify(benchmark::State& state, int uses)
{
    const int levels = static_cast<int>(state.range(0));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         (hierarchy_numbered("tavrion-hierarchy-bench-", uses) + hierarchy_numbered("-", levels));
    std::filesystem::create_directories(folder);
    for (int level = 0; level <= levels; ++level)
        write_level(folder, level, levels, uses);
    write_sequence(folder / "t.tv", inverters_in_series(0, levels, uses));

    const heap_meter::Growth growth;
    int circuits = 0;
    for (auto _ : state) {
        QuietVerifier verifier((folder / "l0.ctc").string(), (folder / "t.tv").string(), 0);
        if (!verifier.run()) {
            state.SkipWithError("the sequence did not pass");
            break;
        }
        circuits = circuits_made(*verifier.circuit());
    }
    std::filesystem::remove_all(folder);
    state.counters["circuits"] = circuits;
    state.counters["peak_heap_MiB"] = static_cast<double>(growth.peak()) / (1024.0 * 1024.0);
}

void one_use_chain(benchmark::State& state)
{
    load_and_verify(state, 1);
}

void two_use_tree(benchmark::State& state)
{
    load_and_verify(state, 2);
}

} // namespace

BENCHMARK(one_use_chain)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(two_use_tree)->Arg(4)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);

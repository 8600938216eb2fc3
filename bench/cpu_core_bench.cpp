/*
 * Measures a processor core with nothing around it but an array as memory. Both benchmarks share
 * run_image(), which differs only by image, model and success address. The pins word carries the
 * state of the bus: the loop answers each request found in it, then passes it to tick(), which
 * returns the next one.
 */
#include "Components/CPUs/Cpu6502Core.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Emulated clock rate of the bare core: the NMOS functional test image runs
// from $0400 to its success loop on a flat 64 KiB RAM, one tick per cycle.
// The items-per-second figure is emulated cycles per second.

static std::vector<uint8_t> load_image(const char* name)
{
    // A file that cannot be opened yields an empty vector, which the size check in run_image()
    // turns into a benchmark error.
    const std::filesystem::path path = std::filesystem::path(TAVRION_SHARED_DIR) / "testdata" / "6502" / name;
    std::ifstream stream(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

static void run_image(benchmark::State& state, const char* file, Cpu6502Core::Model model, uint16_t success)
{
    const std::vector<uint8_t> image = load_image(file);
    // The full 64 KiB is required because the loop indexes memory with any 16-bit address,
    // unchecked.
    if (image.size() != 65536) {
        state.SkipWithError("functional test image not found");
        return;
    }
    int64_t total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The program writes to its memory, so each iteration needs a fresh copy, made while the
        // clock is paused.
        std::vector<uint8_t> memory = image;
        Cpu6502Core core;
        core.init(model);
        Cpu6502Core::Registers start;
        start.pc = 0x0400;
        start.s = 0xFF;
        uint64_t pins = core.start_at(start);
        state.ResumeTiming();

        int64_t cycles = 0;
        for (;;) {
            const uint16_t address = Cpu6502Core::address(pins);
            // Only an opcode fetch at the success address ends the run; a data access to it does
            // not. That last fetch is not counted.
            if ((pins & Cpu6502Core::pin_sync) && address == success)
                break;
            // On a read the byte must be on the pins before tick() consumes it.
            if (pins & Cpu6502Core::pin_rw)
                pins = Cpu6502Core::with_data(pins, memory[address]);
            else
                memory[address] = Cpu6502Core::data(pins);
            pins = core.tick(pins);
            ++cycles;
        }
        total += cycles;
        benchmark::DoNotOptimize(memory.data());
    }
    state.SetItemsProcessed(total);
    state.counters["emulated_MHz"] =
        benchmark::Counter(static_cast<double>(total) / 1e6, benchmark::Counter::kIsRate);
}

static void BM_Nmos6502FunctionalTest(benchmark::State& state)
{
    run_image(state, "6502_functional_test.bin", Cpu6502Core::Model::Nmos6502, 0x3469);
}

static void BM_Wdc65C02ExtendedTest(benchmark::State& state)
{
    run_image(state, "65C02_extended_opcodes_test.bin", Cpu6502Core::Model::Wdc65C02, 0x24F1);
}

BENCHMARK(BM_Nmos6502FunctionalTest)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Wdc65C02ExtendedTest)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Runs example designs the way the desktop program does, under
// ThreadSanitizer: this thread builds each run's verifier, a worker thread
// runs it to completion and destroys it, and meanwhile this thread reads what
// the live views read, as they do every 50 ms (here without pause): the
// latest value of every port and net, their values at the simulated time,
// each net as each of its ports sees it, whether a signal was stable over the
// last microsecond, the RAM cells, the logic device's cell signals, and the
// simulated time. Between runs this thread clears the histories of the
// circuit it keeps. Any race is TSan's report; a failed run or a mismatch is
// this program's.
//
//   thread_stress [rounds]
#include "Circuit/Circuit.h"
#include "Circuit/CircuitSpec.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Components/Memories/GenericMemory.h"
#include "Components/Memories/MC27C64.h"
#include "Components/PLD/ATF22V10C.h"
#include "Components/PLD/CombinatorialOLMC.h"
#include "Components/PLD/RegisterOLMC.h"
#include "Error.h"
#include "TLog.h"
#include "Kernel/EventSimulator.h"
#include "TestSequence/TestSequence.h"
#include "Value.h"
#include "Verification/CircuitVerifier.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// Shows each mismatch; the verifier counts them.
class CountingVerifier : public CircuitVerifier {
public:
    using CircuitVerifier::CircuitVerifier;

protected:
    void report_mismatch(int time, const TestVectorField& output, const Value& expected, const Value& actual) override
    {
        std::fprintf(stderr, "mismatch at %d on %s: expected %s, got %s\n", time, output.text.c_str(),
                     expected.to_string().c_str(), actual.to_string().c_str());
    }
};

struct Design {
    std::string circuit_file;
    std::string test_file;
    // How far past the sequence's end the run goes, so that it lasts long
    // enough to be read while it records.
    int extra_time;
};

struct Signals {
    std::vector<const Port*> ports;
    std::vector<const Net*> nets;
    // Memories whose cells are histories. An EPROM's cells are no history
    // (the run's reset rewrites them), so views read them only between runs.
    std::vector<const GenericMemory*> memories;
    std::vector<const OLMC*> cells;
};

void collect(const Circuit& circuit, Signals& signals)
{
    signals.ports.insert(signals.ports.end(), circuit.get_ports().begin(), circuit.get_ports().end());
    signals.nets.insert(signals.nets.end(), circuit.get_nets().begin(), circuit.get_nets().end());
    for (const Component* instance : circuit.get_components()) {
        if (const auto* sub = dynamic_cast<const Circuit*>(instance)) {
            collect(*sub, signals);
            continue;
        }
        signals.ports.insert(signals.ports.end(), instance->get_ports().begin(), instance->get_ports().end());
        const auto* memory = dynamic_cast<const GenericMemory*>(instance);
        if (memory && !dynamic_cast<const MC27C64*>(instance))
            signals.memories.push_back(memory);
        if (const auto* device = dynamic_cast<const ATF22V10C*>(instance)) {
            signals.cells.insert(signals.cells.end(), device->combinatorial_olmcs().begin(),
                                 device->combinatorial_olmcs().end());
            signals.cells.insert(signals.cells.end(), device->registered_olmcs().begin(),
                                 device->registered_olmcs().end());
        }
    }
}

// What a live view reads of one history; returns a number that depends on
// every read, so that none is optimised away.
std::size_t read(const ValueHistory& history, int time)
{
    std::size_t seen = 0;
    if (const std::size_t n = history.size()) {
        seen += history.value_of_entry(n - 1).width();
        seen += static_cast<std::size_t>(history.time_of_entry(n - 1) & 1);
    }
    // The trace views ask whether a signal changed within a pixel's time.
    seen += history.stable_between(time - 1000, time) ? 1 : 0;
    return seen + history.value_at(time).width();
}

// Each net as each of its ports sees it, and as a whole.
std::size_t read_net(const Net& net, int time)
{
    std::size_t seen = read(net, time) + net.get_value_seen_by(time, nullptr).width();
    for (const Port* port : net.get_ports())
        seen += net.get_value_seen_by(time, port).width();
    return seen;
}

// A memory viewer's page: every 61st cell, and the 6502's stack page whole.
std::size_t read_memory(const GenericMemory& memory, int time)
{
    std::size_t seen = 0;
    for (int address = 0; address < memory.cell_count(); address += 61)
        seen += memory.read_cell(address, time).width();
    for (int address = 0x100; address < 0x200 && address < memory.cell_count(); ++address)
        seen += memory.read_cell(address, time).width();
    return seen;
}

// The device window shows each cell's signal without recording it.
std::size_t read_cell(const OLMC& cell, int time)
{
    return read(cell, time) + cell.peek_signal_value(time).width();
}

// A logic device with registered and combinational cells, clocked all run
// long: its own program, a four-bit counter, counts at 10 MHz. Written into
// `folder`; gives the circuit's and the sequence's paths.
std::pair<std::string, std::string> write_clocked_device(const std::filesystem::path& folder)
{
    const std::filesystem::path circuit = folder / "clocked_device.ctc";
    const std::filesystem::path sequence = folder / "clocked_device.tv";
    std::ofstream(circuit) << "Pin Input clear\n"
                              "Pin Output q0 q3\n"
                              "Unit Oscillator clock(frequency=10000000)\n"
                              "Unit ATF22V10C counter\n"
                              "Unit Low low\n"
                              "Net nclk clock.out counter.Clock\n"
                              "Net nclear clear counter.Clear\n"
                              "Net nlow low.out counter.Set counter.D0 counter.D1 counter.D2 counter.D3 counter._OE\n"
                              "Net nq0 counter.Q0 q0\n"
                              "Net nq3 counter.Q3 q3\n";
    std::ofstream(sequence) << "time clear ==(dT)=> q0 q3\n"
                               "0 H 50 x x\n"
                               "100 L 10 x x\n";
    return {circuit.string(), sequence.string()};
}

// The simulated time as the GUI's status line polls it.
int poll_time()
{
    const EventSimulator* simulator = EventSimulator::instance();
    return simulator ? simulator->current_time() : 0;
}

bool run_design(const Design& design, int rounds)
{
    const std::string& circuit_file = design.circuit_file;
    const std::string& test_file = design.test_file;
    // The document's circuit and sequence, as the GUI holds them.
    const CircuitSpec spec(circuit_file);
    Circuit circuit(spec.get_name(), nullptr);
    circuit.build_from_spec(&spec);
    TestSequence sequence(test_file);
    const int end_time = sequence.end_time() + design.extra_time;

    for (int round = 0; round < rounds; ++round) {
        // Every other round the verifier reads the files and owns what it
        // builds, as the console's does; the worker then destroys the
        // circuit with it.
        auto verifier = round % 2 ? std::make_unique<CountingVerifier>(circuit_file, test_file, end_time)
                                  : std::make_unique<CountingVerifier>(&circuit, &sequence, true, end_time);
        Signals signals;
        collect(*verifier->circuit(), signals);
        std::atomic<bool> reading{false};
        std::atomic<bool> simulated{false};
        std::atomic<bool> read_done{false};
        std::atomic<bool> released{false};
        std::atomic<int> mismatches{-1};
        std::thread worker([&, owned = verifier.release()] {
            // A short run would be over before the first read.
            while (!reading.load())
                std::this_thread::yield();
            try {
                owned->run();
                mismatches.store(owned->mismatch_count());
            } catch (const Error& error) {
                std::fprintf(stderr, "%s\n", error.message.c_str());
            }
            simulated.store(true);
            // A circuit that the verifier owns goes with it: only once this
            // thread's reads of it are over, as a window would close first.
            while (!read_done.load())
                std::this_thread::yield();
            delete owned;
            released.store(true);
        });
        std::size_t seen = 0;
        long reads = 0;
        reading.store(true);
        while (!simulated.load()) {
            const int time = poll_time();
            for (const Port* port : signals.ports)
                seen += read(*port, time) + port->get_value(time).width();
            for (const Net* net : signals.nets)
                seen += read_net(*net, time);
            for (const GenericMemory* memory : signals.memories)
                seen += read_memory(*memory, time);
            for (const OLMC* cell : signals.cells)
                seen += read_cell(*cell, time);
            ++reads;
        }
        read_done.store(true);
        // The worker destroys the verifier while the time is still polled.
        while (!released.load())
            seen += static_cast<std::size_t>(poll_time() & 1);
        worker.join();
        std::printf("%s round %d: %ld passes over %zu ports, %zu nets, %zu memories and %zu device cells, ended at "
                    "t=%d (%zu)\n",
                    test_file.c_str(), round + 1, reads, signals.ports.size(), signals.nets.size(),
                    signals.memories.size(), signals.cells.size(), poll_time(), seen);
        if (mismatches.load() != 0) {
            std::fprintf(stderr, "%s: the run failed or found mismatches\n", test_file.c_str());
            return false;
        }
        // Between runs: clear what the run recorded, as the GUI's reset does.
        circuit.reset();
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 4;
    // The device's cells trace every feedback read, from both threads; the
    // lines go nowhere, so that this stage's report stays readable.
    std::FILE* traces = std::fopen("/dev/null", "w");
    TLog::set_output(traces);
    const std::string examples = TAVRION_EXAMPLES_DIR "/";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tavrion-thread-stress-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto [device_circuit, device_sequence] = write_clocked_device(folder);
    const Design designs[] = {
        {examples + "computer6502/computer6502.ctc", examples + "computer6502/computer6502.tv", 200000},
        {examples + "adder4.ctc", examples + "adder4.tv", 0},
        {device_circuit, device_sequence, 500000},
    };
    bool passed = true;
    try {
        for (const Design& design : designs)
            passed = run_design(design, rounds) && passed;
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", error.message.c_str());
        passed = false;
    }
    EventSimulator::delete_instance();
    std::filesystem::remove_all(folder);
    TLog::set_output(nullptr);
    if (traces)
        std::fclose(traces);
    return passed ? 0 : 1;
}

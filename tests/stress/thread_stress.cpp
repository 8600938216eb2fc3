// Runs example designs the way the desktop program does, under
// ThreadSanitizer: this thread builds each run's verifier, a worker thread
// runs it to completion and destroys it, and meanwhile this thread reads the
// latest value of every port and net, their values at the simulated time, and
// polls that time, as the live views do every 50 ms (here without pause).
// Between runs this thread clears the histories of the circuit it keeps. Any
// race is TSan's report; a failed run or a mismatch is this program's.
//
//   thread_stress [rounds]
#include "Circuit/Circuit.h"
#include "Circuit/CircuitSpec.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "Kernel/EventSimulator.h"
#include "TestSequence/TestSequence.h"
#include "Value.h"
#include "Verification/CircuitVerifier.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Shows each mismatch; the verifier counts them.
class CountingVerifier : public CircuitVerifier {
public:
    using CircuitVerifier::CircuitVerifier;

protected:
    void report_mismatch(int time, const std::string& name, const Value& expected, const Value& actual) override
    {
        std::fprintf(stderr, "mismatch at %d on %s: expected %s, got %s\n", time, name.c_str(),
                     expected.to_string().c_str(), actual.to_string().c_str());
    }
};

struct Design {
    const char* circuit_file;
    const char* test_file;
    // How far past the sequence's end the run goes, so that it lasts long
    // enough to be read while it records.
    int extra_time;
};

struct Signals {
    std::vector<const Port*> ports;
    std::vector<const Net*> nets;
};

void collect(const Circuit& circuit, Signals& signals)
{
    signals.ports.insert(signals.ports.end(), circuit.get_ports().begin(), circuit.get_ports().end());
    signals.nets.insert(signals.nets.end(), circuit.get_nets().begin(), circuit.get_nets().end());
    for (const Component* instance : circuit.get_components()) {
        if (const auto* sub = dynamic_cast<const Circuit*>(instance))
            collect(*sub, signals);
        else
            signals.ports.insert(signals.ports.end(), instance->get_ports().begin(), instance->get_ports().end());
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
    return seen + history.value_at(time).width();
}

// The simulated time as the GUI's status line polls it.
int poll_time()
{
    const EventSimulator* simulator = EventSimulator::instance();
    return simulator ? simulator->current_time() : 0;
}

bool run_design(const Design& design, int rounds)
{
    const std::string folder = TAVRION_EXAMPLES_DIR;
    const std::string circuit_file = folder + "/" + design.circuit_file;
    const std::string test_file = folder + "/" + design.test_file;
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
                seen += read(*net, time);
            ++reads;
        }
        read_done.store(true);
        // The worker destroys the verifier while the time is still polled.
        while (!released.load())
            seen += static_cast<std::size_t>(poll_time() & 1);
        worker.join();
        std::printf("%s round %d: %ld passes over %zu ports and %zu nets, ended at t=%d (%zu)\n", design.test_file,
                    round + 1, reads, signals.ports.size(), signals.nets.size(), poll_time(), seen);
        if (mismatches.load() != 0) {
            std::fprintf(stderr, "%s: the run failed or found mismatches\n", design.test_file);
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
    const Design designs[] = {
        {"computer6502/computer6502.ctc", "computer6502/computer6502.tv", 200000},
        {"adder4.ctc", "adder4.tv", 0},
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
    return passed ? 0 : 1;
}

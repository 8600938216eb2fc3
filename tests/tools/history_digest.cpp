// history_digest CIRCUIT.ctc SEQUENCE.tv [--list]
//
// Runs the circuit through the test sequence as the console verifier's -v
// does, then prints as its last line
//   digest <16 hex digits> entries <n> mismatches <m>
// over every entry of every port's and net's history, through every
// sub-circuit, in path order, each as its path, time and value text: what a
// reader of the histories sees, whatever form the kernel stored it in. Two
// builds of the library that must behave alike give the same line (the
// differential tests compare the normal build with the plain kernel's).
// With --list it prints those entries, one "path time value" a line,
// instead of the digest, to find the first that differs; --in-turn runs
// with at-once net updates off, to tell whether a difference comes from
// that route.
//
// A circuit or sequence that fails to load or run prints "error <message>"
// first (the histories up to the failure still count) and exits with 1.

#include "Circuit/Circuit.h"
#include "Error.h"
#include "Kernel/EventSimulator.h"
#include "Kernel/ValueHistory.h"
#include "Support/CircuitHistories.h"
#include "TLog.h"
#include "Value.h"
#include "Verification/CircuitVerifier.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Counts mismatches without reporting them: only their number goes into the
// line.
class QuietVerifier : public CircuitVerifier {
public:
    using CircuitVerifier::CircuitVerifier;

protected:
    void report_mismatch(int, const TestVectorField&, const Value&, const Value&) override {}
};

// 64-bit FNV-1a over the listed lines.
class Digest {
public:
    void add(const std::string& line)
    {
        for (const char c : line) {
            _hash ^= static_cast<unsigned char>(c);
            _hash *= 0x100000001b3ull;
        }
    }
    std::uint64_t value() const { return _hash; }

private:
    std::uint64_t _hash = 0xcbf29ce484222325ull;
};

int usage()
{
    std::fprintf(stderr, "usage: history_digest CIRCUIT.ctc SEQUENCE.tv [--list] [--in-turn]\n");
    return 2;
}

}

int main(int argc, char* argv[])
{
    std::vector<std::string> files;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0)
            list = true;
        else if (std::strcmp(argv[i], "--in-turn") == 0)
            EventSimulator::set_at_once_net_updates(false);
        else
            files.emplace_back(argv[i]);
    }
    if (files.size() != 2)
        return usage();
    // Parts that trace would bury the line.
    TLog::disable();

    std::string error;
    int mismatches = 0;
    std::vector<std::pair<std::string, const ValueHistory*>> histories;
    std::unique_ptr<QuietVerifier> verifier;
    try {
        verifier = std::make_unique<QuietVerifier>(files[0], files[1], 0);
        verifier->run();
    } catch (const Error& failure) {
        error = failure.message;
    }
    if (verifier) {
        mismatches = verifier->mismatch_count();
        for_each_history(*verifier->circuit(), [&histories](const std::string& path, const ValueHistory& history) {
            histories.emplace_back(path, &history);
        });
    }
    // By path, so that the line does not depend on the order of the lists.
    std::stable_sort(histories.begin(), histories.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    if (!error.empty()) {
        std::replace(error.begin(), error.end(), '\n', ' ');
        std::printf("error %s\n", error.c_str());
    }
    Digest digest;
    std::uint64_t entries = 0;
    for (const auto& [path, history] : histories) {
        for (std::size_t i = 0; i < history->size(); ++i) {
            const std::string line = path + " " + std::to_string(history->time_of_entry(i)) + " "
                + history->value_of_entry(i).to_string();
            if (list)
                std::printf("%s\n", line.c_str());
            digest.add(line);
            digest.add("\n");
            ++entries;
        }
    }
    if (!list)
        std::printf("digest %016" PRIx64 " entries %" PRIu64 " mismatches %d\n", digest.value(), entries, mismatches);
    return error.empty() ? 0 : 1;
}

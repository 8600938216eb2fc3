#include "Circuit/Circuit.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "Kernel/EventSimulator.h"
#include "Support/CircuitHistories.h"
#include "TLog.h"
#include "Verification/CircuitVerifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// A net that takes its driver's change at once must end with the same
// histories as when it takes it as an action of its own: every circuit of the
// tests and the examples that has a test sequence beside it (X.ctc with X.tv)
// is run both ways, and every entry of every port and net, through every
// sub-circuit, is compared.

namespace {

namespace fs = std::filesystem;

struct Design {
    std::string name;
    fs::path circuit;
    fs::path sequence;
};

std::vector<Design> designs()
{
    std::vector<Design> found;
    for (const fs::path& root : {fs::path(TAVRION_TEST_DATA_DIR), fs::path(TAVRION_EXAMPLES_DIR)}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
            const fs::path& sequence = entry.path();
            fs::path circuit = sequence;
            circuit.replace_extension(".ctc");
            if (sequence.extension() != ".tv" || !fs::exists(circuit))
                continue;
            std::string name = (root.filename() / fs::relative(circuit, root).replace_extension()).string();
            const auto not_in_a_name = [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); };
            std::replace_if(name.begin(), name.end(), not_in_a_name, '_');
            found.push_back({name, circuit, sequence});
        }
    }
    std::sort(found.begin(), found.end(), [](const Design& a, const Design& b) { return a.name < b.name; });
    return found;
}

// gtest shows a design by its circuit.
void PrintTo(const Design& design, std::ostream* out)
{
    *out << design.circuit.string();
}

struct History {
    std::string name;
    std::vector<std::pair<int, std::string>> entries;
};

// What one run left: every history in the order the circuit lists them, or
// the error that stopped the build or the run.
struct Outcome {
    std::vector<History> histories;
    std::string error;
};

void add(const std::string& name, const ValueHistory& history, Outcome& outcome)
{
    History& added = outcome.histories.emplace_back();
    added.name = name;
    for (std::size_t i = 0; i < history.size(); ++i)
        added.entries.emplace_back(history.time_of_entry(i), history.value_of_entry(i).to_string());
}

// Checks nothing: the histories are what is compared.
class HistoryRun : public CircuitVerifier {
public:
    using CircuitVerifier::CircuitVerifier;

protected:
    void report_mismatch(int, const TestVectorField&, const Value&, const Value&) override {}
};

Outcome run(const Design& design, bool at_once)
{
    // Parts that trace would fill the test's output twice.
    const bool tracing = TLog::is_enabled();
    TLog::disable();
    EventSimulator::set_at_once_net_updates(at_once);
    Outcome outcome;
    try {
        HistoryRun verifier(design.circuit.string(), design.sequence.string(), 0);
        verifier.simulate();
        for_each_history(*verifier.circuit(), [&outcome](const std::string& name, const ValueHistory& history) {
            add(name, history, outcome);
        });
    } catch (const Error& error) {
        outcome.error = error.message;
    }
    EventSimulator::set_at_once_net_updates(true);
    if (tracing)
        TLog::enable();
    return outcome;
}

class AtOnceNetUpdatesDesignTest : public ::testing::TestWithParam<Design> {};

}

TEST(AtOnceNetUpdatesTest, FindsTheDesignsOfTheTestsAndTheExamples)
{
    const std::vector<Design> found = designs();
    const auto has = [&found](const std::string& name) {
        return std::any_of(found.begin(), found.end(), [&name](const Design& d) { return d.name == name; });
    };
    EXPECT_TRUE(has("examples_computer6502_computer6502"));
    EXPECT_TRUE(has("tests_cli_circuits_inv"));
    EXPECT_TRUE(EventSimulator::at_once_net_updates()) << "on by default";
}

TEST_P(AtOnceNetUpdatesDesignTest, GiveTheSameHistoriesAsSameTimeActions)
{
    const Design& design = GetParam();
    const Outcome at_once = run(design, true);
    const Outcome in_turn = run(design, false);
    ASSERT_EQ(at_once.error, in_turn.error);
    if (!at_once.error.empty())
        GTEST_SKIP() << "does not build or run: " << at_once.error;
    ASSERT_EQ(at_once.histories.size(), in_turn.histories.size());
    std::size_t entries = 0;
    // The first few that differ show the fault; the count tells its reach.
    int differing = 0;
    for (std::size_t h = 0; h < at_once.histories.size(); ++h) {
        const History& a = at_once.histories[h];
        const History& b = in_turn.histories[h];
        ASSERT_EQ(a.name, b.name);
        entries += a.entries.size();
        const auto differ = std::mismatch(a.entries.begin(), a.entries.end(), b.entries.begin(), b.entries.end());
        if (differ.first == a.entries.end() && differ.second == b.entries.end())
            continue;
        if (++differing > 10)
            continue;
        const auto describe = [](const auto& at, const auto& end) {
            return at == end ? std::string("nothing") : at->second + " at t=" + std::to_string(at->first);
        };
        ADD_FAILURE() << a.name << ", entry " << (differ.first - a.entries.begin()) << ": at once "
                      << describe(differ.first, a.entries.end()) << ", in turn "
                      << describe(differ.second, b.entries.end());
    }
    EXPECT_EQ(differing, 0) << "histories that differ";
    EXPECT_GT(entries, 0u) << "the run recorded something";
}

INSTANTIATE_TEST_SUITE_P(Designs, AtOnceNetUpdatesDesignTest, ::testing::ValuesIn(designs()),
                         [](const ::testing::TestParamInfo<Design>& info) { return info.param.name; });

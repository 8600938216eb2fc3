#include "VerifierOptions.h"

#include "Circuit/Circuit.h"
#include "Error.h"
#include "StdOutSimLog.h"
#include "Verification/CliCircuitVerifier.h"

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// Runs one piece of work; whatever it throws is printed on standard output
// and gives the exit code 1, so no failure can pass as success or end the
// program uncontrolled.
template <typename Work>
int guarded(Work&& work)
{
    try {
        return work();
    } catch (const Error& error) {
        std::printf("%s\n", error.message.c_str());
    } catch (const std::exception& error) {
        std::printf("%s\n", error.what());
    } catch (...) {
        std::printf("Unknown exception thrown.\n");
    }
    return 1;
}

// Builds the verifier of the two files with the log sink in place.
std::unique_ptr<CliCircuitVerifier> make_verifier(const VerifierOptions& options, StdOutSimLog& log)
{
    auto verifier = std::make_unique<CliCircuitVerifier>(options.circuit_file_path, options.test_file_path, 0);
    // Lines logged while the circuit was built had no sink and are gone;
    // lines of the run, its start included, reach the terminal.
    verifier->circuit()->set_log_sink(&log);
    if (options.warn_unconnected)
        verifier->warn_unconnected_inputs();
    return verifier;
}

} // namespace

int VerifierOptions::run_verification() const
{
    StdOutSimLog log;
    return guarded([&] {
        const auto verifier = make_verifier(*this, log);
        int result = 0;
        if (verifier->run()) {
            std::printf("All tests passed.\n");
        } else {
            result = verifier->mismatch_count();
            std::printf("%d test%s failed.\n", result, result > 1 ? "s" : "");
        }
        if (!print_suppressed || force_print)
            verifier->print_results(print_time_step, pins_to_print, nets_to_print, hex);
        return result;
    });
}

int VerifierOptions::run_and_print() const
{
    StdOutSimLog log;
    return guarded([&] {
        const auto verifier = make_verifier(*this, log);
        verifier->simulate();
        verifier->print_results(print_time_step, pins_to_print, nets_to_print, hex);
        return 0;
    });
}

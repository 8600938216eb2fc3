#include "VerifierOptions.h"

#include "Circuit/Circuit.h"
#include "Error.h"
#include "StdOutSimLog.h"
#include "Verification/CliCircuitVerifier.h"

#include <cstdio>
#include <exception>
#include <malloc.h>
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
    // lines of the run, its start included, reach the terminal. What the
    // files say that nothing reads was kept for now.
    verifier->circuit()->set_log_sink(&log);
    verifier->circuit()->log_file_warnings();
    if (options.warn_unconnected)
        verifier->warn_unconnected_inputs();
    // Building freed the parsed file and the name index, pages the allocator
    // would keep in the middle of the heap for the whole run, whose histories
    // come mostly from slabs of their own: 6 MB of a 64,000-gate design's
    // 150 MB peak. Given back now, they count no more.
    malloc_trim(0);
    return verifier;
}

// A program that ends right after the table need not give a large design's
// objects back one by one (0.2 s and more at 64,000 gates): the system takes
// the memory back at once. The pointer keeps the verifier reachable, so that
// leak checkers do not count it; volatile, so that the compiler keeps a
// store nothing reads.
void let_go(std::unique_ptr<CliCircuitVerifier> verifier, bool keep_until_exit)
{
    if (!keep_until_exit)
        return;
    [[maybe_unused]] static CliCircuitVerifier* volatile kept = nullptr;
    kept = verifier.release();
}

} // namespace

int VerifierOptions::run_verification() const
{
    StdOutSimLog log;
    return guarded([&] {
        auto verifier = make_verifier(*this, log);
        int result = 0;
        if (verifier->run()) {
            std::printf("All tests passed.\n");
        } else {
            result = verifier->mismatch_count();
            std::printf("%d test%s failed.\n", result, result > 1 ? "s" : "");
        }
        if (!print_suppressed || force_print)
            verifier->print_results(print_time_step, pins_to_print, nets_to_print, hex);
        let_go(std::move(verifier), keep_design_until_exit);
        return result;
    });
}

int VerifierOptions::run_and_print() const
{
    StdOutSimLog log;
    return guarded([&] {
        auto verifier = make_verifier(*this, log);
        verifier->simulate();
        verifier->print_results(print_time_step, pins_to_print, nets_to_print, hex);
        let_go(std::move(verifier), keep_design_until_exit);
        return 0;
    });
}

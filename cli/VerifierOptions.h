#pragma once

#include <string>

// What the command line asks of one run of the console verifier.
struct VerifierOptions {
    std::string circuit_file_path;
    std::string test_file_path;
    std::string pins_to_print;
    std::string nets_to_print;
    int print_time_step = 0;
    bool verify = false;
    bool print_suppressed = false;
    bool force_print = false;
    bool warn_unconnected = true;
    bool hex = false;
    // Whether the process ends with this run, so that the design need not be
    // freed (a program run again in the same process frees each).
    bool keep_design_until_exit = false;

    // Verifies the outputs (-v): the exit code is the number of mismatches,
    // or 1 when anything fails.
    int run_verification() const;
    // Simulates and prints the value table: exit code 0, or 1 when anything fails.
    int run_and_print() const;
};

#pragma once

#include "Verification/CircuitVerifier.h"

// The console's verifier: built from the two files named on the command
// line, it prints one line per mismatch on standard output.
class CliCircuitVerifier : public CircuitVerifier {
public:
    CliCircuitVerifier(const std::string& circuit_file_path, const std::string& test_file_path,
                       int end_time) // between runs
        : CircuitVerifier(circuit_file_path, test_file_path, end_time)
    {
    }
    ~CliCircuitVerifier() override = default; // between runs

protected:
    void report_mismatch(int time, const TestVectorField& output, const Value& expected,
                         const Value& actual) override; // simulation thread
};

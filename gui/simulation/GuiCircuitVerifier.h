#pragma once

#include "Verification/CircuitVerifier.h"

class Circuit;
class TestSequence;
class VerificationIssueList;

// The desktop program's verifier: runs the document's own circuit through its
// test sequence. With an issue list it compares the outputs and hands every
// mismatch to the list (from the simulation worker; the list takes it over to
// the GUI thread); without one it only simulates. It owns nothing it is given.
// Building it binds the sequence to the circuit, resets the simulator and
// schedules the inputs, and throws the library's Error when that fails.
class GuiCircuitVerifier : public CircuitVerifier {
public:
    GuiCircuitVerifier(Circuit* circuit, TestSequence* sequence, VerificationIssueList* issues,
                       int end_time); // between runs

protected:
    void report_mismatch(int time, const TestVectorField& output, const Value& expected,
                         const Value& actual) override; // simulation thread

private:
    VerificationIssueList* _issues;
};

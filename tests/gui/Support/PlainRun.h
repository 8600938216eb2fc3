#pragma once

#include "Value.h"
#include "Verification/CircuitVerifier.h"

#include <string>

// A run of a circuit through a test sequence that compares nothing, made on
// the calling thread: what the simulation control's worker does, for tests
// that need simulated values.
class PlainRun : public CircuitVerifier {
public:
    PlainRun(Circuit* circuit, TestSequence* sequence, int end_time) : CircuitVerifier(circuit, sequence, false, end_time)
    {
    }

private:
    void report_mismatch(int, const TestVectorField&, const Value&, const Value&) override {}
};

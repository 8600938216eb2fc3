/*
 * Reports a mismatch found while outputs are compared: the column's name is passed through
 * excerpt_for_message, and returning lets the comparison go on to the next column.
 */
#include "Verification/CliCircuitVerifier.h"

#include "Support/TextUtils.h"
#include "TestSequence/TestVectorField.h"
#include "Value.h"

#include <cstdio>

void CliCircuitVerifier::report_mismatch(int time, const TestVectorField& output, const Value& expected,
                                         const Value& actual)
{
    std::printf("Value mismatch at t=%d for '%s': expected %s, got %s\n", time,
                excerpt_for_message(output.text).c_str(), expected.c_str(), actual.c_str());
}

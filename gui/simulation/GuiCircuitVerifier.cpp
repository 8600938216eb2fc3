/*
 * Passes the base verifier's mismatches on to an issue list; whether a list was given decides both
 * the flag handed to the base and whether anything is reported.
 */
#include "simulation/GuiCircuitVerifier.h"

#include "document/VerificationIssueList.h"

GuiCircuitVerifier::GuiCircuitVerifier(Circuit* circuit, TestSequence* sequence, VerificationIssueList* issues,
                                       int end_time)
    : CircuitVerifier(circuit, sequence, issues != nullptr, end_time), _issues(issues)
{
}

void GuiCircuitVerifier::report_mismatch(int time, const TestVectorField& output, const Value& expected,
                                         const Value& actual)
{
    if (_issues)
        _issues->add_issue(time, output, expected, actual);
}

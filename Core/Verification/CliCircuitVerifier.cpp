#include "Verification/CliCircuitVerifier.h"

#include "Support/TextUtils.h"
#include "Value.h"

#include <cstdio>

void CliCircuitVerifier::report_mismatch(int time, const std::string& name, const Value& expected,
                                         const Value& actual)
{
    std::printf("Value mismatch at t=%d for '%s': expected %s, got %s\n", time, excerpt_for_message(name).c_str(),
                expected.c_str(), actual.c_str());
}

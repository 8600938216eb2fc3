#pragma once

#include "ParaMap.h"

#include <string>

// The parameter set shared by the parts whose only parameter is their delay
// (gates, gate chips, the delay line, the one-bit buffer, the flip-flop).
class DelayParameter {
public:
    DelayParameter() = delete;

    static constexpr const char* help_text = "<b>delay</b> The gate delay in ns.";

    // {"delay": the number in decimal}.
    static ParaMap defaults(int delay);
};

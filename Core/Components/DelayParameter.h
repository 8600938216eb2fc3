#pragma once

#include "ParaMap.h"

#include <string>

class Component;

// The parameter "delay" of every part that has one: the one reader and the
// one refusal, and the parameter set of the parts whose only parameter it is
// (gates, gate chips, the delay line, the one-bit buffer, the flip-flop).
class DelayParameter {
public:
    DelayParameter() = delete;

    static constexpr const char* key = "delay";
    static constexpr const char* help_text = "<b>delay</b> The gate delay in ns.";

    // {"delay": the number in decimal}.
    static ParaMap defaults(int delay);

    // The part's "delay" into `out`, unchanged when the key is absent. A time
    // below 0 (a text without digits reads as -1) or beyond 32 bits is
    // refused as read_time_parameter refuses it, and `out` is unchanged then.
    static void read(const Component& part, int& out);
    // A delay given in code, refused with the message of a typed one.
    static void check(const Component& part, int delay);
};

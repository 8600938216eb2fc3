#pragma once

#include <cstdint>
#include <string>

class Value;

// The texts the signal analyzer writes beside and inside its waveforms.

// The reciprocal of the distance between the two markers, in the largest
// unit that keeps it above 1: "2.000 MHz" for 500 ns. Empty for a distance
// of 0, which has no frequency.
std::string frequency_text(std::int64_t distance_ns);

// A bus value in a band: one hexadecimal digit per four bits, as many as the
// width needs, zero-padded ("2A" for HLHLHL, "0A" for 8 bits of LLLLHLHL),
// the whole value however wide. An undefined value goes in groups of four
// levels from its most significant end: a group of L and H is its digit, a
// shorter last group stays as its letters, and any other group is the
// letter of its worst level ("UHL" for uuHLHL).
std::string bus_value_text(const Value& value);

// A trace's name as its label shows it: the scope up to and including the
// last "." (or else the last "::"), in plain type, and the last part, drawn
// overlined without its leading "_" when it names an active-low signal
// ("_rst", or "#_rst" for a net at the top of the hierarchy).
struct SignalNameParts {
    std::string scope;
    std::string last;
    bool overlined = false;
    bool operator==(const SignalNameParts&) const = default;
};
SignalNameParts split_signal_name(const std::string& name);

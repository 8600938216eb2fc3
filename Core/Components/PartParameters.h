#pragma once

#include <map>
#include <string>
#include <vector>

class Component;

// Readers of part parameters that users type. A number that does not suit
// the part would otherwise end in a standard exception deep inside port
// creation, wrap silently or leave a waveform at a meaningless time, so each
// one is refused up front with an Error that names the part.

// The bit width written in `text` (any form parse_number reads); a Value
// holds 1 to 255 bits. Throws Error "%s '%s': '%s' = '%s' is not a bit width
// from 1 to 255." (type name, instance name, parameter name, text).
int parse_part_width(const std::string& type, const std::string& instance,
                     const std::string& parameter, const std::string& text);

// The same check on a number given in code.
int checked_part_width(const std::string& type, const std::string& instance,
                       const std::string& parameter, long long width);

// ParaMap::get_int of the part's parameter (absent: `out` unchanged), with a
// number beyond 32 bits refused: Error "%s '%s': '%s' = '%s' is not a number
// that fits in 32 bits.".
void read_int_parameter(const Component& part, const std::string& parameter, int& out);

// The same for a time in ns, which must also be 0 or more (a text without
// digits reads as -1): Error "%s '%s': '%s' = '%s' is not a time of 0 ns or
// more.". `out` is unchanged when the value is refused.
void read_time_parameter(const Component& part, const std::string& parameter, int& out);

// Throws the Error of read_time_parameter for the parameter's text.
[[noreturn]] void refuse_time_parameter(const Component& part, const std::string& parameter,
                                        const std::string& text);

// For each key of `parameters` that the part does not read
// (known_parameter_keys), in key order, the warning "<type> '<name>' has no
// parameter '<key>'; its parameters: <the keys it reads>". A stored circuit
// may carry keys a part no longer reads, so these are warned of, not
// refused. An empty key with an empty value (a stray comma) names none.
std::vector<std::string> unknown_parameter_warnings(const Component& part,
                                                    const std::map<std::string, std::string>& parameters);

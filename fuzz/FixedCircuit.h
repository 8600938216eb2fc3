#pragma once

#include <string>

// The small circuit that the .tv targets bind to: a four-bit port through an
// inverting path, a single-bit pin pair and a three-state buffer with its
// enable, so that headers, assignments and component options all find
// something to name. It has no free-running source: the simulated work ends
// with the last input change.
// Writes it into the process's fuzz folder once and returns its path.
const std::string& fixed_circuit_path();

#pragma once

#include <memory>
#include <string>
#include <vector>

class Port;
class TestSequence;

// The signals a run left in one component's ports, as a test sequence: a
// column "instance.port" per port in the given order (inputs for Input
// ports, outputs for the rest), a vector at 0 and one at every whole
// nanosecond from 1 to end_time - 1 where any of the ports changed. The
// same as sampling every nanosecond, found from the recorded changes.
std::unique_ptr<TestSequence> make_node_signal_sequence(const std::string& instance_name,
                                                        const std::vector<Port*>& ports, int end_time);

#include "canvas/NodeSignalSequence.h"

#include "Circuit/Port.h"
#include "TestSequence/TestSequence.h"

#include <set>

namespace {

// The times in [1, end_time - 1] where the port's value differs from the one
// a nanosecond before. Only recorded entries can start a new value, and the
// history keeps one entry per time.
void add_change_times(const ValueHistory& history, int end_time, std::set<int>& times)
{
    const std::size_t count = history.size();
    for (std::size_t i = 0; i < count; ++i) {
        const int t = history.time_of_entry(i);
        if (t < 1 || t > end_time - 1)
            continue;
        const Value before = i == 0 ? Value(history.width()) : history.value_of_entry(i - 1);
        if (!(history.value_of_entry(i) == before))
            times.insert(t);
    }
}

} // namespace

std::unique_ptr<TestSequence> make_node_signal_sequence(const std::string& instance_name,
                                                        const std::vector<Port*>& ports, int end_time)
{
    auto sequence = std::make_unique<TestSequence>();
    auto header = std::make_unique<TestVectorHeader>();
    std::vector<const Port*> inputs;
    std::vector<const Port*> outputs;
    for (const Port* port : ports) {
        const std::string column = instance_name + "." + port->get_name();
        if (port->get_direction() == PortDirection::Input) {
            header->add_input(column, port->get_name());
            inputs.push_back(port);
        } else {
            header->add_output(column, port->get_name(), false);
            outputs.push_back(port);
        }
    }
    sequence->set_header(std::move(header));

    std::set<int> times{0};
    for (const Port* port : ports)
        add_change_times(*port, end_time, times);
    for (const int t : times) {
        auto vector = std::make_unique<TestVector>(t);
        for (const Port* port : inputs)
            vector->add_input(port->value_at(t).to_string());
        for (const Port* port : outputs)
            vector->add_output(port->value_at(t).to_string(), false);
        sequence->append_vector(std::move(vector));
    }
    return sequence;
}

#include "canvas/NodeSignalSequence.h"

#include "Circuit/Port.h"
#include "TestSequence/TestSequence.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The times in [1, end_time - 1] where the port's value differs from the one
// a nanosecond before. Only recorded entries can start a new value, and the
// history keeps one entry per time.
void add_change_times(const ValueHistory& history, int end_time, std::vector<int>& times)
{
    const std::size_t count = history.size();
    Value before(history.width());
    for (std::size_t i = 0; i < count; ++i) {
        const int t = history.time_of_entry(i);
        if (t > end_time - 1)
            break;
        Value value = history.value_of_entry(i);
        if (t >= 1 && !(value == before))
            times.push_back(t);
        before = std::move(value);
    }
}

// Walks one history forward through ascending times, giving the text of the
// value in force at each: the latest entry at or before the time.
class HistoryCursor {
public:
    explicit HistoryCursor(const ValueHistory& history)
        : _history(history), _count(history.size()), _text(Value(history.width()).to_string())
    {
    }

    const std::string& text_at(int t)
    {
        const std::size_t before = _next;
        while (_next < _count && _history.time_of_entry(_next) <= t)
            ++_next;
        if (_next != before)
            _text = _history.value_of_entry(_next - 1).to_string();
        return _text;
    }

private:
    const ValueHistory& _history;
    std::size_t _count;
    std::size_t _next = 0;
    std::string _text;
};

} // namespace

std::unique_ptr<TestSequence> make_node_signal_sequence(const std::string& instance_name,
                                                        const std::vector<Port*>& ports, int end_time)
{
    auto sequence = std::make_unique<TestSequence>();
    auto header = std::make_unique<TestVectorHeader>();
    std::vector<HistoryCursor> inputs;
    std::vector<HistoryCursor> outputs;
    for (const Port* port : ports) {
        const std::string column = instance_name + "." + port->get_name();
        if (port->get_direction() == PortDirection::Input) {
            header->add_input(column);
            inputs.emplace_back(*port);
        } else {
            header->add_output(column, false);
            outputs.emplace_back(*port);
        }
    }
    sequence->set_header(std::move(header));

    std::vector<int> times{0};
    for (const Port* port : ports)
        add_change_times(*port, end_time, times);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    for (const int t : times) {
        auto vector = std::make_unique<TestVector>(t);
        for (HistoryCursor& input : inputs)
            vector->add_input(input.text_at(t));
        for (HistoryCursor& output : outputs)
            vector->add_output(output.text_at(t), false);
        sequence->append_vector(std::move(vector));
    }
    return sequence;
}

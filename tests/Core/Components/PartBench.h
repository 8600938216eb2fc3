#pragma once

#include "Components/Component.h"
#include "Circuit/Net.h"
#include "Circuit/Pin.h"
#include "Kernel/EventSimulator.h"
#include "Support/TextUtils.h"
#include "Value.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A stand-in for a circuit in the part tests: it owns the parts and the nets
// that join them, drives stimuli from output pins of its own, and is the
// simulator's top component, so that a run resets and starts every part.
class PartBench : public Component {
public:
    PartBench() : Component("PartBench", "bench", ParaMap())
    {
        EventSimulator::delete_instance();
        _simulator = EventSimulator::create(this);
    }

    ~PartBench() override { EventSimulator::delete_instance(); }

    template <typename Part, typename... Arguments>
    Part& add(Arguments&&... arguments)
    {
        auto part = std::make_unique<Part>(std::forward<Arguments>(arguments)...);
        Part& added = *part;
        _parts.push_back(std::move(part));
        return added;
    }

    // An output of the bench that the test drives by hand.
    Port* stimulus(const std::string& name, int width = 1)
    {
        return create_port(width, PortDirection::Output, name);
    }

    // A net on the outside of every port given.
    Net& connect(std::initializer_list<Port*> ports)
    {
        _nets.push_back(std::make_unique<Net>(format_string("n%zu", _nets.size()), 0));
        for (Port* port : ports)
            _nets.back()->add_port(port, NetSide::Outside);
        return *_nets.back();
    }

    // Resets and starts every part for a run up to `end_time`; stimuli are
    // driven after this and before `run`.
    void prepare(int end_time) { _simulator->reset(end_time); }
    void run(int end_time) { _simulator->run_until(end_time + 1); }

    void reset() override
    {
        Component::reset();
        for (auto& net : _nets)
            net->clear();
        for (auto& part : _parts)
            part->reset();
    }

    void start(int end_time) override
    {
        for (auto& part : _parts)
            part->start(end_time);
    }

    void evaluate(int) override {}
    std::vector<std::string> parameter_names() const override { return {}; }
    void apply_parameters() override {}

private:
    EventSimulator* _simulator = nullptr;
    std::vector<std::unique_ptr<Net>> _nets;
    std::vector<std::unique_ptr<Component>> _parts;
};

// Records a one-bit level (or a level text) on a port at a time.
inline void drive(Port* port, const char* levels, int time)
{
    port->set_value(Value(levels, 0), time);
}

// The entries of a history as "time:levels" joined by blanks, for comparing
// whole waveforms at once.
inline std::string entries(const ValueHistory& history)
{
    std::string text;
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += std::to_string(history.time_of_entry(i)) + ":" + history.value_of_entry(i).to_string();
    }
    return text;
}

// The ports of a part in order, each marked with its direction ("<" input,
// ">" output, "<>" inout) and followed by a blank: "a< b< out> ".
inline std::string port_names(const Component& part)
{
    static const char* const marks[] = {"<", ">", "<>"};
    std::string names;
    for (const Port* port : part.get_ports())
        names += port->get_name() + marks[static_cast<int>(port->get_direction())] + " ";
    return names;
}

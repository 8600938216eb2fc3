#pragma once

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Components/SingleDelayComponent.h"
#include "Kernel/EventSimulator.h"
#include "Logic.h"
#include "SimLog.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Small parts that exercise the kernel before the component library exists.

// Drives its output with a fixed waveform, posted in `start` like a real source.
class WaveSource : public Component {
public:
    WaveSource(const std::string& name, int width, std::vector<std::pair<int, Value>> wave)
        : Component("WaveSource", name, nullptr)
        , out(create_port(width, PortDirection::Output, "out"))
        , _wave(std::move(wave))
    {
    }

    void start(int) override
    {
        for (const auto& [time, value] : _wave)
            out->set_value(value, time);
    }
    void evaluate(int) override {}
    std::vector<std::string> parameter_names() const override { return {}; }
    void apply_parameters() override {}

    Port* out;

private:
    std::vector<std::pair<int, Value>> _wave;
};

// out = f(in) after the delay; f is the identity for a buffer, NOT for an inverter.
class Gate : public SingleDelayComponent {
public:
    Gate(const std::string& name, int delay, bool invert, int width = 1)
        : SingleDelayComponent(invert ? "Inverter" : "Buffer", name, delay)
        , in(create_port(width, PortDirection::Input, "in"))
        , out(create_port(width, PortDirection::Output, "out"))
        , _invert(invert)
    {
    }

    void evaluate(int time) override
    {
        ++evaluations;
        const Value value = in->get_value(time - delay());
        out->set_value(_invert ? Logic::bitwise_not(value) : value, time);
    }

    Port* in;
    Port* out;
    int evaluations = 0;

private:
    bool _invert;
};

// Keeps every line it is given.
class LineLog : public SimLog {
public:
    void log(LogLevel level, const char* format, va_list args) override
    {
        lines.push_back(format_message_v(format, args));
        levels.push_back(level);
    }
    void clear() override { lines.clear(); }

    std::vector<std::string> lines;
    std::vector<LogLevel> levels;
};

// A stand-in for the circuit that holds parts and nets: it resets them, starts
// the parts, names them in log lines and hands out its log sink.
class Holder : public Component {
public:
    explicit Holder(const std::string& name, SimLog* sink = nullptr)
        : Component("Holder", name, nullptr)
        , _sink(sink)
    {
    }

    void hold(Component* part)
    {
        parts.push_back(part);
        part->set_parent(this);
    }
    void reset() override
    {
        // Parts before nets, as Circuit::reset: an input that shares its
        // net's record then leaves it without a copy.
        Component::reset();
        for (Component* part : parts)
            part->reset();
        for (Net* net : nets)
            net->ValueHistory::clear();
    }
    void start(int end_time) override
    {
        for (Component* part : parts)
            part->start(end_time);
    }
    void evaluate(int) override {}
    std::vector<std::string> parameter_names() const override { return {}; }
    void apply_parameters() override {}
    SimLog* log_sink() const override { return _sink; }

    std::vector<Component*> parts;
    std::vector<Net*> nets;

private:
    SimLog* _sink;
};

// Creates the process-wide simulator for a test and deletes it afterwards.
class SimulatorScope {
public:
    explicit SimulatorScope(Component* top = nullptr) : simulator(EventSimulator::create(top)) {}
    ~SimulatorScope() { EventSimulator::delete_instance(); }
    SimulatorScope(const SimulatorScope&) = delete;
    SimulatorScope& operator=(const SimulatorScope&) = delete;

    EventSimulator* simulator;
};

// Joins an output to inputs through a new net.
inline std::unique_ptr<Net> wire(const std::string& name, Port* driver, std::vector<Port*> readers)
{
    auto net = std::make_unique<Net>(name, 0);
    net->add_port(driver, NetSide::Outside);
    for (Port* reader : readers)
        net->add_port(reader, NetSide::Outside);
    return net;
}

#pragma once

#include "Circuit/Circuit.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Components/ComponentTypeTable.h"
#include "Components/SingleDelayComponent.h"
#include "Kernel/EventSimulator.h"
#include "Logic.h"
#include "SimLog.h"
#include "Support/KernelParts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// Small parts made through the component-type table, as circuits make them,
// before the component library exists: "Buf" (a -> y), "And2" (a, b -> y) and
// "And3" (a, b, c -> y), each with a "delay" parameter (default 5 ns).
class TestGate : public SingleDelayComponent {
public:
    TestGate(const std::string& type, const std::string& name, const ParaMap& parameters, int inputs)
        : SingleDelayComponent(type, name, parameters)
    {
        for (int i = 0; i < inputs; ++i)
            _inputs.push_back(create_port(1, PortDirection::Input, std::string(1, static_cast<char>('a' + i))));
        _output = create_port(1, PortDirection::Output, "y");
        apply_parameters();
    }

    void evaluate(int time) override
    {
        Value result = _inputs.front()->get_value(time - delay());
        for (std::size_t i = 1; i < _inputs.size(); ++i)
            result = Logic::bitwise_and(result, _inputs[i]->get_value(time - delay()));
        _output->set_value(result, time);
    }

    static ParaMap defaults() { return ParaMap("(delay=5)"); }
    static std::string help() { return "<b>delay</b> The gate delay in ns."; }

private:
    std::vector<Port*> _inputs;
    Port* _output;
};

template <int Inputs>
ComponentTypeEntry test_gate_entry()
{
    static const char* const names[] = {"", "Buf", "And2", "And3"};
    return {
        [] { return std::string(names[Inputs]); },
        [](const std::string& name, const ParaMap& parameters) -> Component* {
            return new TestGate(names[Inputs], name, parameters, Inputs);
        },
        &TestGate::defaults,
        &TestGate::help,
    };
}

// Registers the test parts for the life of a fixture.
struct TestPartTypes {
    std::array<ComponentTypeRegistration, 3> registrations{ComponentTypeRegistration(test_gate_entry<1>()),
                                                           ComponentTypeRegistration(test_gate_entry<2>()),
                                                           ComponentTypeRegistration(test_gate_entry<3>())};
};

inline Port* port_of(const Circuit& circuit, const std::string& path)
{
    Port* port = circuit.find_port_by_path(path);
    EXPECT_NE(port, nullptr) << path;
    return port;
}

// Joins the ports named by their dotted paths into a net.
inline Net* connect(Circuit& circuit, const std::string& net_name, const std::vector<std::string>& paths)
{
    std::vector<Port*> ports;
    for (const std::string& path : paths)
        ports.push_back(port_of(circuit, path));
    return circuit.connect_ports(net_name, ports);
}

// A component of a table type added as an instance.
inline Component* add_part(Circuit& circuit, const std::string& type, const std::string& instance_text)
{
    Component* part = circuit.create_component(type, instance_text);
    circuit.add_component(part, true);
    return part;
}

// The declaration "Stage": own ports a (Input) and y (Output) with a buffer
// "g" between them on the inside nets "in" and "out".
inline void declare_stage(Circuit& parent)
{
    Circuit stage("Stage", "Stage", nullptr);
    stage.create_port(1, PortDirection::Input, "a");
    stage.create_port(1, PortDirection::Output, "y");
    add_part(stage, "Buf", "g");
    connect(stage, "in", {"a", "g.a"});
    connect(stage, "out", {"g.y", "y"});
    parent.add_declaration_copy(&stage);
}

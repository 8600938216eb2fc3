#pragma once

#include "Circuit/Circuit.h"
#include "Circuit/Port.h"
#include "Components/ComponentTypeTable.h"
#include "Components/SingleDelayComponent.h"
#include "Kernel/EventSimulator.h"
#include "Support/TempFolder.h"
#include "TestSequence/TestSequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Copies its 4-bit input to its output after its delay.
class Follower : public SingleDelayComponent {
public:
    Follower(const std::string& name, const ParaMap& parameters) : SingleDelayComponent("Follower", name, parameters)
    {
        _in = create_port(4, PortDirection::Input, "in");
        _out = create_port(4, PortDirection::Output, "out");
        apply_parameters();
    }
    void evaluate(int time) override { _out->set_value(_in->get_value(time - delay()), time); }

private:
    Port* _in;
    Port* _out;
};

// L from 0, H from its "at" time. Like the library's sources it reads the
// time in apply_parameters and writes its waveform when a run starts, where
// it also logs a warning; the value "refuse" is refused as a bad parameter.
class Pulse : public Component {
public:
    Pulse(const std::string& name, const ParaMap& parameters) : Component("Pulse", name, parameters)
    {
        _out = create_pin(PortDirection::Output, "out");
        apply_parameters();
    }
    void evaluate(int) override {}
    std::vector<std::string> parameter_names() const override { return {"at"}; }
    void apply_parameters() override
    {
        if (get_parameters().at("at") == "refuse")
            throw Error("Pulse refuses its parameters.");
        get_parameters().get_int("at", _at);
    }
    void start(int) override
    {
        report(LogLevel::Warning, "starts");
        _out->set_value(Value("L", 0), 0);
        _out->set_value(Value("H", 0), _at);
    }

private:
    Port* _out;
    int _at = 0;
};

inline const ComponentTypeEntry follower_type_entry{
    [] { return std::string("Follower"); },
    [](const std::string& name, const ParaMap& parameters) -> Component* { return new Follower(name, parameters); },
    [] { return ParaMap("(delay=2)"); }, [] { return std::string(); }};

inline const ComponentTypeEntry pulse_type_entry{
    [] { return std::string("Pulse"); },
    [](const std::string& name, const ParaMap& parameters) -> Component* { return new Pulse(name, parameters); },
    [] { return ParaMap("(at=100)"); }, [] { return std::string(); }};

// The circuit under test:
//   a (4 bits) -> Follower f (delay 2) -> y (4 bits), through the nets na and ny
//   Pulse p (H from 100) -> q, through the net nq
//   s: a one-bit input that drives nothing
class VerificationFixture : public ::testing::Test {
protected:
    VerificationFixture()
    {
        Port* a = root.create_port(4, PortDirection::Input, "a");
        root.create_pin(PortDirection::Input, "s");
        Port* y = root.create_port(4, PortDirection::Output, "y");
        Port* q = root.create_pin(PortDirection::Output, "q");
        Component* f = root.create_component("Follower", "f");
        root.add_component(f, false);
        Component* p = root.create_component("Pulse", "p");
        root.add_component(p, false);
        root.connect_ports("na", {a, f->find_port("in")});
        root.connect_ports("ny", {f->find_port("out"), y});
        root.connect_ports("nq", {p->find_port("out"), q});
    }
    ~VerificationFixture() override { EventSimulator::delete_instance(); }

    // A sequence read from .tv text, as the verifier meets it.
    std::unique_ptr<TestSequence> sequence(const std::string& text)
    {
        return std::make_unique<TestSequence>(folder.write("test.tv", text));
    }

    ComponentTypeRegistration follower_type{follower_type_entry};
    ComponentTypeRegistration pulse_type{pulse_type_entry};
    TempFolder folder;
    Circuit root{"root", nullptr};
};

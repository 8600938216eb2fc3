#include "Circuit/Circuit.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Kernel/EventSimulator.h"

#include <gtest/gtest.h>

// Parts made by type name in a circuit, clocked by the oscillator: the
// flip-flop takes the step's level at each rising edge one delay later, and
// the chip inverts it one more delay later.
class ClockedChain : public ::testing::Test {
protected:
    ClockedChain()
    {
        Component* clock = _add("Oscillator", "clk(frequency=10000000)");
        Component* data = _add("Step", "d(delay=150)");
        Component* enable = _add("Low", "oe");
        Component* flip_flop = _add("D_flip_flop", "ff(delay=10)");
        Component* inverter = _add("74LS04", "u1");
        root.connect_ports("clk", {clock->find_port("out"), flip_flop->find_port("clk")});
        root.connect_ports("d", {data->find_port("out"), flip_flop->find_port("D")});
        root.connect_ports("oe", {enable->find_port("out"), flip_flop->find_port("_OE")});
        root.connect_ports("q", {flip_flop->find_port("Q"), inverter->find_port("A1")});
        root.connect_ports("y", {inverter->find_port("Y1")});
        EventSimulator::delete_instance();
        EventSimulator* simulator = EventSimulator::create(&root);
        simulator->reset(400);
        simulator->run_until(401);
    }

    ~ClockedChain() override { EventSimulator::delete_instance(); }

    Component* _add(const std::string& type, const std::string& instance_text)
    {
        Component* part = root.create_component(type, instance_text);
        root.add_component(part, false);
        return part;
    }

    Circuit root{"Root", nullptr};
};

TEST_F(ClockedChain, EachStageAddsItsDelay)
{
    const Net* q = root.find_net_by_path("q");
    const Net* y = root.find_net_by_path("y");
    ASSERT_NE(q, nullptr);
    ASSERT_NE(y, nullptr);
    struct Probe {
        int time;
        const char* q;
        const char* y;
    };
    // Rising clock edges at 0, 100, 200 and 300; the step goes H at 150.
    const Probe probes[] = {
        {109, "u", "u"}, {110, "L", "u"}, {119, "L", "u"}, {120, "L", "H"},
        {209, "L", "H"}, {210, "H", "H"}, {220, "H", "L"}, {400, "H", "L"},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(q->value_at(p.time), p.q) << "q at " << p.time;
        EXPECT_EQ(y->value_at(p.time), p.y) << "y at " << p.time;
    }
}

// The one rule that is not a transport delay: an evaluation runs at most once
// per input port per time step. A zero-delay And of a step and its
// zero-delay inverse glitches L-H-L when the step rises; the zero-delay Xor
// it feeds evaluates once for that input, on the H, and keeps the output it
// gave then although its inputs end the step at L and L.
TEST(ZeroDelayParts, AGlitchWithinAStepLeavesTheOutputOfTheFirstEvaluation)
{
    Circuit root{"Root", nullptr};
    const auto add = [&root](const std::string& type, const std::string& instance_text) {
        Component* part = root.create_component(type, instance_text);
        root.add_component(part, false);
        return part;
    };
    Component* step = add("Step", "x(delay=10)");
    Component* inverse = add("Inv", "n(delay=0)");
    Component* glitch = add("And", "a(delay=0)");
    Component* low = add("Low", "lo");
    Component* xor_gate = add("Xor", "q(delay=0)");
    root.connect_ports("x", {step->find_port("out"), glitch->find_port("a"), inverse->find_port("in")});
    root.connect_ports("n", {inverse->find_port("out"), glitch->find_port("b")});
    root.connect_ports("a", {glitch->find_port("out"), xor_gate->find_port("a")});
    root.connect_ports("lo", {low->find_port("out"), xor_gate->find_port("b")});
    root.connect_ports("y", {xor_gate->find_port("out")});
    EventSimulator::delete_instance();
    EventSimulator* simulator = EventSimulator::create(&root);
    simulator->reset(20);
    simulator->run_until(20);
    EXPECT_EQ(root.find_net_by_path("a")->value_at(10), "L");
    EXPECT_EQ(root.find_net_by_path("y")->value_at(10), "H");
    EventSimulator::delete_instance();
}

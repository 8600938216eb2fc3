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

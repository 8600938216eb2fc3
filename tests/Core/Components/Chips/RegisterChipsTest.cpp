/*
 * Tests two eight-bit registers with output enable: the 74LS374, built as a circuit of flip-flops,
 * and the 74x574, a part with a state of its own. Both are driven with the same register_drives,
 * so their expected samples can be read side by side. The later tests let two registers share a
 * bus and move a register and a decoder from one circuit to another. Most expected times are the
 * time of a drive plus the 28 ns default delay.
 */
#include "ChipBench.h"
#include "Circuit/Circuit.h"
#include "Components/Chips/DM74LS374.h"
#include "Components/Chips/DM74x574.h"
#include "Components/D_flip_flop.h"

#include <gtest/gtest.h>

namespace {

// Loads HLHLHLHL at the edge at 100 with the outputs on, turns them off at
// 200 and undefined at 300, loads LLLLHHHH at the edge at 500 while they are
// undefined, and turns them on again at 600.
const std::vector<ChipBench::Drive> register_drives = {
    {0, "_OE", "L"},   {0, "clk", "L"},        {0, "D", "HLHLHLHL"}, {100, "clk", "H"}, {150, "clk", "L"},
    {200, "_OE", "H"}, {300, "_OE", "u"},      {400, "D", "LLLLHHHH"}, {500, "clk", "H"}, {600, "_OE", "L"},
};

// Reads the delay from each inner flip-flop, since the chip's own delay() would not show whether a
// new value was passed on to them.
std::vector<int> flip_flop_delays(const DM74LS374& chip)
{
    std::vector<int> delays;
    for (const D_flip_flop* flip_flop : chip.flip_flops())
        delays.push_back(flip_flop->delay());
    return delays;
}

}

TEST(DM74LS374, IsACircuitOfEightFlipFlopsASplitAndAJoin)
{
    // No delay is given here, so the 28 found in the flip-flops below is the chip's own fallback.
    DM74LS374 chip("u1", ParaMap());
    EXPECT_EQ(port_names(chip), "clk< _OE< Q> D< ");
    std::string instances;
    for (const Component* part : chip.get_components())
        instances += part->get_name() + " ";
    EXPECT_EQ(instances, "373join 373split dff[0] dff[1] dff[2] dff[3] dff[4] dff[5] dff[6] dff[7] ");
    std::string nets;
    for (const Net* net : chip.get_nets())
        nets += net->get_name() + " ";
    EXPECT_EQ(nets, "Q D clk _OE d0 q0 d1 q1 d2 q2 d3 q3 d4 q4 d5 q5 d6 q6 d7 q7 ");
    EXPECT_EQ(flip_flop_delays(chip), std::vector<int>(8, 28));
}

TEST(DM74LS374, DelayGoesToEveryFlipFlopAndStaysWithoutOne)
{
    DM74LS374 chip("u1", ParaMap("(delay=12)"));
    EXPECT_EQ(flip_flop_delays(chip), std::vector<int>(8, 12));
    // A map without a delay must leave the 12 in place and not bring back 28.
    chip.set_parameters(ParaMap("(other=1)"));
    EXPECT_EQ(chip.delay(), 12);
    EXPECT_EQ(flip_flop_delays(chip), std::vector<int>(8, 12));
}

TEST(DM74LS374, LoadsOnTheRisingEdgeAndShowsThroughTheEnable)
{
    ChipBench chip;
    chip.make<DM74LS374>(DM74LS374::default_options());
    chip.run(800, register_drives);
    // One flip-flop delay from the clock or the enable to the outputs; a
    // disabled register passes z.
    EXPECT_EQ(chip.sample("Q", {127, 128, 227, 228, 328, 528, 628}),
              "127:uuuuuuuu 128:HLHLHLHL 227:HLHLHLHL 228:zzzzzzzz 328:uuuuuuuu 528:uuuuuuuu 628:LLLLHHHH");
}

TEST(DM74x574, LoadsOnTheRisingEdgeAndDrivesZWhileDisabled)
{
    ChipBench chip;
    const DM74x574& made = chip.make<DM74x574>(DM74x574::default_options());
    chip.run(800, register_drives);
    // The times are those of the 74LS374, but this model drives capital U and Z where the other
    // gives u and z.
    EXPECT_EQ(chip.sample("Q", {127, 128, 228, 328, 528, 628}),
              "127:UUUUUUUU 128:HLHLHLHL 228:ZZZZZZZZ 328:UUUUUUUU 528:UUUUUUUU 628:LLLLHHHH");
    // The state is read apart from the outputs and holds the word loaded at 500.
    EXPECT_EQ(made.state(), "LLLLHHHH");
}

TEST(RegisterChips, ASecondRunAfterTheResetRepeatsTheFirst)
{
    {
        ChipBench chip;
        chip.make<DM74LS374>(DM74LS374::default_options());
        chip.run(800, register_drives);
        const std::string first = chip.wave("Q");
        // The first run ends with LLLLHHHH in the register. If that survived into the second run,
        // it would show on Q before the edge at 100 and the waves would differ.
        chip.run(800, register_drives);
        EXPECT_EQ(chip.wave("Q"), first) << "74LS374";
    }
    {
        ChipBench chip;
        chip.make<DM74x574>(DM74x574::default_options());
        chip.run(800, register_drives);
        const std::string first = chip.wave("Q");
        chip.run(800, register_drives);
        EXPECT_EQ(chip.wave("Q"), first) << "74x574";
    }
}

namespace {

// Two registers of one kind driving one bus: only the enabled one shows.
template <typename Register>
std::string shared_bus(int end_time)
{
    PartBench bench;
    Register& a = bench.add<Register>("a", Register::default_options());
    Register& b = bench.add<Register>("b", Register::default_options());
    Port* clk = bench.stimulus("clk");
    Port* oe_a = bench.stimulus("oe_a");
    Port* oe_b = bench.stimulus("oe_b");
    Port* d_a = bench.stimulus("d_a", 8);
    Port* d_b = bench.stimulus("d_b", 8);
    bench.connect({clk, a.find_port("clk"), b.find_port("clk")});
    bench.connect({oe_a, a.find_port("_OE")});
    bench.connect({oe_b, b.find_port("_OE")});
    bench.connect({d_a, a.find_port("D")});
    bench.connect({d_b, b.find_port("D")});
    // Both Q ports sit on one net, so the value read back is what the net makes of two drivers.
    Net& bus = bench.connect({a.find_port("Q"), b.find_port("Q")});
    bench.prepare(end_time);
    drive(clk, "L", 0);
    drive(d_a, "HHHHLLLL", 0);
    drive(d_b, "LHLHLHLH", 0);
    drive(oe_a, "L", 0);
    drive(oe_b, "H", 0);
    drive(clk, "H", 100);
    // Both enables switch at 200. Register b loaded its word at 100 while disabled, so the word
    // reaches the bus at 228 without another clock edge.
    drive(oe_a, "H", 200);
    drive(oe_b, "L", 200);
    bench.run(end_time);
    // Register a is enabled from 0 but has loaded nothing yet, hence the undefined bus at 28.
    return entries(bus);
}

}

TEST(RegisterChips, TheDisabledRegisterReleasesASharedBus)
{
    EXPECT_EQ(shared_bus<DM74LS374>(300), "28:uuuuuuuu 128:HHHHLLLL 228:LHLHLHLH");
    EXPECT_EQ(shared_bus<DM74x574>(300), "28:uuuuuuuu 128:HHHHLLLL 228:LHLHLHLH");
}

// A chip built as a circuit keeps its inner wiring when it leaves a circuit:
// only its own ports leave their nets there.
TEST(RegisterChips, KeepTheirInnerWiringWhenMovedToAnotherCircuit)
{
    Circuit first("first", nullptr);
    Circuit second("second", nullptr);
    Component* reg = first.create_component("74LS374", "reg");
    Component* dec = first.create_component("74LS154", "dec");
    Component* low = first.create_component("Low", "lo");
    first.add_component(reg, false);
    first.add_component(dec, false);
    first.add_component(low, false);
    // This net ties outer ports of both chips together in the first circuit, so that there is a
    // connection to be dropped when they move.
    first.connect_ports("lo", {low->find_port("out"), reg->find_port("_OE"), dec->find_port("_G1")});
    second.adopt_component(reg);
    second.adopt_component(dec);
    EXPECT_EQ(reg->find_port("_OE")->get_net(NetSide::Outside), nullptr);

    // At 10 MHz with an offset of 50 the first rising edge comes at 50, so the register's output
    // has settled by 78, long before the sample at 200.
    Component* clock = second.create_component("Oscillator", "clk(frequency=10000000,offset=50)");
    Component* data = second.create_component("Const", "data(size=8,value=3c)");
    Component* zero = second.create_component("Low", "zero");
    second.add_component(clock, false);
    second.add_component(data, false);
    second.add_component(zero, false);
    second.connect_ports("clk", {clock->find_port("out"), reg->find_port("clk")});
    second.connect_ports("d", {data->find_port("out"), reg->find_port("D")});
    // With both enables and the four select inputs low, the decoder picks output 0 and pulls Y0
    // low.
    second.connect_ports("zero", {zero->find_port("out"), reg->find_port("_OE"), dec->find_port("_G1"),
                                  dec->find_port("_G2"), dec->find_port("A"), dec->find_port("B"),
                                  dec->find_port("C"), dec->find_port("D")});
    second.connect_ports("q", {reg->find_port("Q")});
    second.connect_ports("y0", {dec->find_port("Y0")});
    // The simulator is created and deleted through static calls, so one left by another test is
    // dropped before this circuit gets its own.
    EventSimulator::delete_instance();
    EventSimulator* simulator = EventSimulator::create(&second);
    simulator->reset(200);
    simulator->run_until(201);
    EventSimulator::delete_instance();
    // The nets keep their histories after the simulator is gone. The constant 3c is 00111100,
    // which reads LLHHHHLL.
    EXPECT_EQ(second.find_net_by_path("q")->value_at(200), "LLHHHHLL");
    EXPECT_EQ(second.find_net_by_path("y0")->value_at(200), "L");
}

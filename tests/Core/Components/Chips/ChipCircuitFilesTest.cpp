#include "Circuit/Circuit.h"
#include "Circuit/CircuitFileWriter.h"
#include "Circuit/CircuitSpec.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Core/Components/PartBench.h"
#include "Kernel/EventSimulator.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

// Chips in circuit files, as the programs meet them: made by type name
// through the reader and the builder, joined by Net statements, fed by
// sources, run by the simulator.
class ChipCircuitFiles : public ::testing::Test {
protected:
    ~ChipCircuitFiles() override { EventSimulator::delete_instance(); }

    void build(const std::string& contents)
    {
        const CircuitSpec spec(folder.write("chips.ctc", contents));
        root = std::make_unique<Circuit>(spec.get_name(), nullptr);
        root->build_from_spec(&spec);
    }

    // Runs from a reset up to the end time and answers the history of every
    // net of the root, so that two runs can be compared whole.
    std::string run(int end_time)
    {
        EventSimulator::delete_instance();
        EventSimulator* simulator = EventSimulator::create(root.get());
        simulator->reset(end_time);
        simulator->run_until(end_time + 1);
        std::string histories;
        for (const Net* net : root->get_nets())
            histories += net->get_name() + " = " + entries(*net) + "\n";
        return histories;
    }

    // The net at each of the times, as "time:levels ...".
    std::string net(const char* name, std::initializer_list<int> times) const
    {
        const Net* found = root->find_net_by_path(name);
        if (!found)
            return std::string("no net ") + name;
        std::string text;
        for (int time : times) {
            if (!text.empty())
                text += ' ';
            text += std::to_string(time) + ":" + found->value_at(time).to_string();
        }
        return text;
    }

    // Runs twice; the second run, after the reset, must repeat the first.
    void run_twice(int end_time)
    {
        const std::string first = run(end_time);
        EXPECT_EQ(run(end_time), first);
    }

    TempFolder folder;
    std::unique_ptr<Circuit> root;
};

TEST_F(ChipCircuitFiles, BufferDecoderAndAdderChips)
{
    build("Unit Const a(size=4,value=9) b(size=4,value=8)\n"
          "Unit Const s(size=2,value=2)\n"
          "Unit Low lo\n"
          "Unit High hi\n"
          "Unit 74LS283 add1\n"
          "Unit 74LS244 buf\n"
          "Unit 74LS125 quad\n"
          "Unit 74LS139 dec\n"
          "Net na a.out add1.A buf.1A\n"
          "Net nb b.out add1.B\n"
          "Net ns s.out dec.A1\n"
          "Net nlo lo.out add1.cin buf.1_G quad.C1 dec.E1\n"
          "Net nhi hi.out buf.2_G quad.A1\n"
          "Net sum add1.C\n"
          "Net carry add1.cout\n"
          "Net y1 buf.1Y\n"
          "Net y2 buf.2Y\n"
          "Net qy quad.Y1\n"
          "Net o1 dec.O1\n");
    run_twice(100);
    EXPECT_EQ(net("sum", {23, 24}), "23:uuuu 24:LLLH");
    EXPECT_EQ(net("carry", {24}), "24:H");
    EXPECT_EQ(net("y1", {32, 33}), "32:uuuu 33:HLLH");
    EXPECT_EQ(net("y2", {33}), "33:zzzz");
    EXPECT_EQ(net("qy", {24, 25}), "24:u 25:H");
    EXPECT_EQ(net("o1", {37, 38}), "37:uuuu 38:HLHH");
}

TEST_F(ChipCircuitFiles, FlipFlopChips)
{
    // The clock rises at 50, 150, 250 and falls at 100, 200; the data goes H
    // at 120; the J-K flip-flop is preset until 30, then toggles.
    build("Unit Oscillator clk(frequency=10000000,offset=50)\n"
          "Unit High hi\n"
          "Unit Step d(delay=120) pre(delay=30)\n"
          "Unit Const data(size=8,value=a5)\n"
          "Unit 74x74 ff(family=ALS)\n"
          "Unit 74x174 hex\n"
          "Unit 74x273 oct(delay=10)\n"
          "Unit 74LS78A jk\n"
          "Net nclk clk.out ff.CP1 hex.CLK oct.clk jk._CLK\n"
          "Net nhi hi.out ff._SD1 ff._CD1 hex._CLR oct._CLR jk._CLR jk.1J jk.1K\n"
          "Net nd d.out ff.D1 hex.1D\n"
          "Net npre pre.out jk._1PRE\n"
          "Net ndata data.out oct.D\n"
          "Net q ff.Q1\n"
          "Net qn ff._Q1\n"
          "Net q1 hex.1Q\n"
          "Net q8 oct.Q\n"
          "Net jq jk.1Q\n");
    run_twice(300);
    EXPECT_EQ(net("q", {18, 67, 68, 167, 168}), "18:u 67:u 68:L 167:L 168:H");
    EXPECT_EQ(net("qn", {68, 168}), "68:H 168:L");
    EXPECT_EQ(net("q1", {35, 85, 185}), "35:u 85:L 185:H");
    EXPECT_EQ(net("q8", {10, 59, 60}), "10:uuuuuuuu 59:uuuuuuuu 60:HLHLLHLH");
    EXPECT_EQ(net("jq", {20, 119, 120, 220}), "20:H 119:H 120:L 220:H");
}

TEST_F(ChipCircuitFiles, RegisterChipsShareABus)
{
    // The 74LS374 drives the bus until 200, then the 74x574 (enabled through
    // the inverter at 203); in between neither drives it.
    build("Port Output 8 bus\n"
          "Unit Oscillator clk(frequency=10000000,offset=50)\n"
          "Unit Const da(size=8,value=f0) db(size=8,value=0f)\n"
          "Unit Step sel(delay=200)\n"
          "Unit Inv nsel\n"
          "Unit 74LS374 ra\n"
          "Unit 74x574 rb\n"
          "Net nclk clk.out ra.clk rb.clk\n"
          "Net nda da.out ra.D\n"
          "Net ndb db.out rb.D\n"
          "Net oe_a sel.out ra._OE nsel.in\n"
          "Net oe_b nsel.out rb._OE\n"
          "Net b ra.Q rb.Q bus\n");
    run_twice(300);
    EXPECT_EQ(net("b", {78, 227, 228, 230, 231}),
              "78:HHHHLLLL 227:HHHHLLLL 228:zzzzzzzz 230:zzzzzzzz 231:LLLLHHHH");
    // The root's own output applies ztr: a released bus reads U there.
    EXPECT_EQ(root->find_port("bus")->get_value(229), "UUUUUUUU");
    EXPECT_EQ(root->find_port("bus")->get_value(231), "LLLLHHHH");
}

TEST_F(ChipCircuitFiles, CounterChips)
{
    // Both load until 120 (the 74LS191 14, the 74AS867 254), then count up
    // on the clock's rising edges at 150, 250 and 350.
    build("Unit Oscillator clk(frequency=10000000,offset=50)\n"
          "Unit Low lo\n"
          "Unit High hi\n"
          "Unit Step load(delay=120)\n"
          "Unit Const start4(size=4,value=e) start8(size=8,value=fe)\n"
          "Unit 74LS191 c4\n"
          "Unit 74AS867 c8\n"
          "Net nclk clk.out c4.CLK c8.CLK\n"
          "Net nlo lo.out c4._CTEN c4.D_U c8._ENT c8._ENP\n"
          "Net nhi hi.out c8.S1\n"
          "Net nload load.out c4._LOAD c8.S0\n"
          "Net n4 start4.out c4.DCBA\n"
          "Net n8 start8.out c8.HA\n"
          "Net q4 c4.QDCBA\n"
          "Net mm c4.MAXMIN\n"
          "Net rco4 c4._RCO\n"
          "Net q8 c8.QHA\n"
          "Net rco8 c8._RCO\n");
    run_twice(420);
    EXPECT_EQ(net("q4", {52, 202, 302, 402}), "52:HHHL 202:HHHH 302:LLLL 402:LLLH");
    EXPECT_EQ(net("mm", {202, 302}), "202:H 302:L");
    EXPECT_EQ(net("rco4", {202, 252, 302}), "202:H 252:L 302:H");
    EXPECT_EQ(net("q8", {66, 166, 266}), "66:HHHHHHHL 166:HHHHHHHH 266:LLLLLLLL");
    EXPECT_EQ(net("rco8", {66, 166, 266}), "66:H 166:L 266:H");
}

TEST_F(ChipCircuitFiles, DecoderChipsThroughTheirPins)
{
    // Address 6 until 100, then 7; the 74LS137's latch closes at 50.
    build("Unit Low lo\n"
          "Unit High hi\n"
          "Unit Step a(delay=100) latch(delay=50)\n"
          "Unit 74LS154 u1\n"
          "Unit 74LS137 u2\n"
          "Net nlo lo.out u1._G1 u1._G2 u1.D u2._G2 u2.C\n"
          "Net nhi hi.out u1.B u1.C u2.G1 u2.B\n"
          "Net na a.out u1.A u2.A\n"
          "Net nlatch latch.out u2._GL\n"
          "Net n7 u1.Y7\n"
          "Net n6 u1.Y6\n"
          "Net word u1.Y\n"
          "Net y8 u2.Y\n");
    run_twice(200);
    EXPECT_EQ(net("n7", {23, 122, 123}), "23:H 122:H 123:L");
    EXPECT_EQ(net("n6", {23, 123}), "23:L 123:H");
    EXPECT_EQ(net("word", {123}), "123:HHHHHHHHLHHHHHHH");
    EXPECT_EQ(net("y8", {38, 138}), "38:HHHHHLHH 138:HHHHHLHH");
}

TEST_F(ChipCircuitFiles, IdentityComparator)
{
    build("Unit 74x688 cmp(family=ALS)\n"
          "Unit Const p(size=8,value=3c) q(size=8,value=3c)\n"
          "Unit Step g(delay=100,inverted=1)\n"
          "Net np p.out cmp.P\n"
          "Net nq q.out cmp.Q\n"
          "Net ng g.out cmp._G\n"
          "Net eq cmp._P=Q\n");
    run_twice(200);
    EXPECT_EQ(net("eq", {22, 121, 122}), "22:H 121:H 122:L");
}

TEST_F(ChipCircuitFiles, ChipsAreWrittenBackAsUnitsWithTheirOwnParameters)
{
    // The chips built as circuits are units like any other part: no
    // declaration, no inner parts, only the parameters that differ from the
    // defaults.
    const std::string text = "Pin Input clk\n"
                             "\n"
                             "Port Output 8 q\n"
                             "\n"
                             "Unit 74LS154 dec\n"
                             "Unit 74LS374 r1(delay=12)\n"
                             "Unit 74x174 hex(family=F)\n"
                             "Unit 74x574 r2(family=AS)\n"
                             "\n"
                             "Net n_clk clk r1.clk r2.clk hex.CLK\n"
                             "Net n_q r1.Q r2.Q q\n"
                             "Net n_y7 dec.Y7 hex.1D\n"
                             "\n";
    build(text);
    EXPECT_EQ(CircuitFileWriter(root.get()).text(false), text);
}

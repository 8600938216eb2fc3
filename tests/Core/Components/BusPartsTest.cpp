/*
 * Tests the parts that regroup bus bits: Join gathers inputs into ranges of one output, Split
 * spreads ranges of one input over outputs, and Splice ties its ports to ranges of one internal
 * net. Construction tests use bare parts and check error texts, port order and pin mapping.
 * Simulation tests keep one order on a PartBench: add, connect, prepare, drive, run, then read
 * values back by time. Values are written highest bit first.
 */
#include "Components/Join.h"
#include "Components/Splice.h"
#include "Components/Split.h"
#include "Error.h"
#include "PartBench.h"

#include <gtest/gtest.h>

#include <functional>

TEST(BusParts, RefuseBadParameterMaps)
{
    // 33 ranges of 8 bits add up to 264, past the limit of 255, although each range alone fits the
    // 8-bit input.
    std::string wide_range;
    for (int i = 0; i < 33; ++i)
        wide_range += i ? ";7:0" : "7:0";
    // Construction is wrapped in a function so that the throw happens inside the try block below
    // and not while the table is built.
    struct Case {
        std::function<void()> construct;
        std::string message;
    };
    // Pins count from 0, so a width of 4 ends at pin 3: 'a=4' is already too big, and 'a=7:4' is
    // refused although it is only four bits wide. In 'a=3:0,b=4:3' the shared pin is 3.
    const Case cases[] = {
        {[] { Join("j", ParaMap("(a=3:0)")); }, "A Join unit needs an 'out' parameter."},
        {[] { Split("s", ParaMap("(a=3:0)")); }, "A Split unit needs an 'in' parameter."},
        {[] { Splice("sp", ParaMap("(a=3:0)")); }, "A Splice unit needs a 'size' parameter."},
        {[] { Join("j", ParaMap("(out=8,a=3:0,b=4:3)")); },
         "BusJoin Overlap. Ports 'a' and 'b' both drive pin 3."},
        // An empty range contains every bit, so it overlaps any other input.
        {[] { Join("j", ParaMap("(out=8,a=,b=3:0)")); },
         "BusJoin Overlap. Ports 'b' and 'a' both drive pin 0."},
        {[] { Join("j", ParaMap("(out=4,a=7:4)")); }, "Port 'a' (7:4) is too big to fit into size 4."},
        {[] { Split("s", ParaMap("(in=4,a=4)")); }, "Port 'a' (4) is too big to fit into size 4."},
        {[] { Splice("sp", ParaMap("(size=16,a=16:0)")); },
         "Port 'a' (16:0) is too big to fit into size 16."},
        {[] { Split("s", ParaMap("(in=8,a=3-0)")); }, "Invalid pin spec expression: '3-0'."},
        {[] { Join("j", ParaMap("(out=0,a=0)")); },
         "Join 'j': 'out' = '0' is not a bit width from 1 to 255."},
        {[] { Split("s", ParaMap("(in=256,a=0)")); },
         "Split 's': 'in' = '256' is not a bit width from 1 to 255."},
        {[] { Splice("sp", ParaMap("(size=byte,a=0)")); },
         "Splice 'sp': 'size' = 'byte' is not a bit width from 1 to 255."},
        {[] { Join("j", 300, {}); }, "Join 'j': 'out' = '300' is not a bit width from 1 to 255."},
        {[&] { Split("s", 8, {{"r", wide_range}}); },
         "Split 's': port 'r' (" + wide_range + ") is wider than 255 bits."},
    };
    for (const Case& c : cases) {
        try {
            c.construct();
            ADD_FAILURE() << "accepted; expected " << c.message;
        } catch (const Error& e) {
            EXPECT_EQ(e.message, c.message);
        }
    }
}

TEST(BusParts, PortsInNameOrderOrListOrder)
{
    // The map form sorts the ports by name, so hi comes before lo whatever the text says; the list
    // form keeps the caller's order. The fixed port, out or in, comes first in both.
    EXPECT_EQ(port_names(Join("j", ParaMap("(out=8,lo=3:0,hi=7:4)"))), "out> hi< lo< ");
    EXPECT_EQ(port_names(Join("j", 8, {{"lo", "3:0"}, {"hi", "7:4"}})), "out> lo< hi< ");
    EXPECT_EQ(port_names(Split("s", ParaMap("(in=8,b=0,a=1)"))), "in< a> b> ");
    EXPECT_EQ(port_names(Split("s", ParaMap("(in=8)"))), "in< ");
    EXPECT_EQ(port_names(Splice("sp", ParaMap("(size=8)"))), "");
    // The list form keeps its values as parameters.
    const Split listed("s", 16, {{"hi", "15:8"}, {"lo", "7:0"}});
    EXPECT_EQ(listed.get_parameters().to_text(), "(hi=15:8,in=16,lo=7:0)");
    // Only the fixed parameter is reported here; hi and lo are left out although they are stored
    // as parameters.
    EXPECT_EQ(listed.parameter_names(), std::vector<std::string>{"in"});
    const Join join("j", ParaMap("(out=8,a=0,b=7:5)"));
    EXPECT_EQ(join.find_port("a")->width(), 1);
    EXPECT_EQ(join.find_port("b")->width(), 3);
    EXPECT_FALSE(join.find_port("b")->get_ztr());
}

TEST(Join, GathersInputsAtTheTimeTheyChange)
{
    PartBench bench;
    Join& join = bench.add<Join>("j", ParaMap("(out=8,lo=3:0,hi=7:4)"));
    Join& single = bench.add<Join>("one", ParaMap("(out=8,a=0)"));
    Port* lo = bench.stimulus("lo", 4);
    Port* hi = bench.stimulus("hi", 4);
    Port* bit = bench.stimulus("bit");
    bench.connect({lo, join.find_port("lo")});
    bench.connect({hi, join.find_port("hi")});
    bench.connect({bit, single.find_port("a")});
    bench.prepare(100);
    drive(lo, "LLHH", 10);
    drive(hi, "HLLL", 10);
    drive(bit, "H", 20);
    bench.run(100);
    // hi supplies bits 7:4 and lo bits 3:0, giving HLLL followed by LLHH. One step earlier nothing
    // has been driven, so each bit still reads u.
    EXPECT_EQ(join.find_port("out")->value_at(10), "HLLLLLHH");
    EXPECT_EQ(join.find_port("out")->value_at(9), "uuuuuuuu");
    // Bits that no input covers read u.
    EXPECT_EQ(entries(*single.find_port("out")), "20:uuuuuuuH");
}

TEST(Split, SpreadsTheInputAtTheTimeItChanges)
{
    PartBench bench;
    // a and b take the same four bits, an overlap that Join refuses among its inputs. r names its
    // range from low to high and so receives the bits in reverse.
    Split& split = bench.add<Split>("s", ParaMap("(in=8,a=7:4,b=7:4,r=0:7,c=2)"));
    Port* in = bench.stimulus("in", 8);
    bench.connect({in, split.find_port("in")});
    bench.prepare(100);
    drive(in, "HHLLLHLz", 30);
    bench.run(100);
    // Overlapping sources are allowed; z passes (ztr is off on "in").
    EXPECT_EQ(entries(*split.find_port("a")), "30:HHLL");
    EXPECT_EQ(entries(*split.find_port("b")), "30:HHLL");
    EXPECT_EQ(entries(*split.find_port("r")), "30:zLHLLLHH");
    EXPECT_EQ(entries(*split.find_port("c")), "30:H");
}

TEST(Split, SpreadsBusValuesOfEveryFormAlike)
{
    // An address of L and H, a bus all of one level and a mixed value each
    // take their own way through the part; the outputs and the nets behind
    // them must read the same either way, at every output width. An output
    // wider than a packed word of bits ("twice") takes every input through
    // texts.
    for (const bool twice : {false, true}) {
        PartBench bench;
        // twice repeats the 16-bit range and so is 32 bits wide. Its presence changes the way
        // taken for the other outputs too, so the whole table runs again with it.
        Split& split = bench.add<Split>(
            "s", ParaMap(std::string("(in=16,low=14:0,top=15,nibble=15:12,reversed=0:15") + (twice ? ",twice=15:0;15:0)" : ")")));
        Port* in = bench.stimulus("in", 16);
        bench.connect({in, split.find_port("in")});
        // A receiver behind a net, so that low is checked at the part and after transport. ztr is
        // off to let the all-z row arrive as z.
        Port* low = bench.create_port(15, PortDirection::Input, "low");
        low->ztr_off();
        bench.connect({split.find_port("low"), low});
        bench.prepare(100);
        struct Case {
            const char* in;
            const char* low;
            const char* top;
            const char* nibble;
            const char* reversed;
        };
        // The rows are driven in order into one part, so the last one also checks a plain address
        // straight after a mixed value.
        const Case cases[] = {
            {"HHHHLLLLHLHLLLLH", "HHHLLLLHLHLLLLH", "H", "HHHH", "HLLLLHLHLLLLHHHH"},
            {"LLLLLLLLLLLLLLLL", "LLLLLLLLLLLLLLL", "L", "LLLL", "LLLLLLLLLLLLLLLL"},
            {"UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUU", "U", "UUUU", "UUUUUUUUUUUUUUUU"},
            {"zzzzzzzzzzzzzzzz", "zzzzzzzzzzzzzzz", "z", "zzzz", "zzzzzzzzzzzzzzzz"},
            {"HHHHHHHHHHHHHHHH", "HHHHHHHHHHHHHHH", "H", "HHHH", "HHHHHHHHHHHHHHHH"},
            {"LHuLLLLLLLLLLLLz", "HuLLLLLLLLLLLLz", "L", "LHuL", "zLLLLLLLLLLLLuHL"},
            {"LHLLLLLLLLLLLLLH", "HLLLLLLLLLLLLLH", "L", "LHLL", "HLLLLLLLLLLLLLHL"},
        };
        // Each row gets its own time, 10 to 70 for the seven rows, within the 100 given to prepare
        // and run.
        for (std::size_t i = 0; i < std::size(cases); ++i)
            drive(in, cases[i].in, static_cast<int>(10 * i + 10));
        bench.run(100);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const int t = static_cast<int>(10 * i + 10);
            const Case& c = cases[i];
            EXPECT_EQ(split.find_port("low")->value_at(t), c.low) << c.in;
            EXPECT_EQ(low->get_value(t), c.low) << c.in;
            EXPECT_EQ(split.find_port("top")->value_at(t), c.top) << c.in;
            EXPECT_EQ(split.find_port("nibble")->value_at(t), c.nibble) << c.in;
            EXPECT_EQ(split.find_port("reversed")->value_at(t), c.reversed) << c.in;
            if (twice) {
                EXPECT_EQ(split.find_port("twice")->value_at(t), std::string(c.in) + c.in) << c.in;
            }
            EXPECT_EQ(split.find_port("low")->check(), "");
        }
    }
}

TEST(Splice, MapsItsPortsOntoTheInternalNet)
{
    // byte overlaps both hi and lo, which is how they get connected. size sets the net width and
    // adds no port.
    Splice splice("sp", ParaMap("(size=8,byte=7:0,hi=7:4,lo=3:0)"));
    EXPECT_EQ(port_names(splice), "byte<> hi<> lo<> ");
    Net* net = splice.internal_net();
    EXPECT_EQ(net->get_name(), "Splice sp");
    EXPECT_EQ(net->width(), 8);
    struct Case {
        const char* port;
        // Net bit that bit 0 of the port maps to; hi=7:4 starts at 4, so its bit 3 must map to 7.
        int first_net_bit;
    };
    for (const Case c : {Case{"byte", 0}, Case{"hi", 4}, Case{"lo", 0}}) {
        Port* port = splice.find_port(c.port);
        EXPECT_EQ(port->get_net(NetSide::Inside), net) << c.port;
        EXPECT_FALSE(port->get_ztr()) << c.port;
        for (int i = 0; i < port->width(); ++i)
            EXPECT_EQ(net->get_pin_spec(port)->map_bit(i), c.first_net_bit + i) << c.port << " bit " << i;
    }
}

TEST(Splice, JoinsNetsOfDifferentWidths)
{
    PartBench bench;
    Splice& splice = bench.add<Splice>("sp", ParaMap("(size=8,byte=7:0,hi=7:4,lo=3:0)"));
    Port* byte = bench.stimulus("byte", 8);
    Port* hi = bench.create_port(4, PortDirection::Input, "hi");
    Port* lo = bench.create_port(4, PortDirection::Input, "lo");
    bench.connect({byte, splice.find_port("byte")});
    bench.connect({splice.find_port("hi"), hi});
    bench.connect({splice.find_port("lo"), lo});
    bench.prepare(100);
    // The value enters at byte, crosses the internal net and leaves as two halves: HLLH at hi,
    // LLHH at lo.
    drive(byte, "HLLHLLHH", 10);
    bench.run(100);
    EXPECT_EQ(hi->get_value(10), "HLLH");
    EXPECT_EQ(lo->get_value(10), "LLHH");
    EXPECT_EQ(splice.internal_net()->value_at(10), "HLLHLLHH");
    // reset() has to clear what the internal net recorded, so the value at 10 is read before it.
    splice.reset();
    EXPECT_EQ(splice.internal_net()->size(), 0u);
}

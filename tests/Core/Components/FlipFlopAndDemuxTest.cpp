/*
 * Checks a clocked one-bit store with an output enable and a one-to-four demultiplexer that can be
 * built with single pins or with buses. The flip-flop is wired to three stimuli and run through
 * one fixed sequence, which a second test repeats after a reset. The demultiplexer is evaluated by
 * hand without a simulator, and both of its forms answer the same kind of text, so their tables
 * can be compared row by row. The remaining tests cover how the parameters choose the ports and
 * which changes are refused afterwards.
 */
#include "Components/D_flip_flop.h"
#include "Components/Demux1to4.h"
#include "Error.h"
#include "PartBench.h"

#include <gtest/gtest.h>

class DFlipFlopRun : public ::testing::Test {
protected:
    DFlipFlopRun()
    {
        bench.connect({oe, flip_flop.find_port("_OE")});
        bench.connect({d, flip_flop.find_port("D")});
        bench.connect({clk, flip_flop.find_port("clk")});
    }

    // Stores H on a rising edge, keeps it through a falling edge, hides it
    // behind the enable while storing L on the next edge, then shows L.
    void run_sequence()
    {
        // Preparing comes first in each pass, so the same sequence can be run again on the same
        // bench.
        bench.prepare(200);
        drive(oe, "L", 0);
        drive(d, "H", 0);
        drive(clk, "L", 0);
        drive(clk, "H", 20);
        drive(d, "L", 40);
        drive(clk, "L", 60);
        // The enable is off from 80 to 120. The edge at 100 falls inside that time, so L is stored
        // while both outputs show z.
        drive(oe, "H", 80);
        drive(clk, "H", 100);
        drive(oe, "L", 120);
        bench.run(200);
    }

    // The bench must be declared first, because the initializers below take the part and the
    // stimuli from it. All of them exist before the constructor body connects them.
    PartBench bench;
    D_flip_flop& flip_flop = bench.add<D_flip_flop>("ff", ParaMap("(delay=10)"));
    Port* oe = bench.stimulus("oe");
    Port* d = bench.stimulus("d");
    Port* clk = bench.stimulus("clk");
};

TEST_F(DFlipFlopRun, StoresOnRisingEdgesAndShowsThroughTheEnable)
{
    run_sequence();
    // u before the first edge; one delay after each input change.
    EXPECT_EQ(entries(*flip_flop.find_port("Q")), "10:u 30:H 50:H 70:H 90:z 110:z 130:L");
    EXPECT_EQ(entries(*flip_flop.find_port("_Q")), "10:u 30:L 50:L 70:L 90:z 110:z 130:H");
    // The stored bit gets entries for the rising edges only: 20 + 10 = 30 and 100 + 10 = 110.
    EXPECT_EQ(entries(flip_flop.state()), "30:H 110:L");
    // The time of the last evaluation: the enable change at 120 plus the delay of 10.
    EXPECT_EQ(flip_flop.last_time(), 130);
}

TEST_F(DFlipFlopRun, ResetForgetsTheStoredBit)
{
    run_sequence();
    const std::string first = entries(*flip_flop.find_port("Q"));
    flip_flop.reset();
    EXPECT_EQ(flip_flop.state().size(), 0u);
    // A reset sets this to 0, while a newly built part starts at -1.
    EXPECT_EQ(flip_flop.last_time(), 0);
    run_sequence();
    // The first run ended with L stored. The second must begin with u at 10 again, as if nothing
    // had been stored.
    EXPECT_EQ(entries(*flip_flop.find_port("Q")), first);
}

TEST(D_flip_flop, PinsAndDefaults)
{
    D_flip_flop made("ff", 7);
    EXPECT_EQ(port_names(made), "Q> _Q> D< clk< _OE< ");
    EXPECT_EQ(made.delay(), 7);
    EXPECT_EQ(made.last_time(), -1);
    EXPECT_EQ(made.state().width(), 1);
}

// Sets the inputs at 0 and evaluates one delay later; answers the outputs
// then, output 3 first ("" when nothing was written).
static std::string demux_outputs(Demux1to4& demux,
                                 std::initializer_list<std::pair<const char*, const char*>> inputs)
{
    for (const auto& [name, levels] : inputs)
        drive(demux.find_port(name), levels, 0);
    const int t = demux.delay();
    demux.evaluate(t);
    // The form decides which ports exist: Y is there only in bus form, the four single outputs
    // only in pin form.
    if (demux.bus_io()) {
        const Port* y = demux.find_port("Y");
        // The size check keeps "never written" apart from u, since reading a port without entries
        // would answer u.
        return y->size() ? y->value_at(t).to_string() : "";
    }
    std::string levels;
    // Output 3 comes first, so the joined text has the same bit order as Y.
    for (const char* name : {"y3", "y2", "y1", "y0"}) {
        const Port* y = demux.find_port(name);
        levels += y->size() ? y->value_at(t).to_string() : "";
    }
    return levels;
}

TEST(Demux1to4, SelectedOutputFollowsXInPinForm)
{
    struct Case {
        const char* x;
        const char* s1;
        const char* s0;
        const char* outputs;
    };
    // s1 is the high select bit: with x at L, s1=H and s0=L select output 2, which gives "HLHH".
    // With x at H all outputs are H whatever the selects are, even u. An undefined x or select
    // gives U everywhere.
    const Case cases[] = {
        {"L", "L", "L", "HHHL"}, {"L", "L", "H", "HHLH"}, {"L", "H", "L", "HLHH"},
        {"L", "H", "H", "LHHH"}, {"H", "H", "L", "HHHH"}, {"H", "u", "u", "HHHH"},
        {"u", "L", "L", "UUUU"}, {"L", "u", "H", "UUUU"}, {"L", "L", "x", "UUUU"},
        // Any other level of x leaves the outputs unwritten.
        {"x", "L", "L", ""},
    };
    for (const Case& c : cases) {
        Demux1to4 demux("d", ParaMap("(delay=10)"));
        EXPECT_EQ(demux_outputs(demux, {{"x", c.x}, {"s1", c.s1}, {"s0", c.s0}}), c.outputs)
            << "x=" << c.x << " s1=" << c.s1 << " s0=" << c.s0;
    }
}

TEST(Demux1to4, SelectedOutputFollowsXInBusForm)
{
    struct Case {
        const char* x;
        const char* s;
        const char* y;
    };
    // The left bit of S plays the part of s1, so "HL" selects output 2 as in the pin form.
    const Case cases[] = {
        {"L", "LL", "HHHL"}, {"L", "LH", "HHLH"}, {"L", "HL", "HLHH"}, {"L", "HH", "LHHH"},
        {"H", "HH", "HHHH"}, {"u", "LL", "UUUU"}, {"L", "uH", "UUUU"},
    };
    for (const Case& c : cases) {
        Demux1to4 demux("d", 10, true);
        EXPECT_EQ(demux_outputs(demux, {{"x", c.x}, {"S", c.s}}), c.y) << "x=" << c.x << " S=" << c.s;
    }
}

TEST(Demux1to4, BusIoChoosesThePortForm)
{
    struct Case {
        const char* parameters;
        const char* ports;
    };
    const char* pins = "x< y0> y1> y2> y3> s0< s1< ";
    // "yes", "true" and "1" choose the buses, and case and surrounding blanks do not count. "on"
    // is not among the accepted words, so it gives single pins like "no" or a missing parameter.
    const Case cases[] = {
        {"(delay=10)", pins},
        {"(bus_io=Yes)", "x< S< Y> "},
        {"(bus_io= TRUE )", "x< S< Y> "},
        {"(bus_io=1)", "x< S< Y> "},
        {"(bus_io=on)", pins},
        {"(bus_io=no)", pins},
    };
    for (const Case& c : cases) {
        Demux1to4 demux("d", ParaMap(c.parameters));
        EXPECT_EQ(port_names(demux), c.ports) << c.parameters;
        // No row gives another delay, so those without one show the default of 10.
        EXPECT_EQ(demux.delay(), 10) << c.parameters;
    }
    Demux1to4 bus("d", ParaMap("(bus_io=yes)"));
    EXPECT_EQ(bus.find_port("S")->width(), 2);
    EXPECT_EQ(bus.find_port("Y")->width(), 4);
    // bus_io is read when the part is built but is not listed among the parameter names.
    EXPECT_EQ(bus.parameter_names(), std::vector<std::string>{"delay"});
}

TEST(Demux1to4, KeepsThePortFormWhenParametersAreAppliedAgain)
{
    Demux1to4 demux("d", ParaMap("(delay=10)"));
    // bus_io=0 asks for the form the part already has, so the call passes and the new delay takes
    // effect.
    demux.set_parameters(ParaMap("(delay=4,bus_io=0)"));
    EXPECT_EQ(demux.delay(), 4);
    try {
        demux.set_parameters(ParaMap("(delay=4,bus_io=1)"));
        ADD_FAILURE() << "bus_io changed";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "Demux1to4 'd': 'bus_io' cannot change once the part is built.");
    }
    EXPECT_FALSE(demux.bus_io());
}

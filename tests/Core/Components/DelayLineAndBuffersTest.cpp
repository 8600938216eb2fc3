/*
 * Checks the delay line and the two buffers with an enable input, first alone and then wired
 * together. The table tests skip the simulator: they set the inputs at time 0, evaluate the part
 * by hand one delay later and compare the output at that time. The other timing tests use a bench,
 * where parts are added and connected, the bench is prepared, the stimuli are driven and only then
 * the run starts. Their expected times are sums of the delays along the path.
 */
#include "Components/BusBuffer.h"
#include "Components/Delay.h"
#include "Components/ThreeStateBuf.h"
#include "Error.h"
#include "PartBench.h"

#include <gtest/gtest.h>

// Sets the inputs at 0 and evaluates the part one delay later, as the
// simulator would; answers "out" at that time.
static Value evaluate_with(SingleDelayComponent& part,
                           std::initializer_list<std::pair<const char*, const char*>> inputs)
{
    for (const auto& [name, levels] : inputs)
        drive(part.find_port(name), levels, 0);
    // The part reads its inputs one delay before the time it is given. With delay 3, evaluate(3)
    // looks at time 0, where the inputs were just set, and the result is read at 3.
    part.evaluate(part.delay());
    return part.find_port("out")->value_at(part.delay());
}

TEST(DelayLineAndBuffers, PortsInCreationOrder)
{
    // In these texts "<" marks an input and ">" an output, and every port is followed by a space,
    // the last one too.
    EXPECT_EQ(port_names(Delay("d", ParaMap())), "in< out> ");
    EXPECT_EQ(port_names(ThreeStateBuf("t", ParaMap())), "in< _g< out> ");
    EXPECT_EQ(port_names(ThreeStateBuf("t", 5)), "in< _g< out> ");
}

TEST(ThreeStateBuf, EnableDecidesBetweenInputZAndU)
{
    struct Case {
        const char* in;
        const char* g;
        const char* out;
    };
    // The enable is active low: L passes the input, H gives z and u gives u. The small h and the
    // capital U show that the case of the level does not matter.
    const Case cases[] = {
        {"L", "L", "L"}, {"H", "L", "H"}, {"u", "L", "u"},
        {"H", "H", "z"}, {"L", "h", "z"},
        {"H", "u", "u"}, {"L", "U", "u"},
        // Any other enable level passes the input.
        {"H", "x", "H"},
    };
    for (const Case& c : cases) {
        ThreeStateBuf buffer("b", ParaMap("(delay=3)"));
        EXPECT_EQ(evaluate_with(buffer, {{"in", c.in}, {"_g", c.g}}), c.out) << c.in << " _g=" << c.g;
    }
}

TEST(BusBuffer, EnableDecidesForEveryBit)
{
    struct Case {
        const char* in;
        const char* g;
        const char* out;
    };
    // The single enable bit decides for all eight output bits. The last row shows that an enabled
    // buffer hands on z and u bits as they are.
    const Case cases[] = {
        {"LHLHLHLH", "L", "LHLHLHLH"},
        {"LHLHLHLH", "H", "zzzzzzzz"},
        {"LHLHLHLH", "u", "uuuuuuuu"},
        {"LHzHLHuH", "L", "LHzHLHuH"},
    };
    for (const Case& c : cases) {
        BusBuffer buffer("b", ParaMap("(delay=10,size=8)"));
        EXPECT_EQ(evaluate_with(buffer, {{"in", c.in}, {"_g", c.g}}), c.out) << c.in << " _g=" << c.g;
    }
}

TEST(BusBuffer, SizeSetsThePortWidths)
{
    BusBuffer wide("b", ParaMap("(delay=10,size=16)"));
    EXPECT_EQ(port_names(wide), "in< out> _g< ");
    EXPECT_EQ(wide.find_port("in")->width(), 16);
    EXPECT_EQ(wide.find_port("out")->width(), 16);
    EXPECT_EQ(wide.find_port("_g")->width(), 1);
    EXPECT_EQ(wide.parameter_names(), (std::vector<std::string>{"delay", "size"}));
    // Without a size parameter the buffer is 8 bits wide.
    EXPECT_EQ(BusBuffer("b", ParaMap("(delay=4)")).size(), 8);
    // This constructor takes the delay first and the size second.
    BusBuffer direct("b", 7, 12);
    EXPECT_EQ(direct.delay(), 7);
    EXPECT_EQ(direct.find_port("out")->width(), 12);
}

TEST(BusBuffer, RefusesWidthsOutsideOneTo255)
{
    // 0 and 256 lie just outside the range, "none" is no number, and 0x100000000 needs 33 bits, so
    // it does not fit a 32-bit int. The message must quote the text as it was given.
    for (const char* size : {"0", "256", "none", "0x100000000"}) {
        ParaMap parameters("(delay=10)");
        parameters["size"] = size;
        try {
            BusBuffer("b", parameters);
            ADD_FAILURE() << size << ": accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.message, std::string("BusBuffer 'b': 'size' = '") + size
                                     + "' is not a bit width from 1 to 255.");
        }
    }
    // The constructor that takes plain numbers keeps the same range.
    EXPECT_THROW(BusBuffer("b", 10, 0), Error);
    EXPECT_THROW(BusBuffer("b", 10, 300), Error);
}

// Each stage reacts to its input one delay later, reading the input as it was
// at the change: the timing rule of every single-delay part.
TEST(DelayLineAndBuffers, ChainAddsUpTheDelays)
{
    PartBench bench;
    Delay& line = bench.add<Delay>("d", ParaMap("(delay=5)"));
    ThreeStateBuf& buffer = bench.add<ThreeStateBuf>("t", ParaMap("(delay=3)"));
    Port* in = bench.stimulus("in");
    Port* enable = bench.stimulus("enable");
    bench.connect({in, line.find_port("in")});
    bench.connect({line.find_port("out"), buffer.find_port("in")});
    bench.connect({enable, buffer.find_port("_g")});
    Net& out = bench.connect({buffer.find_port("out")});
    bench.prepare(200);
    drive(enable, "L", 0);
    drive(in, "H", 10);
    drive(in, "L", 50);
    drive(enable, "H", 100);
    bench.run(200);
    // The line adds 5 to the input changes at 10 and 50.
    EXPECT_EQ(entries(*line.find_port("out")), "15:H 55:L");
    // The buffer adds 3 to the line's change at 15, so the net is still u at 17 and turns H at 18.
    // In the same way the change at 55 shows at 58.
    EXPECT_EQ(out.value_at(17), "u");
    EXPECT_EQ(out.value_at(18), "H");
    EXPECT_EQ(out.value_at(57), "H");
    EXPECT_EQ(out.value_at(58), "L");
    // Disabled one delay after the enable went H; the net sees no driver.
    EXPECT_EQ(out.value_at(102), "L");
    EXPECT_EQ(out.value_at(103), "z");
}

TEST(Delay, WithDelayZeroCopiesInTheSameTimeStep)
{
    PartBench bench;
    Delay& line = bench.add<Delay>("d", ParaMap("(delay=0)"));
    Port* in = bench.stimulus("in");
    bench.connect({in, line.find_port("in")});
    bench.prepare(50);
    drive(in, "H", 20);
    bench.run(50);
    // The input changes at 20 and the output has the new level at 20 already, while 19 still reads
    // u.
    EXPECT_EQ(line.find_port("out")->value_at(20), "H");
    EXPECT_EQ(line.find_port("out")->value_at(19), "u");
}

TEST(ThreeStateBuf, UnconnectedEnableWritesUOnEveryEvaluation)
{
    PartBench bench;
    ThreeStateBuf& buffer = bench.add<ThreeStateBuf>("t", 4);
    Port* in = bench.stimulus("in");
    bench.connect({in, buffer.find_port("in")});
    bench.prepare(50);
    drive(in, "H", 10);
    drive(in, "L", 20);
    bench.run(50);
    // The enable has no net and reads as u. Both input changes evaluate the part 4 later, and the
    // second u gets its own entry although the level did not change.
    EXPECT_EQ(entries(*buffer.find_port("out")), "14:u 24:u");
}

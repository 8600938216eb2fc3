/*
 * Exercises the parts that drive a net from their own settings: fixed levels, a constant, a single
 * step and an oscillator. Most tests build a part directly, call start with an end time and
 * compare the whole record of its output port, written as time:level pairs, so that a missing,
 * extra or misplaced change shows. Refusals are checked at construction and again when parameters
 * are applied later, where the earlier settings must survive. One test connects the parts on a
 * PartBench and reads their levels at the far end of the nets.
 */
#include "Components/Const.h"
#include "Components/High.h"
#include "Components/Low.h"
#include "Components/Oscillator.h"
#include "Components/PullDown.h"
#include "Components/PullUp.h"
#include "Components/Step.h"
#include "Error.h"
#include "PartBench.h"

#include <gtest/gtest.h>

#include <functional>

// Finds the port by name, so one helper serves each source class in these tests.
static Port* out_of(Component& part)
{
    return part.find_port("out");
}

// Runs construction and expects the Error with the message.
static void expect_refused(const std::function<void()>& construct, const std::string& message,
                           const std::string& what)
{
    try {
        construct();
        // Reached only when construct returns normally. An exception of another type than Error is
        // not caught here and fails the test by itself.
        ADD_FAILURE() << what << ": accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, message) << what;
    }
}

TEST(FixedLevelSource, HoldsItsLevelFromTimeZeroAndIgnoresParameters)
{
    // The keys look meaningful but must have no effect: High still gives H although level=L is
    // passed.
    const ParaMap ignored("(delay=5,level=L)");
    struct Case {
        std::unique_ptr<FixedLevelSource> part;
        const char* level;
    };
    // The pulls record the levels p and n of their own, not H and L; turning them into a plain
    // level is left to the net.
    Case cases[] = {
        {std::make_unique<High>("h", ignored), "H"},
        {std::make_unique<Low>("l", ignored), "L"},
        {std::make_unique<PullUp>("pu", ignored), "p"},
        {std::make_unique<PullDown>("pd", ignored), "n"},
    };
    for (Case& c : cases) {
        // Parameters can arrive at construction or later, so both ways are tried before the start.
        c.part->set_parameters(ignored);
        c.part->start(1000);
        EXPECT_EQ(entries(*out_of(*c.part)), std::string("0:") + c.level) << c.part->get_type();
        EXPECT_TRUE(c.part->parameter_names().empty()) << c.part->get_type();
        EXPECT_EQ(port_names(*c.part), "out> ") << c.part->get_type();
    }
}

TEST(Const, ReadsValueAsHexadecimalCutOrWidenedToSize)
{
    struct Case {
        const char* size;
        const char* value;
        const char* levels;
    };
    // A hexadecimal digit gives four levels, highest bit first, so 10 in 8 bits is LLLHLLLL. A
    // smaller size drops high bits and a larger one adds L in front. In zH each letter is one
    // level instead of a digit, which leaves four L to fill 6 bits.
    const Case cases[] = {
        {"8", "ff", "HHHHHHHH"},
        {"4", "ff", "HHHH"},
        {"12", "ff", "LLLLHHHHHHHH"},
        {"8", "10", "LLLHLLLL"},
        {"0x5", "1f", "HHHHH"},
        {"6", "zH", "LLLLzH"},
        {"3", "", "LLL"},
        // More digits than any Value can hold: only the low ones count.
        {"8", "123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0a5", "HLHLLHLH"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string("size=") + c.size + " value=" + c.value;
        ParaMap parameters;
        parameters["size"] = c.size;
        parameters["value"] = c.value;
        Const part("c1", parameters);
        // The constant is there from construction on, before any run.
        EXPECT_EQ(entries(*out_of(part)), std::string("0:") + c.levels) << what;
        EXPECT_EQ(part.value(), c.levels) << what;
        EXPECT_EQ(port_names(part), "out> ") << what;
    }
}

TEST(Const, RecordsItsValueAtTimeZeroWhateverTheTime)
{
    Const part("c1", ParaMap("(size=4,value=a)"));
    part.reset();
    // Neither 500 nor 800 may turn up in the record, since a reader asking for an earlier time
    // must find the constant too.
    part.evaluate(500);
    EXPECT_EQ(entries(*out_of(part)), "0:HLHL");
    part.reset();
    part.start(800);
    EXPECT_EQ(entries(*out_of(part)), "0:HLHL");
    EXPECT_EQ(part.parameter_names(), (std::vector<std::string>{"size", "value"}));
}

TEST(Const, RefusesMissingParametersAndWidthsOutsideOneTo255)
{
    struct Case {
        const char* parameters;
        const char* message;
    };
    // The second row lacks both parameters and the message names size, so size is looked for
    // before value.
    const Case cases[] = {
        {"(value=ff)", "A Const unit needs a 'size' parameter."},
        {"(other=1)", "A Const unit needs a 'size' parameter."},
        {"(size=8)", "A Const unit needs a 'value' parameter."},
        {"(size=0,value=1)", "Const 'c1': 'size' = '0' is not a bit width from 1 to 255."},
        {"(size=256,value=1)", "Const 'c1': 'size' = '256' is not a bit width from 1 to 255."},
        {"(size=wide,value=1)", "Const 'c1': 'size' = 'wide' is not a bit width from 1 to 255."},
    };
    for (const Case& c : cases)
        expect_refused([&] { Const("c1", ParaMap(c.parameters)); }, c.message, c.parameters);
}

TEST(Const, KeepsItsWidthWhenParametersAreAppliedAgain)
{
    Const part("c1", ParaMap("(size=8,value=ff)"));
    part.set_parameters(ParaMap("(size=8,value=3c)"));
    EXPECT_EQ(part.value(), "LLHHHHLL");
    // The refused map also carries a new value. The old one must remain, so the size has to be
    // judged before anything is stored.
    expect_refused([&] { part.set_parameters(ParaMap("(size=4,value=1)")); },
                   "Const 'c1': the size cannot change from 8 to 4 once the part is built.", "resize");
    EXPECT_EQ(part.value(), "LLHHHHLL");
    EXPECT_EQ(part.size(), 8);
}

TEST(Step, ChangesLevelOnceAtItsDelay)
{
    struct Case {
        const char* parameters;
        const char* waveform;
    };
    // Any of the non-zero settings here inverts the step, so 5 acts like 1.
    const Case cases[] = {
        {"(delay=100,inverted=0)", "0:L 100:H"},
        {"(delay=100,inverted=1)", "0:H 100:L"},
        {"(delay=40,inverted=5)", "0:H 40:L"},
        // The second record at time 0 replaces the first.
        {"(delay=0,inverted=0)", "0:H"},
        {"(delay=0,inverted=1)", "0:L"},
    };
    for (const Case& c : cases) {
        Step part("s", ParaMap(c.parameters));
        // The whole waveform is recorded by start itself; no simulator runs here.
        part.start(1000);
        EXPECT_EQ(entries(*out_of(part)), c.waveform) << c.parameters;
    }
}

TEST(Oscillator, WritesEveryEdgeUpToTheEndTime)
{
    struct Case {
        const char* parameters;
        int end_time;
        const char* waveform;
    };
    // The rows follow end / period + 1 pulses, with the division cut toward zero and the offset
    // left out: 2600 / 1000 + 1 is 3, -999 / 1000 + 1 is 1 and -1000 / 1000 + 1 is 0. A pulse is
    // an H and its L, so the last L can fall after the end, as 499 does for an end of 400. With
    // the offset 2147483400 the L would come 500 later, above 2147483647, and is dropped.
    const Case cases[] = {
        {"(frequency=1000000,offset=0)", 2600, "0:H 500:L 1000:H 1500:L 2000:H 2500:L"},
        // Period 333 ns: high for 166, low for 167.
        {"(frequency=3000000,offset=0)", 400, "0:H 166:L 333:H 499:L"},
        // An end time shorter than the period gives one pulse at the offset.
        {"(frequency=1000000,offset=100)", 700, "0:L 100:H 600:L"},
        {"(frequency=1000000,offset=0)", -999, "0:H 500:L"},
        {"(frequency=1000000,offset=0)", -1000, "0:L"},
        // The shortest period allowed.
        {"(frequency=500000000,offset=0)", 4, "0:H 1:L 2:H 3:L 4:H 5:L"},
        // Edges beyond the last representable time are left out.
        {"(frequency=1000000,offset=2147483400)", 100, "0:L 2147483400:H"},
        {"(frequency=1000000,offset=2147481947)", 5000,
            "0:L 2147481947:H 2147482447:L 2147482947:H 2147483447:L"},
    };
    for (const Case& c : cases) {
        Oscillator part("osc", ParaMap(c.parameters));
        part.start(c.end_time);
        EXPECT_EQ(entries(*out_of(part)), c.waveform) << c.parameters << " end " << c.end_time;
    }
}

TEST(Oscillator, RefusesFrequenciesWithoutAUsablePeriod)
{
    // 600000000 Hz gives a period under 2 ns, 0.4 Hz one beyond the time range.
    const char* frequencies[] = {"0", "-5", "abc", "nan", "600000000", "1e12", "0.4"};
    // A NaN compares false with both bounds, so a check must accept what lies in the range; one
    // that refuses what lies outside would let it through.
    for (const char* frequency : frequencies) {
        ParaMap parameters("(offset=0)");
        parameters["frequency"] = frequency;
        try {
            Oscillator("osc", parameters);
            ADD_FAILURE() << frequency << ": accepted";
        } catch (const Error& e) {
            // Only the common opening is compared here, because the rest depends on the frequency;
            // one full message follows below.
            EXPECT_NE(e.message.find("Oscillator 'osc': the frequency"), std::string::npos) << e.message;
        }
    }
    expect_refused([] { Oscillator("osc", ParaMap("(frequency=0)")); },
                   "Oscillator 'osc': the frequency 0 Hz is out of range (its period must be 2 to "
                   "2147483647 ns).",
                   "message");
    // A frequency of 0.5 Hz has a period of 2 s, which is 2000000000 ns and still fits, while 0.4
    // Hz would need 2500000000.
    EXPECT_EQ(Oscillator("osc", ParaMap("(frequency=0.5)")).period(), 2000000000);
}

TEST(Oscillator, KeepsItsSettingsWhenARefusedFrequencyIsApplied)
{
    Oscillator part("osc", ParaMap("(frequency=2000000,offset=10)"));
    // The offset 20 would be valid alone. The old 10 must stay, so nothing may be stored until the
    // frequency has passed.
    EXPECT_THROW(part.set_parameters(ParaMap("(frequency=0,offset=20)")), Error);
    EXPECT_EQ(part.period(), 500);
    EXPECT_EQ(part.offset(), 10);
}

TEST(SignalSources, DriveTheirNetsInARun)
{
    PartBench bench;
    Step& step = bench.add<Step>("s", ParaMap("(delay=30,inverted=0)"));
    Const& value = bench.add<Const>("c", ParaMap("(size=4,value=9)"));
    PullUp& pull_up = bench.add<PullUp>("pu", ParaMap());
    Port* step_reader = bench.create_port(1, PortDirection::Input, "step");
    Port* bus_reader = bench.create_port(4, PortDirection::Input, "bus");
    Net& pulled = bench.connect({out_of(pull_up)});
    bench.connect({out_of(step), step_reader});
    bench.connect({out_of(value), bus_reader});
    bench.prepare(100);
    bench.run(100);
    // The delay is the first time that reads the new level, so 29 is still L.
    EXPECT_EQ(step_reader->get_value(29), "L");
    EXPECT_EQ(step_reader->get_value(30), "H");
    EXPECT_EQ(bus_reader->get_value(50), "HLLH");
    // A pull-up alone resolves to H.
    EXPECT_EQ(pulled.value_at(0), "H");
}

TEST(SignalSources, RefuseTimesThatAreNotZeroOrMore)
{
    // parse_number reads no sign, so a negative number only comes from a
    // text without digits or one that wraps beyond 2^31 - 1.
    expect_refused([] { Step("s", ParaMap("(delay=soon,inverted=0)")); },
                   "Step 's': 'delay' = 'soon' is not a time of 0 ns or more.", "step delay");
    expect_refused([] { Step("s", ParaMap("(delay=2147483648,inverted=0)")); },
                   "Step 's': 'delay' = '2147483648' is not a time of 0 ns or more.", "step wrap");
    // This number is above 2^32 - 1 and gets a refusal of its own, unlike 2147483648 above, which
    // fits 32 unsigned bits and is refused as a time.
    expect_refused([] { Step("s", ParaMap("(delay=1,inverted=99999999999)")); },
                   "Step 's': 'inverted' = '99999999999' is not a number that fits in 32 bits.",
                   "inverted");
    expect_refused([] { Oscillator("osc", ParaMap("(frequency=1000,offset=later)")); },
                   "Oscillator 'osc': 'offset' = 'later' is not a time of 0 ns or more.", "offset");
    Step step("s", ParaMap("(delay=20,inverted=1)"));
    // The delay 30 is valid and comes with a refused inverted, so both must be read before either
    // is stored.
    EXPECT_THROW(step.set_parameters(ParaMap("(delay=30,inverted=x99999999999)")), Error);
    EXPECT_EQ(step.delay(), 20);
    EXPECT_TRUE(step.inverted());
}

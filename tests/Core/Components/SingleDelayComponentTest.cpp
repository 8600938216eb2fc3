#include "Components/SingleDelayComponent.h"

#include "Core/ValuePrint.h"
#include "Kernel/PlainKernel.h"
#include "Support/KernelParts.h"
#include "Support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Two inputs; notes when it evaluates and what its inputs read then.
class TwoInputs : public SingleDelayComponent {
public:
    TwoInputs(const std::string& name, const ParaMap& parameters, bool declares_reading_back = false)
        : SingleDelayComponent("TwoInputs", name, parameters)
        , a(create_pin(PortDirection::Input, "a"))
        , b(create_pin(PortDirection::Input, "b"))
        , q(create_pin(PortDirection::Output, "q"))
    {
        if (declares_reading_back)
            _read_inputs_one_delay_back();
        apply_parameters();
    }

    void evaluate(int time) override
    {
        const Value both = Logic::bitwise_and(a->get_value(time - delay()), b->get_value(time - delay()));
        seen.push_back(std::to_string(time) + ":" + both.to_string());
        q->set_value(both, time);
    }

    Port* a;
    Port* b;
    Port* q;
    std::vector<std::string> seen;
};

}

TEST(SingleDelayComponentTest, EvaluatesOneDelayLaterAndReadsInputsAtTheChange)
{
    SimulatorScope scope;
    TwoInputs part("u1", ParaMap("(delay=7)"));
    EXPECT_EQ(part.delay(), 7);
    EXPECT_EQ(part.parameter_names(), std::vector<std::string>{"delay"});
    part.a->set_value(Value("H", 0), 100);
    part.b->set_value(Value("H", 0), 100);
    part.a->set_value(Value("L", 0), 103);
    scope.simulator->run_until(1000);
    // One evaluation per changed input at 107: the second drives no change.
    EXPECT_EQ(part.seen, (std::vector<std::string>{"107:H", "107:H", "110:L"}));
    ASSERT_EQ(part.q->size(), 2u);
    EXPECT_EQ(part.q->value_at(107), "H");
}

// A part that says it reads every input one delay back evaluates once for
// inputs that change at one time (the plain kernel keeps one evaluation per
// input), with the same records; with no delay it reads the present and
// evaluates once per input. A delay set later counts as one set at the start.
TEST(SingleDelayComponentTest, PartReadingBackEvaluatesOncePerTime)
{
    struct Case {
        const char* parameters;
        int later_delay; // -1: none
    } cases[] = {{"(delay=7)", -1}, {"(delay=0)", -1}, {"(delay=7)", 3}, {"(delay=7)", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameters) + " then " + std::to_string(c.later_delay));
        SimulatorScope scope;
        TwoInputs part("u1", ParaMap(c.parameters), true);
        if (c.later_delay >= 0)
            part.set_delay(c.later_delay);
        const int d = part.delay();
        part.a->set_value(Value("H", 0), 100);
        part.b->set_value(Value("H", 0), 100);
        part.a->set_value(Value("L", 0), 103);
        scope.simulator->run_until(1000);
        const std::string first = std::to_string(100 + d) + ":H";
        const std::string second = std::to_string(103 + d) + ":L";
        std::vector<std::string> expected{first, second};
        if (d == 0 || plain_kernel)
            expected.insert(expected.begin(), first);
        EXPECT_EQ(part.seen, expected);
        ASSERT_EQ(part.q->size(), 2u);
        EXPECT_EQ(part.q->value_at(100 + d), "H");
    }
}

// A part that hears its changes itself is told each one, though its
// evaluations are keyed by the part.
TEST(SingleDelayComponentTest, PartHearingEveryChangeIsToldEach)
{
    struct Hearing : TwoInputs {
        Hearing()
            : TwoInputs("u1", ParaMap("(delay=7)"), true)
        {
            _hear_every_change();
        }
        void value_changed(ValueHistory* source, const ValueChange& change) override
        {
            heard.push_back(std::to_string(change.time));
            TwoInputs::value_changed(source, change);
        }
        std::vector<std::string> heard;
    };
    SimulatorScope scope;
    Hearing part;
    part.a->set_value(Value("H", 0), 100);
    part.b->set_value(Value("H", 0), 100);
    part.a->set_value(Value("L", 0), 103);
    scope.simulator->run_until(1000);
    EXPECT_EQ(part.heard, (std::vector<std::string>{"100", "100", "103"}));
    EXPECT_EQ(part.seen.size(), plain_kernel ? 3u : 2u);
}

// Both inputs of a part on one wire, another part's input between them:
// the part evaluates as for two wires changing together, once per change
// where it reads back (the plain kernel once per input told). An input with
// a record of its own that already holds the wire's first level is told
// nothing then, while the other begins to follow the wire and is told.
TEST(SingleDelayComponentTest, BothInputsOnOneWireEvaluateAsOnTwoWires)
{
    using Seen = std::vector<std::string>;
    struct Case {
        const char* parameters;
        bool a_holds_h; // "a" records H at 50 itself (told: its part evaluates at 57)
        Seen normal;
        Seen plain;
    } cases[] = {
        {"(delay=7)", false, {"107:H", "110:L", "117:H"}, {"107:H", "107:H", "110:L", "110:L", "117:H", "117:H"}},
        {"(delay=7)", true, {"57:u", "107:H", "110:L", "117:H"}, {"57:u", "107:H", "110:L", "110:L", "117:H", "117:H"}},
        {"(delay=0)", false, {"100:H", "100:H", "103:L", "103:L", "110:H", "110:H"},
         {"100:H", "100:H", "103:L", "103:L", "110:H", "110:H"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameters) + (c.a_holds_h ? " a holds H" : ""));
        SimulatorScope scope;
        WaveSource source("s", 1, {});
        TwoInputs part("u1", ParaMap(c.parameters), true);
        Gate other("u2", 5, false);
        Net wire("w", 1);
        for (Port* port : {source.out, part.a, other.in, part.b})
            wire.add_port(port, NetSide::Outside);
        if (c.a_holds_h)
            part.a->ValueHistory::record(Value("H", 0), 50);
        for (const auto& [time, text] : {std::pair{100, "H"}, {103, "L"}, {110, "H"}})
            source.out->set_value(Value(text, 0), time);
        scope.simulator->run_until(1000);
        EXPECT_EQ(part.seen, plain_kernel ? c.plain : c.normal);
        EXPECT_EQ(part.a->follows_another(), !plain_kernel && !c.a_holds_h);
        EXPECT_EQ(other.evaluations, 3);
        EXPECT_EQ(part.q->value_at(1000), "H");
    }
}

TEST(SingleDelayComponentTest, DelayParameter)
{
    // Every part reads "delay" through one reader, so one refusal per fault.
    const std::string not_a_time = "' is not a time of 0 ns or more.";
    struct Case {
        const char* parameters;
        int delay;
        std::string refusal;
    } cases[] = {
        {"(size=4)", 5, ""},
        {"(delay=0)", 0, ""},
        {"(delay=12ns)", 12, ""},
        {"(delay=)", 5, "TwoInputs 'u7': 'delay' = '" + not_a_time},
        {"(delay=fast)", 5, "TwoInputs 'u7': 'delay' = 'fast" + not_a_time},
        {"(delay=3000000000)", 5, "TwoInputs 'u7': 'delay' = '3000000000" + not_a_time},
        {"(delay=99999999999)", 5,
         "TwoInputs 'u7': 'delay' = '99999999999' is not a number that fits in 32 bits."},
    };
    for (const Case& c : cases) {
        TwoInputs part("u7", ParaMap());
        part.set_delay(5);
        try {
            part.set_parameters(ParaMap(c.parameters));
            EXPECT_EQ(c.refusal, "") << c.parameters;
        } catch (const Error& error) {
            EXPECT_EQ(error.message, c.refusal) << c.parameters;
        }
        EXPECT_EQ(part.delay(), c.delay) << c.parameters;
    }
    TwoInputs part("u8", ParaMap());
    try {
        part.set_delay(-1);
        FAIL() << "a negative delay was set";
    } catch (const Error& error) {
        EXPECT_EQ(error.message, "TwoInputs 'u8': 'delay' = '-1' is not a time of 0 ns or more.");
    }
    EXPECT_THROW(TwoInputs("u9", ParaMap("(delay=none)")), Error);
}

TEST(SingleDelayComponentTest, EvaluationBeyondTheLastTimeIsNotScheduled)
{
    // The change at INT_MAX - 10 evaluates at the last time; the one at
    // INT_MAX - 5 never does.
    for (const bool reads_back : {false, true}) {
        SimulatorScope scope;
        TwoInputs part("u1", ParaMap("(delay=10)"), reads_back);
        part.a->set_value(Value("H", 0), INT_MAX - 5);
        part.b->set_value(Value("H", 0), INT_MAX - 10);
        scope.simulator->run_until(INT_MAX);
        EXPECT_EQ(part.seen, std::vector<std::string>{std::to_string(INT_MAX) + ":u"}) << reads_back;
    }
}

TEST(SingleDelayComponentTest, ChainOfGatesFollowsTheSourceOneDelayPerStage)
{
    Holder top("top");
    WaveSource source("src", 1, {{0, Value("L", 0)}, {10, Value("H", 0)}, {20, Value("L", 0)}});
    Gate buffer("buf", 2, false);
    Gate inverter("inv", 3, true);
    top.hold(&source);
    top.hold(&buffer);
    top.hold(&inverter);
    auto a = wire("a", source.out, {buffer.in});
    auto b = wire("b", buffer.out, {inverter.in});
    SimulatorScope scope(&top);
    for (int run = 0; run < 2; ++run) {
        scope.simulator->reset(100);
        scope.simulator->run_until(101);
        std::vector<std::string> trace;
        for (std::size_t i = 0; i < inverter.out->size(); ++i)
            trace.push_back(std::to_string(inverter.out->time_of_entry(i)) + ":"
                            + inverter.out->value_of_entry(i).to_string());
        EXPECT_EQ(trace, (std::vector<std::string>{"5:H", "15:L", "25:H"})) << "run " << run;
        EXPECT_EQ(b->value_at(12), "H");
    }
}

TEST(SingleDelayComponentTest, CircuitTornDownMidRunLeavesNoQueuedPointers)
{
    auto top = std::make_unique<Holder>("top");
    auto source = std::make_unique<WaveSource>(
        "src", 1, std::vector<std::pair<int, Value>>{{0, Value("L", 0)}, {10, Value("H", 0)}});
    auto gate = std::make_unique<Gate>("g", 5, true);
    top->hold(source.get());
    top->hold(gate.get());
    auto net = wire("a", source->out, {gate->in});
    top->nets.push_back(net.get());
    SimulatorScope scope(top.get());
    scope.simulator->reset(100);
    scope.simulator->run_until(3);
    EXPECT_EQ(scope.simulator->current_time(), 5) << "the gate's evaluation at 5 is still queued";
    gate.reset();
    net.reset();
    source.reset();
    top.reset();
    {
        CapturedTraces quiet;
        scope.simulator->print_status();
    }
    scope.simulator->run_until(100);
    EXPECT_EQ(scope.simulator->top_component(), nullptr);
    scope.simulator->reset(100);
}

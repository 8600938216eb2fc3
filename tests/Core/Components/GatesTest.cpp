/*
 * Checks the simple logic gates and the chips that put several of them into one package. Truth
 * tables are read from single gates evaluated by hand, with a fresh gate for each input
 * combination. Timing is checked on a bench that connects the parts, drives stimuli and compares
 * the recorded output entries with sums of delays. For the chips, the tests look at how the delay
 * reaches the inner gates, which input drives which gate, and what stays behind on a net when a
 * chip is deleted.
 */
#include "Components/And.h"
#include "Components/DM74LS00.h"
#include "Components/DM74LS04.h"
#include "Components/DM74LS08.h"
#include "Components/DM74LS32.h"
#include "Components/High.h"
#include "Components/Inv.h"
#include "Components/Nand.h"
#include "Components/Nor.h"
#include "Components/Or.h"
#include "Components/Xnor.h"
#include "Components/Xor.h"
#include "PartBench.h"
#include "Support/TextUtils.h"

#include <gtest/gtest.h>

#include <functional>

using GateMaker = std::function<std::unique_ptr<SingleDelayComponent>()>;

// Wraps the gate's class behind one function type, so that a single table can hold six different
// classes. Each call builds a new gate with delay 3.
template <typename Gate>
static GateMaker maker()
{
    return [] { return std::make_unique<Gate>("g", ParaMap("(delay=3)")); };
}

// Sets the inputs at 0 and evaluates one delay later; answers "out" then.
static std::string output_for(SingleDelayComponent& gate,
                              std::initializer_list<std::pair<const char*, char>> inputs)
{
    for (const auto& [name, level] : inputs)
        gate.find_port(name)->set_value(Value(level, 1), 0);
    // With delay 3 the gate is evaluated at 3, reads its inputs at 0 and writes "out" at 3.
    gate.evaluate(gate.delay());
    return gate.find_port("out")->value_at(gate.delay()).to_string();
}

TEST(TwoInputGate, TruthTables)
{
    // Inputs a and b per column: LL LH HL HH Lu Hu uL uH.
    const char inputs[][2] = {{'L', 'L'}, {'L', 'H'}, {'H', 'L'}, {'H', 'H'},
                              {'L', 'u'}, {'H', 'u'}, {'u', 'L'}, {'u', 'H'}};
    struct Case {
        const char* type;
        GateMaker make;
        const char* outputs;
    };
    // Each character belongs to one input column. A level that settles the result wins over u: for
    // And, L with u is L, but H with u is u. Xor and Xnor need both inputs, so every column with a
    // u gives u.
    const Case cases[] = {
        {"And", maker<And>(), "LLLHLuLu"},
        {"Nand", maker<Nand>(), "HHHLHuHu"},
        {"Or", maker<Or>(), "LHHHuHuH"},
        {"Nor", maker<Nor>(), "HLLLuLuL"},
        {"Xor", maker<Xor>(), "LHHLuuuu"},
        {"Xnor", maker<Xnor>(), "HLLHuuuu"},
    };
    for (const Case& c : cases) {
        std::string outputs;
        for (const auto& [a, b] : inputs) {
            // A new gate for each column, so no entry of an earlier column can be read back as a
            // result.
            auto gate = c.make();
            outputs += output_for(*gate, {{"a", a}, {"b", b}});
        }
        EXPECT_EQ(outputs, c.outputs) << c.type;
        EXPECT_EQ(c.make()->get_type(), c.type);
    }
}

TEST(Inv, TruthTable)
{
    const std::pair<char, const char*> cases[] = {{'L', "H"}, {'H', "L"}, {'u', "u"}};
    for (const auto& [in, out] : cases) {
        Inv gate("g", ParaMap("(delay=3)"));
        EXPECT_EQ(output_for(gate, {{"in", in}}), out) << in;
    }
}

TEST(Gates, PinsInCreationOrder)
{
    EXPECT_EQ(port_names(Xor("g", ParaMap())), "a< b< out> ");
    EXPECT_EQ(port_names(Inv("g", ParaMap())), "in< out> ");
    EXPECT_EQ(Nor("g", ParaMap()).parameter_names(), std::vector<std::string>{"delay"});
}

TEST(Gates, ChainSwitchesOneDelayPerStage)
{
    PartBench bench;
    Inv& inverter = bench.add<Inv>("i", ParaMap("(delay=3)"));
    And& gate = bench.add<And>("a", ParaMap("(delay=5)"));
    // Left without any connection on purpose: its inputs never change during the run.
    Nor& never = bench.add<Nor>("n", ParaMap("(delay=2)"));
    Port* in = bench.stimulus("in");
    Port* enable = bench.stimulus("enable");
    bench.connect({in, inverter.find_port("in")});
    bench.connect({inverter.find_port("out"), gate.find_port("a")});
    bench.connect({enable, gate.find_port("b")});
    Net& out = bench.connect({gate.find_port("out")});
    bench.prepare(200);
    drive(in, "H", 10);
    drive(enable, "H", 10);
    drive(in, "L", 50);
    bench.run(200);
    // The inverter adds 3 to the changes at 10 and 50.
    EXPECT_EQ(entries(*inverter.find_port("out")), "13:L 53:H");
    // The enable at 10 evaluates the AND at 15 with a still u: u AND H.
    EXPECT_EQ(entries(out), "15:u 18:L 58:H");
    // A gate whose inputs never change is never evaluated.
    EXPECT_EQ(never.find_port("out")->size(), 0u);
    // Reading a port that has no entries answers u.
    EXPECT_EQ(never.find_port("out")->value_at(100), "u");
}

TEST(And, LowInputDecidesAgainstAnUnconnectedOne)
{
    PartBench bench;
    And& gate = bench.add<And>("a", ParaMap("(delay=3)"));
    Port* a = bench.stimulus("a");
    bench.connect({a, gate.find_port("a")});
    bench.prepare(100);
    drive(a, "L", 10);
    drive(a, "H", 50);
    bench.run(100);
    // Input b has no net and reads as u. L on a settles the result at 10 + 3 = 13, while H at 50
    // leaves it open, so the output goes back to u at 53.
    EXPECT_EQ(entries(*gate.find_port("out")), "13:L 53:u");
}

TEST(GateChip, PortsDelaysAndTypeNames)
{
    struct Case {
        // The table owns the chips through their common base, so the loop below can only use what
        // every chip offers.
        std::unique_ptr<GateChip> chip;
        const char* type;
        int delay;
        const char* ports;
    };
    const char* quad = "A1< B1< Y1> A2< B2< Y2> A3< B3< Y3> A4< B4< Y4> ";
    Case cases[] = {
        {std::make_unique<DM74LS00>("u1", DM74LS00::default_options()), "74LS00", 10, quad},
        {std::make_unique<DM74LS04>("u2", DM74LS04::default_options()), "74LS04", 10,
         "A1< Y1> A2< Y2> A3< Y3> A4< Y4> A5< Y5> A6< Y6> "},
        {std::make_unique<DM74LS08>("u3", DM74LS08::default_options()), "74LS08", 13, quad},
        // Its gates are built with 3 ns; the chip's default 14 ns is what counts.
        {std::make_unique<DM74LS32>("u4", DM74LS32::default_options()), "74LS32", 14, quad},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.chip->get_type(), c.type);
        EXPECT_EQ(port_names(*c.chip), c.ports) << c.type;
        EXPECT_EQ(c.chip->parameter_names(), std::vector<std::string>{"delay"}) << c.type;
        EXPECT_EQ(c.chip->delay(), c.delay) << c.type;
        // Each gate keeps a delay of its own and works with that one, so the chip's delay must
        // have been handed to all of them.
        for (const auto& gate : c.chip->gates())
            EXPECT_EQ(gate->delay(), c.delay) << c.type;
    }
}

TEST(GateChip, EveryGateSwitchesWithTheChipDelay)
{
    PartBench bench;
    DM74LS00& chip = bench.add<DM74LS00>("u1", ParaMap("(delay=20)"));
    Port* in = bench.stimulus("in");
    // One net feeds both inputs of all four gates. With A and B equal, a NAND acts as an inverter.
    Net& inputs = bench.connect({in});
    for (const char* name : {"A1", "B1", "A2", "B2", "A3", "B3", "A4", "B4"})
        inputs.add_port(chip.find_port(name), NetSide::Outside);
    bench.prepare(200);
    drive(in, "H", 10);
    drive(in, "L", 60);
    bench.run(200);
    // H at 10 gives L at 10 + 20 = 30, and L at 60 gives H at 80.
    for (const char* name : {"Y1", "Y2", "Y3", "Y4"})
        EXPECT_EQ(entries(*chip.find_port(name)), "30:L 80:H") << name;
}

// An input change evaluates only the gate that owns the input: the others
// record nothing, as gates whose inputs never changed.
TEST(GateChip, EachInputDrivesOnlyItsOwnGate)
{
    PartBench bench;
    DM74LS04& chip = bench.add<DM74LS04>("u1", DM74LS04::default_options());
    Port* in = bench.stimulus("in");
    // Only the input of the third inverter is connected.
    bench.connect({in, chip.find_port("A3")});
    bench.prepare(100);
    drive(in, "H", 10);
    drive(in, "L", 40);
    bench.run(100);
    for (int gate = 1; gate <= 6; ++gate) {
        const std::string name = format_string("Y%d", gate);
        // With the default delay of 10, the changes at 10 and 40 show at 20 and 50 on Y3. The
        // other five outputs must have no entry at all, not even a u.
        EXPECT_EQ(entries(*chip.find_port(name)), gate == 3 ? "20:L 50:H" : "") << name;
    }
}

TEST(GateChip, DeletedChipLeavesNoPortOnANet)
{
    // The nets are declared outside the inner block and outlive the chip. A port still listed
    // afterwards would be a pointer to a deleted object.
    Net input("in", 1);
    Net output("out", 1);
    {
        DM74LS08 chip("u1", DM74LS08::default_options());
        input.add_port(chip.find_port("A2"), NetSide::Outside);
        output.add_port(chip.find_port("Y4"), NetSide::Outside);
    }
    EXPECT_TRUE(input.get_ports().empty());
    EXPECT_TRUE(output.get_ports().empty());
}

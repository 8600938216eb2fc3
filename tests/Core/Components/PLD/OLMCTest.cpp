/*
 * Runs output cells inside a compiled device and a live simulator, and checks when a level appears
 * at a pin as well as which one. The fixture compiles equations behind a fixed pin header and
 * initialises the cells; a test then drives input pins at given times and reads output pins.
 * Reading a pin runs the simulator up to that time, so the readings of a test go forward in time
 * and an input change has to be set before the run passes it. Cells are asked directly where the
 * undelayed feedback value matters and not the pin level.
 */
#include "Components/PLD/ATF22V10C.h"
#include "Components/PLD/CombinatorialOLMC.h"
#include "Components/PLD/OLMCFeedback.h"
#include "Components/PLD/PalAsmCompiler.h"
#include "Components/PLD/PldOutputPin.h"
#include "Components/PLD/RegisterOLMC.h"

#include "Core/Components/PLD/PldTestPins.h"
#include "Support/KernelParts.h"
#include "TLog.h"
#include "Support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <string>

// A device with delay 10 built from test_pins and the given equations, its
// cells started as a simulation start does, inside a simulator of its own.
class OLMCTest : public testing::Test {
protected:
    static constexpr int d = 10;

    void load(const std::string& equations, const std::string& pins = test_pins)
    {
        PalAsmCompiler(&device).compile(pins + equations);
        // Compiling creates the cells but does not start them; init does that, registers first and
        // combinational cells after them.
        for (OLMC* cell : device.registered_olmcs())
            cell->init();
        for (OLMC* cell : device.combinatorial_olmcs())
            cell->init();
    }
    void drive(const std::string& pin, char level, int time)
    {
        device.find_port(pin)->set_value(Value(level, 1), time);
    }
    // The level the named pin shows at the time, after running up to it.
    std::string pin_at(const std::string& pin, int time)
    {
        scope.simulator->run_until(time);
        return device.find_port(pin)->get_value(time).to_string();
    }
    OLMC* cell(const std::string& name) { return device.find_olmc(name); }

    // Declared before the device, so the simulator exists while the device is built and is
    // destroyed after it.
    SimulatorScope scope;
    ATF22V10C device{"U1", d};
};

TEST_F(OLMCTest, CapacityFollowsThePinNumber)
{
    // Indexed by pin number less 13: pin 18 reads entry 5, which is 16 product terms. The numbers
    // rise by two towards the middle pins 18 and 19, and pins 13 and 24 have no capacity at all.
    const int capacities[] = {0, 8, 10, 12, 14, 16, 16, 14, 12, 10, 8, 0}; // pins 13 to 24
    for (int number = 13; number <= 24; ++number) {
        PldOutputPin pin("X", false, number);
        CombinatorialOLMC cell(&device, &pin, false, false);
        EXPECT_EQ(cell.capacity(), capacities[number - 13]) << "pin " << number;
    }
}

TEST_F(OLMCTest, AConstantCellDrivesItsPinFromTimeZero)
{
    load("O14 = VCC");
    // Starting a cell writes L to its pin from three delays before zero, here -30, so the pin is
    // undefined up to -31. The constant then appears at 0 itself, without the usual delay.
    EXPECT_EQ(pin_at("O14", -3 * d - 1), "u");
    EXPECT_EQ(pin_at("O14", -3 * d), "L");
    EXPECT_EQ(pin_at("O14", -1), "L");
    EXPECT_EQ(pin_at("O14", 0), "H");
}

TEST_F(OLMCTest, ACombinationalCellFollowsItsInputsOneDelayLater)
{
    // IA=H and IB=L make the product true at 0, which the pin shows at 10. IB rising at 100 makes
    // it false, shown at 110. The readings one unit earlier prove that the change does not come
    // too soon.
    load("O14 = IA * /IB");
    drive("IA", 'H', 0);
    drive("IB", 'L', 0);
    drive("IB", 'H', 100);
    EXPECT_EQ(pin_at("O14", d - 1), "L");
    EXPECT_EQ(pin_at("O14", d), "H");
    EXPECT_EQ(pin_at("O14", 100 + d - 1), "H");
    EXPECT_EQ(pin_at("O14", 100 + d), "L");
}

TEST_F(OLMCTest, PinAndEquationInversionsCancel)
{
    // O18 is inverted once by its pin, named _O18, and once by the equation. With IA at H the pin
    // is therefore H, while O14 reads the feedback value and gets L, two delays after the input
    // change.
    load("/O18 = IA\nO14 = O18");
    drive("IA", 'H', 100);
    EXPECT_EQ(pin_at("_O18", 100 + d), "H");
    // The feedback value carries the equation's inversion only.
    EXPECT_EQ(cell("O18")->output_value(100).to_string(), "L");
    EXPECT_EQ(pin_at("O14", 100 + 2 * d), "L");
}

TEST_F(OLMCTest, TheOutputEnableGivesHighImpedanceOrUndefined)
{
    load("O14.T = IA\nO14.E = IB");
    drive("IA", 'H', 0);
    // An undefined enable makes the pin undefined rather than z, and an enable that is itself z is
    // treated the same way.
    const std::pair<char, const char*> cases[] = {{'H', "H"}, {'L', "z"}, {'u', "u"}, {'z', "u"}};
    int time = 0;
    for (const auto& [enable, shown] : cases) {
        time += 100;
        drive("IB", enable, time);
        EXPECT_EQ(pin_at("O14", time + d), shown) << "enable " << enable;
    }
}

struct RegisterCase {
    char ar, sp, signal;
    const char* stored;
};

TEST_F(OLMCTest, ARegisterStoresAtARisingClockEdge)
{
    // AR wins over SP and the signal: H stores L even when the other two are H, and an undefined
    // AR stores u. With AR at L, SP at H stores H whatever the signal, and an undefined SP stores
    // u. The signal counts only when both are L.
    const RegisterCase cases[] = {
        {'H', 'L', 'H', "L"}, {'H', 'H', 'H', "L"}, {'u', 'L', 'H', "u"}, {'L', 'H', 'L', "H"},
        {'L', 'u', 'H', "u"}, {'L', 'L', 'H', "H"}, {'L', 'L', 'L', "L"},
    };
    // One simulator serves every case, so each case runs later than the last.
    int base = 0;
    for (const RegisterCase& c : cases) {
        base += 1000;
        ATF22V10C part("U2", d);
        PalAsmCompiler(&part).compile(test_pins + "O14.R = IA\nAR = IB\nSP = IC");
        part.registered_olmcs().front()->init();
        // The clock needs a definite L first, so that the H at base + 100 is a rising edge. The
        // other inputs change 50 earlier and are settled when the edge comes. For the first case
        // that means inputs at 1050, the edge at 1100 and the stored level at 1110.
        for (const char* name : {"Clk", "IA", "IB", "IC"})
            part.find_port(name)->set_value(Value('L', 1), base);
        part.find_port("IA")->set_value(Value(c.signal, 1), base + 50);
        part.find_port("IB")->set_value(Value(c.ar, 1), base + 50);
        part.find_port("IC")->set_value(Value(c.sp, 1), base + 50);
        part.find_port("Clk")->set_value(Value('H', 1), base + 100);
        scope.simulator->run_until(base + 200);
        const int stored_at = base + 100 + d;
        EXPECT_EQ(part.registered_olmcs().front()->output_value(stored_at).to_string(), c.stored)
            << "AR " << c.ar << ", SP " << c.sp << ", signal " << c.signal;
        EXPECT_EQ(part.find_port("O14")->get_value(stored_at).to_string(), c.stored)
            << "AR " << c.ar << ", SP " << c.sp << ", signal " << c.signal;
    }
}

TEST_F(OLMCTest, WithoutAClockEdgeOnlyTheResetActs)
{
    load("O14.R = IA\nAR = IB");
    drive("Clk", 'L', 0);
    drive("IB", 'L', 0);
    drive("IA", 'H', 0);
    drive("Clk", 'H', 100);
    EXPECT_EQ(pin_at("O14", 100 + d), "H");
    // The clock has stayed H since 100, so this change of the signal meets no edge.
    drive("IA", 'L', 200);
    EXPECT_EQ(pin_at("O14", 200 + d), "H") << "the register keeps its content";
    drive("IB", 'H', 300);
    EXPECT_EQ(pin_at("O14", 300 + d), "L") << "the reset acts without a clock";
    // An undefined reset may or may not have acted, so the content becomes undefined, again
    // without a clock edge.
    drive("IB", 'u', 400);
    EXPECT_EQ(pin_at("O14", 400 + d), "u");
}

TEST_F(OLMCTest, ARegisterDependsOnTheClock)
{
    load("O14.R = IA\nO15 = IB");
    const Port* clock = device.find_port("Clk");
    EXPECT_EQ(device.clock_pin, clock);
    EXPECT_TRUE(cell("O14")->depends_on_port(clock));
    EXPECT_TRUE(cell("O14")->depends_on_port(device.find_port("IA")));
    EXPECT_FALSE(cell("O14")->depends_on_port(device.find_port("IB")));
    EXPECT_FALSE(cell("O15")->depends_on_port(clock));
    // O14 is found through the clock although its equation names just IA; the combinational O15 is
    // not.
    EXPECT_EQ(device.dependents_of_port(clock), (std::vector<OLMC*>{cell("O14")}));
}

// Cells record their signal at their input time, where the cells after
// them read it through feedback: the order in which the cells that read a
// port evaluate is the program's, whatever their addresses.
TEST_F(OLMCTest, DependentsComeInTheOrderOfTheProgram)
{
    // Registers come first and combinational cells after them, each group in the order of its
    // equations: O14, O17, then O16, O15. O18 reads IB and is left out.
    load("O16 = IA\nO14.R = IA\nO15 = IA * O16\nO17.R = IA\nO18 = IB");
    EXPECT_EQ(device.dependents_of_port(device.find_port("IA")),
              (std::vector<OLMC*>{cell("O14"), cell("O17"), cell("O16"), cell("O15")}));
}

TEST_F(OLMCTest, AFeedbackChangeReachesTheReaderOneDelayLater)
{
    load("O14 = IA\nO15 = O14\nO16.R = O15");
    EXPECT_TRUE(cell("O15")->depends_on_feedback(cell("O14")));
    EXPECT_FALSE(cell("O14")->depends_on_feedback(cell("O15")));
    // The change at 100 reaches pin O14 at 110. O15 takes that 110 as its input time, so its
    // history changes at 110 and its pin at 120.
    drive("IA", 'H', 100);
    EXPECT_EQ(pin_at("O14", 100 + d), "H");
    EXPECT_EQ(pin_at("O15", 100 + 2 * d - 1), "L");
    EXPECT_EQ(pin_at("O15", 100 + 2 * d), "H");
    // Evaluated with the time of the change as its input time.
    EXPECT_EQ(cell("O15")->value_at(100 + d).to_string(), "H");
    EXPECT_EQ(cell("O15")->value_at(100 + d - 1).to_string(), "L");
}

TEST_F(OLMCTest, AFeedbackTermIsConstantOnlyThroughOneCombinationalCell)
{
    // O15 reads a constant cell directly and counts as constant. O16 is one cell further away and
    // does not, and O19 reads a register, which does not either. O20 has two constant factors, so
    // the product is constant too.
    load("O14 = VCC\nO15 = O14\nO16 = O15\nO17.R = IA\nO19 = O17\nO20 = O14 * GND");
    auto constant = [this](const char* name) { return cell(name)->signal_expression->is_constant(); };
    EXPECT_TRUE(constant("O15"));
    EXPECT_FALSE(constant("O16"));
    EXPECT_FALSE(constant("O19"));
    EXPECT_TRUE(constant("O20"));
    // A constant reader is driven from time zero like the cell it reads.
    EXPECT_EQ(pin_at("O15", 0), "H");
}

TEST_F(OLMCTest, ResetEmptiesTheHistories)
{
    load("O14.R = IA\nO15 = IA");
    drive("IA", 'H', 0);
    scope.simulator->run_until(100);
    device.reset();
    for (OLMC* c : {cell("O14"), cell("O15")}) {
        EXPECT_EQ(c->size(), 0u) << c->pin_name();
        // An empty history reads as undefined, not as the last level before the reset.
        EXPECT_EQ(c->output_value(0).to_string(), "u") << c->pin_name();
    }
    EXPECT_EQ(device.find_port("O15")->size(), 0u);
}

TEST_F(OLMCTest, AnUnresolvedFeedbackReadsUndefinedAndIsTraced)
{
    // Made from a name alone, with no cell attached to read from.
    OLMCFeedback unresolved("Q9");
    EXPECT_EQ(unresolved.value(0).to_string(), "u");
    EXPECT_FALSE(unresolved.depends_on_port(nullptr));
    EXPECT_FALSE(unresolved.is_constant());

    load("O14 = IA\nO15 = O14");
    drive("IA", 'H', 0);
    scope.simulator->run_until(100);
    TLog::enable();
    CapturedTraces traces;
    // Printing evaluates the term, and that evaluation writes a trace line of its own before the
    // printed one, hence two lines for one call.
    cell("O15")->signal_expression->print(50);
    EXPECT_EQ(traces.text(),
              "OLMCFeedback::value(50) from OLMC 'O14': value='H'\nOLMCFeedback 'O14': H\n");
}

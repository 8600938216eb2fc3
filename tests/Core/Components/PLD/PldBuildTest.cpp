#include "Components/PLD/ATF22V10C.h"
#include "Components/PLD/CombinatorialOLMC.h"
#include "Components/PLD/CompositeExpr.h"
#include "Components/PLD/ConstantExpr.h"
#include "Components/PLD/InputPort.h"
#include "Components/PLD/OLMCFeedback.h"
#include "Components/PLD/PalAsmCompiler.h"
#include "Components/PLD/PldOutputPin.h"
#include "Components/PLD/RegisterOLMC.h"

#include "Core/Components/PLD/PldTestPins.h"
#include "Error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A tree in one line: OR(AND(IA,/IB),Q0@) where "/" marks an inverted input
// term and "@" a feedback term.
static std::string describe(const LogicExpression* node)
{
    // A missing expression prints as "-", so a null root shows up as a failed comparison and not
    // as a crash.
    if (!node)
        return "-";
    // This slash is the inversion held by the input term itself, kept apart from a NOT written in
    // the equation: with the active-low pin _IL, IL prints as "/_IL" and /IL as "NOT(/_IL)".
    if (auto* input = dynamic_cast<const InputPort*>(node))
        return (input->inverted ? "/" : "") + input->pin->get_name();
    if (auto* feedback = dynamic_cast<const OLMCFeedback*>(node))
        return feedback->name + "@";
    if (dynamic_cast<const Vcc*>(node))
        return "VCC";
    if (dynamic_cast<const Gnd*>(node))
        return "GND";
    // Everything that reaches this point is treated as a composite, so a new kind of leaf needs
    // its own branch above.
    auto* composite = dynamic_cast<const CompositeExpr*>(node);
    // Indexed by the numeric value of op, so the order has to follow the enumerators.
    const char* names[] = {"INVALID", "AND", "OR", "NOT", "ID"};
    std::string text = std::string(names[static_cast<int>(composite->op)]) + "(";
    for (std::size_t i = 0; i < composite->children.size(); ++i)
        text += (i ? "," : "") + describe(composite->children[i]);
    return text + ")";
}

static std::vector<std::string> port_names(const ATF22V10C& device)
{
    // Keeps the order of get_ports, so a comparison checks the sequence as well as the names.
    std::vector<std::string> names;
    for (const Port* port : device.get_ports())
        names.push_back(port->get_name());
    return names;
}

TEST(PldBuild, BuildsTheDefaultProgram)
{
    const std::string text =
        "GAL22V10\n"
        "U7\n"
        "; Pin declarations:\n"
        "Clock D0    D1    D2    D3    Set   Clear NC    NC  NC    NC   GND\n"
        "/OE   NC    NC    NC    NC    Q3    Q2    Q1    Q0  NC    NC   VCC\n"
        "Q0.R =   /Clear *  Set *  D0        + /Clear * /Set * /Q0\n"
        "Q1.R =   /Clear *  Set *  D1        + /Clear * /Set * /Q1 *  Q0        + /Clear * /Set *  "
        "Q1 * /Q0\n"
        "Q2.R =   /Clear *  Set *  D2        + /Clear * /Set *  Q2 * /Q1        + /Clear * /Set *  "
        "Q2 * /Q0        + /Clear * /Set * /Q2 *  Q1 *  Q0\n"
        "Q3.R =   /Clear *  Set *  D3        + /Clear * /Set *  Q3 * /Q2         + /Clear * /Set *  "
        "Q3 * /Q1        + /Clear * /Set *  Q3 * /Q0       + /Clear * /Set * /Q3 *  Q2 *  Q1 *  Q0\n"
        "Q0.E=OE\nQ1.E=OE\nQ2.E=OE\nQ3.E=OE\n"
        "DESCRIPTION\n4-bit counter";
    ATF22V10C device("U1", 10);
    PalAsmCompiler(&device).compile(text);

    // The NC, GND and VCC places yield no port, and /OE appears under its normalized name _OE.
    EXPECT_EQ(port_names(device), (std::vector<std::string>{"Clock", "D0", "D1", "D2", "D3", "Set", "Clear",
                                                            "_OE", "Q3", "Q2", "Q1", "Q0"}));
    EXPECT_EQ(device.find_port("_OE")->get_direction(), PortDirection::Input);
    ASSERT_EQ(device.registered_olmcs().size(), 4u);
    EXPECT_TRUE(device.combinatorial_olmcs().empty());
    // The second pin line starts at pin 13 with /OE. Four NC places take 14 to 17, so Q3 is pin 18
    // and Q0 is pin 21. The cells are expected in the order of their equations, Q0 first, hence
    // the falling numbers.
    const int pins[] = {21, 20, 19, 18};
    for (int i = 0; i < 4; ++i) {
        const RegisterOLMC* cell = device.registered_olmcs()[i];
        EXPECT_EQ(cell->pin_name(), "Q" + std::to_string(i));
        EXPECT_EQ(cell->pin_number(), pins[i]);
        // The .E equations write OE, which resolves to the port _OE and reads inverted because
        // that pin is declared active low.
        EXPECT_EQ(describe(cell->tristate_expression), "/_OE");
        // The program has no AR or SP equation, and the cells show this as null, not as a
        // constant.
        EXPECT_EQ(cell->ar_expression, nullptr);
        EXPECT_EQ(cell->sp_expression, nullptr);
    }
    // Q0 on the right side of its own equation becomes a feedback term, while Clear, Set and D0
    // read their input pins.
    EXPECT_EQ(describe(device.registered_olmcs()[0]->signal_expression),
              "OR(AND(NOT(Clear),Set,D0),AND(NOT(Clear),NOT(Set),NOT(Q0@)))");
    EXPECT_EQ(device.clock_pin, device.find_pin("Clock"));
    EXPECT_EQ(device.ar_expression(), nullptr);
    EXPECT_EQ(device.pld_program.device, "GAL22V10");
    // The program text says U7, but the name given to the constructor is the one expected here.
    EXPECT_EQ(device.pld_program.name, "U1");
    EXPECT_EQ(device.pld_program.description, "4-bit counter");
}

struct TreeCase {
    const char* equations; // after test_pins
    const char* tree;      // of the first cell's signal expression, or of AR
};

TEST(PldBuild, BuildsSumsOfProducts)
{
    const TreeCase cases[] = {
        {"O14 = IA", "IA"},
        {"O14 = /IA", "NOT(IA)"},
        {"O14 = IA*IB + IC", "OR(AND(IA,IB),IC)"},
        {"O14 = IA + IB*IC + ID", "OR(IA,AND(IB,IC),ID)"},
        {"O14 = IA + IB + /IC", "OR(IA,IB,NOT(IC))"},
        {"O14 = IA * /IB * vcc", "AND(IA,NOT(IB),VCC)"},
        {"O14 = Gnd", "GND"},
        // An active-low input reads inverted, once more when written negated.
        {"O14 = IL * /IL", "AND(/_IL,NOT(/_IL))"},
        {"O14 = O15 * /O18 + O18\nO15 = IA\n/O18 = IB", "OR(AND(O15@,NOT(_O18@)),_O18@)"},
        // A later signal equation replaces the expression, the kind stays.
        {"O14 = IA\nO14.R = IB", "IB"},
        {"AR = IA*IB\nO14 = IC", "AND(IA,IB)"},
    };
    for (const TreeCase& c : cases) {
        ATF22V10C device("U1", 10);
        PalAsmCompiler(&device).compile(test_pins + c.equations);
        // AR is looked at first, so the row with an AR equation is compared by that tree and its
        // O14 cell is ignored. The other rows leave AR null and fall through to the first cell.
        const LogicExpression* root = device.ar_expression();
        if (!root) {
            // Stops before front() is called on an empty list. For the row that adds O14.R later,
            // it also shows that the cell is still combinatorial.
            ASSERT_FALSE(device.combinatorial_olmcs().empty()) << c.equations;
            root = device.combinatorial_olmcs().front()->signal_expression;
        }
        EXPECT_EQ(describe(root), c.tree) << c.equations;
    }
}

TEST(PldBuild, FixesTheCellKindByTheFirstEquation)
{
    ATF22V10C device("U1", 10);
    // AR and SP come after O14.R, yet the O14 cell is expected to hold both, so these terms must
    // also reach cells whose equations came earlier.
    PalAsmCompiler(&device).compile(test_pins + "O15.T = IA\nO14.R = IB\nO14.E = IC\nO15.E = ID\n"
                                                "AR = IE\nSP = /IF\nO16 = O14");
    ASSERT_EQ(device.registered_olmcs().size(), 1u);
    // O15 with .T and O16 without a suffix share this list; tristate_control is what tells them
    // apart.
    ASSERT_EQ(device.combinatorial_olmcs().size(), 2u);
    const RegisterOLMC* registered = device.registered_olmcs()[0];
    const CombinatorialOLMC* tristate = device.combinatorial_olmcs()[0];
    EXPECT_EQ(registered->pin_name(), "O14");
    EXPECT_EQ(describe(registered->ar_expression), "IE");
    EXPECT_EQ(describe(registered->sp_expression), "NOT(IF)");
    EXPECT_EQ(tristate->pin_name(), "O15");
    EXPECT_TRUE(tristate->tristate_control);
    EXPECT_EQ(describe(tristate->tristate_expression), "ID");
    EXPECT_FALSE(device.combinatorial_olmcs()[1]->tristate_control);
    // Feedback terms are bound to their cells.
    auto* feedback = dynamic_cast<OLMCFeedback*>(device.combinatorial_olmcs()[1]->signal_expression);
    ASSERT_NE(feedback, nullptr);
    // Compared by address: the term must point at the O14 cell itself, even though that cell is in
    // the registered list and the reader is combinatorial.
    EXPECT_EQ(feedback->olmc, registered);
    EXPECT_EQ(device.clock_pin, device.find_pin("Clk"));
}

struct BuildErrorCase {
    std::string program;
    int line; // 0: a plain Error without position
    const char* message;
};

TEST(PldBuild, ReportsEveryBuildError)
{
    const std::string& pins = test_pins;
    // One IA and seven IB make eight product terms, the capacity of pin 14. The first row below
    // appends IC as the ninth.
    std::string eight = "O14 = IA";
    for (int i = 1; i < 8; ++i)
        eight += " + IB";
    const BuildErrorCase cases[] = {
        {pins + eight + " + IC", 5, "Error on line 5: too many product terms (9) for pin 'O14' (pin 14 on device). Maximum capacity for this pin is 8."},
        {pins + "O19 = IA*IB + IB*IC + IC + IA+IA+IA+IA+IA+IA+IA+IA+IA+IA+IA+IA+IA+IA", 5, "Error on line 5: too many product terms (17) for pin 'O19' (pin 19 on device). Maximum capacity for this pin is 16."},
        {pins + "O14.T = IA\nO14.E = IA + IB", 6, "Error on line 6: tristate expression for pin 'O14' has too many terms. Only one is allowed."},
        {pins + "O14 = IA\nO14.E = IB", 6, "Error on line 6: signal 'O14' does not have a tristate configuration, i.e. lacks a .T or .R suffix."},
        {pins + "O14.R = IA\n/O14.E = IB", 6, "Error on line 6: 'inverted' tristate expressions for output '/O14' are not allowed."},
        {pins + "O18.R = IA\nO18.E = IB", 6, "Error on line 6: 'inverted' tristate expressions for output 'O18' are not allowed."},
        {pins + "O14.E = IA\nO14 = IB", 5, "Error on line 5: Tristate expression precedes signal expression for output 'O14'"},
        {pins + "O14.X = IA", 5, "Error on line 5: Unknown suffix 'X' for signal 'O14'"},
        {pins + "O14 = IA\nO14.TR = IA", 6, "Error on line 6: Unknown suffix 'TR' for signal 'O14'"},
        {pins + "IA = IB", 5, "Error on line 5: Pin 'IA' cannot be used as an output."},
        {pins + "FOO = IB", 5, "Error on line 5: Cannot find port 'FOO'. There is a equation that refers to it. Check that it exits."},
        {pins + "O14 = IA\n\nO15 = IB + /FOO", 7, "Error on line 7: Cannot make sense of expression '/FOO' on Maybe a missing pin declaration?"},
        {pins + "O14 = IA * FOO", 5, "Error on line 5: Cannot make sense of expression 'FOO' on Maybe a missing pin declaration?"},
        {pins + "O14 = /VCC", 5, "Error on line 5: Cannot make sense of expression '/VCC' on Maybe a missing pin declaration?"},
        {pins + "O14 = IA\nAR = IA + IB", 0, "Error on line 6: AR expressions cannot have multiple terms."},
        {pins + "SP = IA + IB", 0, "Error on line 5: SP expressions cannot have multiple terms."},
        {pins + "O14 = O15", 0, "OLMC feedback for 'O15' is unresolved."},
        {pins + "AR = O16\nO14 = IA", 0, "OLMC feedback for 'O16' is unresolved."},
        {no_clock_pins + "O14.R = IA", 0, "Registered PLD outputs are defined but pin 1 is not defined as an clock input"},
    };
    for (const BuildErrorCase& c : cases) {
        SCOPED_TRACE(c.program);
        ATF22V10C device("U1", 10);
        try {
            PalAsmCompiler(&device).compile(c.program);
            // Does not end the test, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const ErrorWithPos& e) {
            EXPECT_EQ(e.line, c.line);
            EXPECT_EQ(e.column, 0);
            EXPECT_EQ(e.text, c.message);
        } catch (const Error& e) {
            EXPECT_EQ(c.line, 0) << "a plain Error: " << e.message;
            EXPECT_EQ(e.message, c.message);
        }
    }
}

TEST(PldBuild, AcceptsWhatTheLimitsAllow)
{
    std::string eight = "O14 = IA";
    for (int i = 1; i < 8; ++i)
        eight += " + IB";
    // These are the near neighbours of refused programs: IA * IB is a single term and so fits a
    // .E, AR or SP equation, and O18, declared active low, takes its .E when written as /O18. A
    // second equation for O18 may also switch the polarity.
    const char* accepted[] = {
        "O14.T = IA\nO14.E = IA * IB",
        "O14.R = IA\nO14.E = IB",
        "/O18.R = IA\n/O18.E = IB",
        "/O18.R = IA\nO18.R = IB",
        "O14 = IA\nAR = IA * IB\nSP = /IC",
        "O14 = IA",
    };
    for (const char* equations : accepted) {
        ATF22V10C device("U1", 10);
        EXPECT_NO_THROW(PalAsmCompiler(&device).compile(test_pins + equations)) << equations;
    }
    ATF22V10C device("U1", 10);
    PalAsmCompiler(&device).compile(test_pins + eight);
    // The seven equal IB terms are not merged, so the count is the full 8.
    EXPECT_EQ(device.combinatorial_olmcs().front()->signal_expression->product_term_count(), 8);
    // Without registered outputs no clock is needed.
    ATF22V10C no_clock("U2", 10);
    EXPECT_NO_THROW(PalAsmCompiler(&no_clock).compile(no_clock_pins + "O14 = IA"));
    // Pin 1 carries the ordinary input IZ here, and that alone must not make it the clock.
    EXPECT_EQ(no_clock.clock_pin, nullptr);
}

TEST(PldBuild, ALaterPinOfTheSameNameReplacesTheEarlierOne)
{
    ATF22V10C device("U1", 10);
    // /IL on pin 13 and _IL on pin 14 both end up as the port name _IL, which makes them collide.
    PalAsmCompiler(&device).compile("GAL\nU1\nClk IA IB IC ID IE IF IG IH II IK GND\n"
                                    "/IL _IL O15 NC NC NC NC NC NC NC NC VCC\nO15 = IA");
    EXPECT_EQ(device.count_ports_named("_IL"), 1);
    // The type and the pin number show which of the two survived: the output pin 14, not the input
    // on pin 13.
    auto* replacement = dynamic_cast<PldOutputPin*>(device.find_port("_IL"));
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->pin_number, 14);
    // Eleven names on the first pin line, the one remaining _IL and O15 make 13; the replaced port
    // must not linger in the list.
    EXPECT_EQ(device.get_ports().size(), 13u);
    device.clear_logic();
    EXPECT_TRUE(device.get_ports().empty());
    EXPECT_TRUE(device.combinatorial_olmcs().empty());
}

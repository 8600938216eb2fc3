#include "Components/PLD/PalAsmCompiler.h"

#include "Components/PLD/ATF22V10C.h"
#include "Error.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Lines 1 to 4 of every program below: device, signature and two valid pin
// lines, so that equations start on line 5.
static const std::string program_head = "GAL22V10\n"
                                        "U1\n"
                                        "Clock D0 D1 D2 D3 Set Clear NC NC NC NC GND\n"
                                        "/OE NC NC NC NC Q3 Q2 Q1 Q0 NC NC VCC\n";

static PldTokens tokenize(const std::string& text)
{
    PldTokens tokens;
    // Tokenizing works on the text alone, so no device is needed. An error leaves this helper as
    // an exception, and the caller then gets no tokens.
    PalAsmCompiler(nullptr).tokenize(text, tokens);
    return tokens;
}

// One equation as "name.suffix@line: token@line token@line ...", so a table
// row states a whole record in one readable text.
static std::string describe(const PldEquation& e)
{
    std::string text = e.name + "." + e.suffix + "@" + std::to_string(e.line) + ":";
    for (const PldToken& t : e.tokens)
        text += " " + t.text + "@" + std::to_string(t.line);
    return text;
}

static std::vector<std::string> describe(const PldTokens& tokens)
{
    std::vector<std::string> out;
    for (const PldEquation& e : tokens.equations)
        out.push_back(describe(e));
    return out;
}

TEST(PalAsmCompiler, TokenizesTheDefaultProgram)
{
    const std::string text = ATF22V10C::default_program();
    PldTokens tokens = tokenize(text);

    EXPECT_EQ(tokens.device, "GAL22V10");
    EXPECT_EQ(tokens.signature, "instance_name");
    EXPECT_EQ(tokens.pin_line_1, (std::vector<std::string>{"Clock", "D0", "D1", "D2", "D3", "Set",
                                                           "Clear", "NC", "NC", "NC", "NC", "GND"}));
    EXPECT_EQ(tokens.pin_line_2, (std::vector<std::string>{"/OE", "NC", "NC", "NC", "NC", "Q3", "Q2",
                                                           "Q1", "Q0", "NC", "NC", "VCC"}));
    // Four .R equations come first, then four .E equations for the same outputs.
    ASSERT_EQ(tokens.equations.size(), 8u);
    // A leading slash belongs to its identifier and is not an operator token. The six names and
    // five operators therefore make eleven tokens.
    EXPECT_EQ(describe(tokens.equations[0]),
              "Q0.R@7: /Clear@7 *@7 Set@7 *@7 D0@7 +@7 /Clear@7 *@7 /Set@7 *@7 /Q0@7");
    EXPECT_EQ(tokens.equations[3].tokens.size(), 41u); // 21 terms, 20 operators
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tokens.equations[i].suffix, "R");
        EXPECT_EQ(describe(tokens.equations[4 + i]), "Q" + std::to_string(i) + ".E@" +
                                                         std::to_string(12 + i) + ": OE@" +
                                                         std::to_string(12 + i));
    }
    // The description lines are joined without a separator and without their indentation or line
    // breaks, so the adjacent literals here reproduce the result exactly.
    EXPECT_EQ(tokens.description,
              "This is a 4-Bit-Counter"
              "Registered outputs are signed with the postfix .R"
              "Pin 'Set' HIGH while clock signal LOW/HIGH at pin 'Clock':"
              "load Q0-Q3 with state of D0-D3"
              "Pin 'Clear' HIGH while clock signal:"
              "Q0-Q3 are cleared"
              "Clock signal while pins 'Set' and 'Clear' are LOW:"
              "increment counter");
}

TEST(PalAsmCompiler, RecognisesTheDescriptionLineWithoutBlanksAndComment)
{
    // Blanks and the comment are removed before the comparison, which is why "DESCRIP TION"
    // passes. What remains must match exactly, in capitals and with nothing after it.
    const std::pair<const char*, bool> cases[] = {
        {"DESCRIPTION", true},        {"  DESCRIPTION\t; notes follow", true}, {"DESCRIP TION", true},
        {"; DESCRIPTION", false},     {"DESCRIPTIONS", false},                 {"description", false},
        {"DESCRIPTION = A", false},   {"", false},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(PalAsmCompiler::is_description_line(line), expected) << "'" << line << "'";
}

struct EquationCase {
    const char* name;
    const char* equation_lines; // starting on line 5
    std::vector<std::string> equations;
};

TEST(PalAsmCompiler, TokenizesEquations)
{
    const EquationCase cases[] = {
        {"blanks are ignored", "Q0.R = /Clear * Set\nQ1.R=/Clear*Set\n",
         {"Q0.R@5: /Clear@5 *@5 Set@5", "Q1.R@6: /Clear@6 *@6 Set@6"}},
        {"no DESCRIPTION after the last equation", "Q0=D0", {"Q0.@5: D0@5"}},
        {"DESCRIPTION ends the equations", "Q0=D0\nDESCRIPTION\nQ1=D1",
         {"Q0.@5: D0@5"}},
        {"a line without = before the first equation is ignored", "D0+D1\nQ0=D2",
         {"Q0.@6: D2@6"}},
        {"the identifier carries over to the continuation line", "QX=A\nB+C",
         {"QX.@5: AB@6 +@6 C@6"}},
        {"continuation lines keep their own line numbers", "QX=AB+\n\n;note\nCD*\nEF",
         {"QX.@5: AB@5 +@5 CD@8 *@8 EF@9"}},
        {"a new = line ends the pending equation", "QX=AB\nQY=CD\n+EF",
         {"QX.@5: AB@5", "QY.@6: CD@7 +@7 EF@7"}},
        {"every dot is dropped from the suffix", "QX.R.E=AB", {"QX.RE@5: AB@5"}},
        {"a final one-character identifier is left to the build", "QX=B", {"QX.@5: B@5"}},
        {"a negation counts towards the two characters", "QX=/A*BC",
         {"QX.@5: /A@5 *@5 BC@5"}},
        {"AR, SP, negated names, digits and constants", "AR=/D0*vcc\nSP=GND\n/Q1.T=/D1+D2",
         {"AR.@5: /D0@5 *@5 vcc@5", "SP.@6: GND@6", "/Q1.T@7: /D1@7 +@7 D2@7"}},
        {"comments, tabs and carriage returns", "Q0 =\tD0 ;=x\r\n\t;Q1=D1\r\nQ1=D1\r",
         {"Q0.@5: D0@5", "Q1.@7: D1@7"}},
    };
    for (const EquationCase& c : cases) {
        PldTokens tokens = tokenize(program_head + c.equation_lines);
        EXPECT_EQ(describe(tokens), c.equations) << c.name;
    }
}

TEST(PalAsmCompiler, AcceptsPinLinesAsWritten)
{
    PldTokens tokens = tokenize("GAL22V10\n"
                                "\n"
                                ";signature next\n"
                                "  sig  \n"
                                "clk  A_B Q0 q0 NC nc Nc 5x ?? /D0 D0 gnd ; comment\n"
                                "XX Y1\r\n"
                                "DESCRIPTION\n"
                                "  one ; two\n"
                                "\n"
                                "three");
    EXPECT_EQ(tokens.signature, "sig");
    EXPECT_EQ(tokens.pin_line_1, (std::vector<std::string>{"clk", "A_B", "Q0", "q0", "NC", "nc", "Nc",
                                                           "5x", "??", "/D0", "D0", "gnd"}));
    // Fewer than twelve names are accepted on a pin line; the list is just shorter.
    EXPECT_EQ(tokens.pin_line_2, (std::vector<std::string>{"XX", "Y1"}));
    EXPECT_TRUE(tokens.equations.empty());
    // The comment after "one" and the empty line disappear, and the rest is joined without a
    // blank.
    EXPECT_EQ(tokens.description, "onethree");
}

struct ErrorCase {
    std::string program;
    int line;
    const char* message;
};

TEST(PalAsmCompiler, ReportsEverySyntaxErrorAtItsLine)
{
    // A valid second pin line, so that the rows using it can fail on their first pin line alone.
    const std::string pins_2 = "/OE NC NC NC NC Q3 Q2 Q1 Q0 NC NC VCC\n";
    const std::string& head = program_head;
    const ErrorCase cases[] = {
        {"GAL\nU1\nClock D0 A\n", 3, "Syntax error on line 3: Pin name 'A' too short. Must be at least two characters."},
        {"GAL\nU1\nClock D0\n/ D1\n", 4, "Syntax error on line 4: Pin name '/' too short. Must be at least two characters."},
        {"GAL\nU1\nClock D0 D1 D2 Clk D3 Set Clear NC NC NC GND\n" + pins_2, 3, "Error on line 3: The clock must be on pin 1."},
        {"GAL\nU1\nD9 D0 D1 D2 D3 Set Clear NC NC NC NC GND\nCLOCK\n", 4, "Error on line 4: The clock must be on pin 1."},
        {"GAL\nU1\nClock D0 D1 D2 D3 Set Clear NC NC NC NC GND\n/OE NC NC NC NC Q3 Q2 Q1 Q0 NC NC V5\n", 4, "Error on line 4: 'VCC' is a reserved name for pin 24."},
        {"GAL\nU1\nClock Vcc\nD0\n", 3, "Error on line 3: 'VCC' is a reserved name for pin 24."},
        {"GAL\nU1\nClock D0 D1 D2 D3 Set Clear NC NC NC NC D4\n" + pins_2, 3, "Error on line 3: 'GND' is a reserved name for pin 12."},
        {"GAL\nU1\nClock D0\ngnd\n", 4, "Error on line 4: 'GND' is a reserved name for pin 12."},
        {"GAL\nU1\nClock D0 D1 D0\nD3\n", 3, "Error on line 3: Duplicate pin: 'D0'."},
        {"GAL\nU1\nClock D0 D1\nD2 D1\n", 4, "Error on line 4: Duplicate pin: 'D1'."},
        // The first pin line's errors point at it, not at the comment or blank
        // line that may follow it.
        {"GAL\nU1\nClock D0 D0\n; comment\n\nD1\n", 3, "Error on line 3: Duplicate pin: 'D0'."},
        {"\n\nGAL\n;x\nU1\nClock D0 D0\nD1\n", 6, "Error on line 6: Duplicate pin: 'D0'."},
        {head + "QX=A*BC", 5, "Syntax error on line 5: Identifier 'A' to short"},
        {head + "QX=/*BC", 5, "Syntax error on line 5: Identifier '/' to short"},
        {head + "QX=*BC", 5, "Syntax error on line 5: Identifier '' to short"},
        {head + "QX=AB++BC", 5, "Syntax error on line 5: Identifier '' to short"},
        {head + "X=BC", 5, "Syntax error on line 5: identifiers required to be at least two characters long."},
        {head + "=BC", 5, "Syntax error on line 5: identifiers required to be at least two characters long."},
        {head + "Q#X=BC", 5, "Syntax error on line 5: Illegal or misplaced character on line: '#'"},
        {head + "QX.R1=BC", 5, "Syntax error on line 5: Illegal or misplaced character on line: '1'"},
        {head + "/1X=BC", 5, "Syntax error on line 5: Illegal or misplaced character on line: '1'"},
        {head + "QX=", 5, "Syntax error on line 5: empty expression on the right hand side."},
        {head + "QX=\nAB", 5, "Syntax error on line 5: empty expression on the right hand side."},
        {head + "QX=_AB", 5, "Syntax error on line 5: Illegal or misplaced character: '_'"},
        {head + "QX=AB=CD", 5, "Syntax error on line 5: Illegal or misplaced character: '='"},
        {head + "QX=A1B/C", 5, "Syntax error on line 5: Illegal or misplaced character: '/'"},
        {head + "QX=1AB", 5, "Syntax error on line 5: Illegal or misplaced character: '1'"},
        // Faults in continuation lines are reported at the equation's first line...
        {head + "QX=AB+\nCD*E-F", 5, "Syntax error on line 5: Illegal or misplaced character: '-'"},
        // ...and a trailing operator at its last line.
        {head + "QX=AB+\n\nCD*\nDESCRIPTION", 7, "Syntax error on line 7: An equation cannot end with an operator."},
        {head + "QX=AB+", 5, "Syntax error on line 5: An equation cannot end with an operator."},
        {head + "QX=AB+\nQY=CD", 5, "Syntax error on line 5: An equation cannot end with an operator."},
    };
    for (const ErrorCase& c : cases) {
        // The rows have no name, so the program text itself identifies a failing one.
        SCOPED_TRACE(c.program);
        try {
            tokenize(c.program);
            // ADD_FAILURE does not leave the test, so the remaining rows still run after one that
            // raised no error.
            ADD_FAILURE() << "no error";
        } catch (const ErrorWithPos& e) {
            EXPECT_EQ(e.line, c.line);
            // The position consists of the line alone; the column stays 0.
            EXPECT_EQ(e.column, 0);
            EXPECT_EQ(e.text, c.message);
        }
    }
}

TEST(PalAsmCompiler, ReadsLinesOfAnyLength)
{
    std::string sum = "QX=AB";
    // One AB to begin with and 200000 times a plus and another AB give 1 + 2 * 200000 = 400001
    // tokens.
    for (int i = 0; i < 200000; ++i)
        sum += "+AB";
    PldTokens tokens = tokenize(program_head + sum);
    ASSERT_EQ(tokens.equations.size(), 1u);
    EXPECT_EQ(tokens.equations[0].tokens.size(), 400001u);

    const std::string long_name(100000, 'D');
    try {
        tokenize("GAL\nU1\nClock " + long_name + "\n" + long_name + "\n");
        ADD_FAILURE() << "no error";
    } catch (const ErrorWithPos& e) {
        EXPECT_EQ(e.line, 4);
        // The message quotes a name of 100000 characters and is cut to the maximum length. Its end
        // is lost, so the next check compares the beginning: rfind with position 0 matches at the
        // start or not at all.
        EXPECT_EQ(e.text.size(), Error::max_message_length);
        EXPECT_EQ(e.text.rfind("Error on line 4: Duplicate pin: 'DDD", 0), 0u);
    }
}

TEST(PalAsmCompiler, StartsAfreshOnEveryText)
{
    PalAsmCompiler compiler(nullptr);
    PldTokens broken;
    EXPECT_THROW(compiler.tokenize(program_head + "QX=AB+\nQY=*", broken), ErrorWithPos);
    PldTokens tokens;
    compiler.tokenize(program_head + "Q0=D0", tokens);
    EXPECT_EQ(describe(tokens), (std::vector<std::string>{"Q0.@5: D0@5"}));
}

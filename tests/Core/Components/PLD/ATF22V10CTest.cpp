/*
 * Takes the device along its whole path: creation by type name from a parameter map, quoting of
 * the program text, compilation into ports and cells, start in a simulator, and the files tied to
 * its name. Helpers build a device from overlaid parameters and turn a failed creation into a
 * comparable string. Program text reaches a device as an encoded parameter, through set_program or
 * through store_program_text, and the cases pin down which of these steps leave it compiled. A
 * fixture places the device in a root circuit with a temporary folder for the cases about renames,
 * signatures and reading back.
 */
#include "Components/PLD/ATF22V10C.h"

#include "Circuit/Circuit.h"
#include "Circuit/CircuitFileWriter.h"
#include "Circuit/CircuitSpec.h"
#include "Components/ComponentTypeTable.h"
#include "Components/PLD/CombinatorialOLMC.h"
#include "Components/PLD/RegisterOLMC.h"

#include "Core/Components/PLD/PldTestPins.h"
#include "Error.h"
#include "Support/KernelParts.h"
#include "Support/TempFolder.h"
#include "Support/TextUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> port_names(const Component& device)
{
    std::vector<std::string> names;
    for (const Port* port : device.get_ports())
        names.push_back(port->get_name());
    return names;
}

// A device made by type name, as a circuit file makes it: the type's default
// parameters overlaid by the given ones.
std::unique_ptr<ATF22V10C> create(const std::string& name, const ParaMap& overrides = ParaMap())
{
    ParaMap parameters = component_default_options("ATF22V10C");
    // The overrides go in after the defaults, so a caller names just the keys it changes: a map
    // holding "program" alone leaves "delay" at its default of 10.
    for (const auto& [key, value] : overrides.map())
        parameters[key] = value;
    Component* part = find_component_type("ATF22V10C")->create(name, parameters);
    return std::unique_ptr<ATF22V10C>(dynamic_cast<ATF22V10C*>(part));
}

ParaMap program_parameter(const std::string& text)
{
    ParaMap parameters;
    // A parameter holds the program as one quoted token with its newlines written as backslash and
    // n, so plain text has to pass through the encoder before it can stand in the map.
    parameters["program"] = ATF22V10C::encode_program_parameter(text);
    return parameters;
}

std::string creation_error(const std::string& name, const ParaMap& parameters)
{
    try {
        create(name, parameters);
    } catch (const ErrorWithPos& error) {
        // The prefix keeps the two exception types apart in the returned string. A table row that
        // expects a message without it therefore also asserts that creation ended in a plain
        // Error.
        return "ErrorWithPos: " + error.text;
    } catch (const Error& error) {
        return error.message;
    }
    return "no error";
}

} // namespace

TEST(ATF22V10C, DefaultParametersBuildTheCounter)
{
    const auto device = create("U1");
    // Ports follow the pin order, 1 to 12 and then 13 to 24. NC pins and the supply pins GND and
    // VCC get none, which leaves 7 + 1 + 4 = 12, and the negated pin /OE appears under the port
    // name _OE.
    EXPECT_EQ(port_names(*device), (std::vector<std::string>{"Clock", "D0", "D1", "D2", "D3", "Set", "Clear", "_OE",
                                                             "Q3", "Q2", "Q1", "Q0"}));
    // Q0 to Q3 each have a .R equation, hence four registers. Their .E equations add an output
    // enable to the same cells and create no further ones.
    EXPECT_EQ(device->registered_olmcs().size(), 4u);
    EXPECT_TRUE(device->combinatorial_olmcs().empty());
    EXPECT_EQ(device->clock_pin, device->find_pin("Clock"));
    EXPECT_TRUE(device->is_compiled());
    EXPECT_EQ(device->delay(), 10);
    EXPECT_EQ(device->parameter_names(), (std::vector<std::string>{"delay", "program"}));
    EXPECT_EQ(device->get_type(), "ATF22V10C");
    // The stored default is taken as it is, placeholder signature included.
    EXPECT_EQ(device->pld_program.device, "GAL22V10");
    EXPECT_EQ(device->program_text(), ATF22V10C::default_program());
}

TEST(ATF22V10C, TheDefaultProgramHasItsTwentyFiveLines)
{
    const std::vector<std::string> lines = split(ATF22V10C::default_program(), '\n');
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[1], "instance_name");
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[11], "Q0.E=OE  ; .E is active high");
    EXPECT_EQ(lines[24], "        increment counter");
    // The default option holds real newlines between its quotes, not the escaped pairs the encoder
    // writes. The decoder passes real newlines through, so both forms give the same text.
    EXPECT_EQ(ATF22V10C::default_options().at("program"), "\"" + ATF22V10C::default_program() + "\"");
}

TEST(ATF22V10C, EncodesTheProgramAsOneQuotedToken)
{
    struct Case {
        const char* name;
        std::string text;
        std::string value;
    };
    // Doubling the backslash is what keeps the third case apart from a line break: the text C:\new
    // has a backslash followed by n, and without the doubling it would decode to a newline and
    // "ew".
    const Case cases[] = {
        {"two lines", "A\nB", "\"A\\nB\""},
        {"empty", "", "\"\""},
        {"a literal backslash-n", "; C:\\new\nX", "\"; C:\\\\new\\nX\""},
        {"a trailing backslash", "A\\", "\"A\\\\\""},
        {"tab and carriage return", "A\tB\r\n", "\"A\\tB\\r\\n\""},
        {"commas, parentheses and hashes", "Q=A*B ; (x, y) #1", "\"Q=A*B ; (x, y) #1\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ATF22V10C::encode_program_parameter(c.text), c.value) << c.name;
        // Decoding the expected value, not the encoder's result, checks both directions
        // independently; two errors that cancel each other would still show.
        EXPECT_EQ(ATF22V10C::decode_program_parameter(c.value), c.text) << c.name;
    }
}

TEST(ATF22V10C, DecodesWhatTheEncoderNeverWrites)
{
    struct Case {
        const char* name;
        std::string value;
        std::string text;
    };
    // The decoder is lenient. Input too short to hold two quotes gives an empty text, an unknown
    // pair such as \x keeps both characters, and the last quote counts as the delimiter even after
    // a backslash, so that backslash stays in the text.
    const Case cases[] = {
        {"one character", "\"", ""},
        {"nothing", "", ""},
        {"real newlines stay", "\"A\nB\"", "A\nB"},
        {"an unknown pair stays", "\"A\\xB\"", "A\\xB"},
        {"a backslash before the closing quote", "\"A\\\"", "A\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ATF22V10C::decode_program_parameter(c.value), c.text) << c.name;
}

TEST(ATF22V10C, RefusesADoubleQuoteInTheProgram)
{
    ATF22V10C device("U1", 10);
    device.set_program("GAL22V10\nU1");
    try {
        device.set_program("GAL22V10\nU1\n; say \"hi\"");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(error.message.find("double quote (line 3)"), std::string::npos) << error.message;
    }
    // The refusal comes before anything is stored: the text and its encoded parameter both still
    // hold the earlier program.
    EXPECT_EQ(device.program_text(), "GAL22V10\nU1");
    EXPECT_EQ(device.get_parameters().at("program"), "\"GAL22V10\\nU1\"");
}

TEST(ATF22V10C, CreationFailsWithTheProgramsMessage)
{
    struct Case {
        const char* name;
        std::string program;
        std::string message;
    };
    const Case cases[] = {
        {"syntax error", test_pins + "O14 = IA ** IB",
         "ATF22V10C component instantiation error for 'U9': Syntax error on line 5: Identifier '' to short"},
        {"two products in AR", test_pins + "AR = IA + IB",
         "Error on line 5: AR expressions cannot have multiple terms."},
        {"registered output without a clock", no_clock_pins + "O14.R = IA",
         "Registered PLD outputs are defined but pin 1 is not defined as an clock input"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(creation_error("U9", program_parameter(c.program)), c.message) << c.name;
    // The counter-check: the same pins are accepted once the output is combinational, so it is the
    // .R and not the missing clock alone that makes creation fail.
    EXPECT_EQ(creation_error("U9", program_parameter(no_clock_pins + "O14 = IA")), "no error");
}

TEST(ATF22V10C, CompilesOnlyWhenTheTextChanged)
{
    const auto device = create("U1", program_parameter(test_pins + "O14 = IA"));
    ASSERT_TRUE(device->is_compiled());
    // Storing an identical text must not discard the compiled cells.
    device->store_program_text(device->program_text());
    EXPECT_TRUE(device->is_compiled());
    device->store_program_text(test_pins + "O14 = IB");
    EXPECT_FALSE(device->is_compiled());
    // The comparison is with the text stored last, not with the one compiled last. Going back to
    // the compiled program is therefore a change again, and the device stays uncompiled.
    device->store_program_text(test_pins + "O14 = IA");
    EXPECT_FALSE(device->is_compiled());
    // Once read, the parameter is not read again.
    device->get_parameters()["program"] = ATF22V10C::encode_program_parameter(no_clock_pins + "O15 = IA");
    // The pending text is compiled here, although the changed map entry is ignored; that is why
    // the device ends up compiled with the O14 equation and not with O15.
    device->apply_parameters();
    EXPECT_EQ(device->program_text(), test_pins + "O14 = IA");
    EXPECT_TRUE(device->is_compiled());
}

// The logic editor compiles an edited text on a fresh device made with the
// default parameters; nothing of the default program may remain.
TEST(ATF22V10C, TheEditorsTrialCompilationKeepsOnlyTheEditedProgram)
{
    const auto device = create("U1");
    device->set_program(no_clock_pins + "O14 = IA * IB\nO15 = Q9");
    try {
        device->compile_program();
        FAIL() << "no error";
    } catch (const ErrorWithPos& error) {
        EXPECT_EQ(error.line, 6);
        EXPECT_EQ(error.text, "Error on line 6: Cannot make sense of expression 'Q9' on Maybe a missing pin declaration?");
    }
    // A failed compilation leaves the device uncompiled but usable: it takes a new text and
    // compiles it below.
    EXPECT_FALSE(device->is_compiled());
    device->set_program(no_clock_pins + "O14 = IA * IB");
    device->compile_program();
    EXPECT_TRUE(device->is_compiled());
    // The 24 pins less GND and VCC give 22 ports. A leftover of the default program would show as
    // a Clock port, a set clock_pin or one of its four registers.
    EXPECT_EQ(device->get_ports().size(), 22u);
    EXPECT_EQ(device->find_port("Clock"), nullptr);
    EXPECT_EQ(device->combinatorial_olmcs().size(), 1u);
    EXPECT_TRUE(device->registered_olmcs().empty());
    EXPECT_EQ(device->clock_pin, nullptr);
}

TEST(ATF22V10C, StartReportsACompileErrorWithItsText)
{
    // Declared before the device, so the simulator is there for the start and outlives the device.
    SimulatorScope scope;
    ATF22V10C device("U3", 10);
    // Storing does not compile, so the faulty equation goes unnoticed until start builds the cells
    // and puts the device name in front of the compiler's message.
    device.store_program_text(test_pins + "O14 = IA +");
    try {
        device.start(100);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message,
                  "ATF22V10C program error for 'U3': Syntax error on line 5: An equation cannot end with an operator.");
    }
}

TEST(ATF22V10C, PldFileNamesArePlainNames)
{
    ATF22V10C device("U1", 10);
    EXPECT_EQ(device.pld_file_name("_backup"), "U1_backup.pld");
    EXPECT_EQ(device.pld_file_name(""), "U1.pld");
    // A separator or a double dot could make the result point into another folder. The backslash
    // is refused on all platforms alike, also where it is an ordinary character in a file name.
    for (const char* suffix : {"/x", "\\x", "..x"})
        EXPECT_THROW(device.pld_file_name(suffix), Error) << suffix;
}

// A device in a root circuit whose file lies in a temporary folder.
class ATF22V10CInCircuit : public testing::Test {
protected:
    ATF22V10CInCircuit() { root.set_file_path(folder.file("top.ctc")); }

    ATF22V10C& add(const std::string& instance_text)
    {
        // The text has the form used in a circuit file: a name, optionally followed by parameters
        // in parentheses, as in U5(program="").
        Component* part = root.create_component("ATF22V10C", instance_text);
        root.add_component(part, false);
        return *dynamic_cast<ATF22V10C*>(part);
    }

    // Declared before the circuit, so the folder is destroyed after the circuit whose file path
    // points into it.
    TempFolder folder;
    Circuit root{"Root", nullptr};
};

TEST_F(ATF22V10CInCircuit, AnEmptyProgramGetsTheDefaultSignedWithTheName)
{
    ATF22V10C& device = add("U5(program=\"\")");
    EXPECT_EQ(device.get_ports().size(), 12u);
    // Index 1 is the signature line. The default text has "instance_name" there, and a device
    // created without a program parameter keeps that placeholder; the explicitly empty program is
    // what brings in the device's own name.
    EXPECT_EQ(split(device.program_text(), '\n')[1], "U5");
    EXPECT_EQ(device.pld_program.name, "U5");
    EXPECT_TRUE(device.is_compiled());
}

TEST_F(ATF22V10CInCircuit, TheProgramFileFollowsARename)
{
    ATF22V10C& device = add("U1");
    // The file name is the device name plus ".pld", and the device looks for it in the folder of
    // the circuit's file, here the one that holds top.ctc.
    folder.write("U1.pld", "program");
    device.set_name("U2");
    EXPECT_EQ(TempFolder::read(folder.file("U2.pld")), "program");
    EXPECT_FALSE(std::filesystem::exists(folder.file("U1.pld")));
    // Without a file there is nothing to take along.
    device.set_name("U3");
    EXPECT_EQ(device.get_name(), "U3");
    EXPECT_EQ(folder.entry_count(), 1u);
}

TEST_F(ATF22V10CInCircuit, ARenameNeverOverwritesNorLeavesTheFolder)
{
    ATF22V10C& device = add("U1");
    folder.write("U1.pld", "mine");
    folder.write("U2.pld", "theirs");
    try {
        device.set_name("U2");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(error.message.find("a file of that name exists"), std::string::npos) << error.message;
    }
    // A refused rename must be complete: were the name changed before the file was checked, the
    // device would from then on point to the other program's file.
    EXPECT_EQ(device.get_name(), "U1");
    EXPECT_EQ(TempFolder::read(folder.file("U1.pld")), "mine");
    EXPECT_EQ(TempFolder::read(folder.file("U2.pld")), "theirs");
    // The program file is named after the device, so a name with a separator or a double dot would
    // move the file out of the circuit's folder.
    for (const char* name : {"../U1", "sub/U1", "sub\\U1", ".."}) {
        EXPECT_THROW(device.set_name(name), Error) << name;
        EXPECT_EQ(device.get_name(), "U1") << name;
    }
    EXPECT_EQ(folder.entry_count(), 2u);
}

// A program with backslashes, a comma, quotes and a hash survives the
// circuit file.
TEST_F(ATF22V10CInCircuit, TheProgramReadsBackFromTheCircuitFile)
{
    // Chosen to break a careless round trip: a backslash directly before an n, a tab, a backslash
    // at the end of a line, and the comma, parentheses and hash that could be taken for circuit
    // file syntax.
    const std::string program =
        no_clock_pins + "O14 = IA * IB ; C:\\new, (not a path) 'IA' #1\t\\\nDESCRIPTION\na\\nb";
    ATF22V10C& device = add("U1");
    device.set_program(program);
    const std::string path = folder.file("top.ctc");
    CircuitFileWriter(&root).write(path, false);

    CircuitSpec spec(path);
    Circuit read_back(spec.get_name(), nullptr);
    read_back.build_from_spec(&spec);
    auto* copy = dynamic_cast<ATF22V10C*>(read_back.find_component("U1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->program_text(), program);
    EXPECT_EQ(copy->combinatorial_olmcs().size(), 1u);
    // The description still has a backslash and an n as two characters; a second decoding on the
    // way would have made them a line break.
    EXPECT_EQ(copy->pld_program.description, "a\\nb");
}

// No input change will come: the start alone drives the outputs at time 0.
TEST(ATF22V10CSimulation, StartEvaluatesEveryCellAtTimeZero)
{
    ATF22V10C device("U1", 10);
    device.store_program_text(no_clock_pins + "O14 = /IA\nO15 = IA");
    device.compile_program();
    // Set well before time 0, so the input already has a level when start evaluates the cells.
    device.find_port("IA")->set_value(Value('H', 1), -100);
    Port* o15 = device.find_port("O15");
    // The input was set before this simulator was created, so the start has to schedule the
    // outputs by itself.
    SimulatorScope scope;
    device.start(100);
    // A compiled program is not built again: the nets keep their pins.
    EXPECT_EQ(device.find_port("O15"), o15);
    scope.simulator->run_until(0);
    // O15 carries the proof, going from L to H exactly at 0 and not one delay later. O14 would
    // read L with or without an evaluation.
    EXPECT_EQ(device.find_port("O15")->get_value(-1).to_string(), "L");
    EXPECT_EQ(device.find_port("O15")->get_value(0).to_string(), "H");
    EXPECT_EQ(device.find_port("O14")->get_value(0).to_string(), "L");
}

// The inspection window reads a cell at any time without rewriting the
// history that feedback terms read.
TEST(ATF22V10CSimulation, PeekingAtACellRecordsNothing)
{
    const auto device = create("U1", program_parameter(no_clock_pins + "O14 = /IA"));
    OLMC* cell = device->find_olmc("O14");
    device->find_port("IA")->set_value(Value('H', 1), 0);
    // The recorded H contradicts the equation on purpose: /IA is L while IA is H, so a computed
    // level can be told from a remembered one.
    cell->record(Value('H', 1), 0);
    EXPECT_EQ(cell->peek_signal_value(50).to_string(), "L");
    EXPECT_EQ(cell->value_at(50).to_string(), "H");
    // Unlike the peek, signal_value writes its result into the history, and value_at(50) changes
    // from H to L.
    EXPECT_EQ(cell->signal_value(50).to_string(), "L");
    EXPECT_EQ(cell->value_at(50).to_string(), "L");
}

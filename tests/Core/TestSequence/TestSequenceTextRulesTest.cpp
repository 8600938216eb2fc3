/*
 * Holds the rules for names, options and cells against the file format itself. A text is given to
 * its check, then put into a sequence through setters, written and read back. For column names and
 * line paths the two results must agree in both directions, so a rule that is too strict fails as
 * well as one too lax; for options the checks may be stricter than the file. Cell and assignment
 * values are tested by the rule alone.
 */
#include "TestSequence/TestSequenceTextRules.h"

#include "Error.h"
#include "Support/TempFolder.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceFileWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Whether the check lets the text through.
template <typename Check>
bool passes(Check check)
{
    try {
        check();
        return true;
    } catch (const Error&) {
        return false;
    }
}

// A sequence written and read back; empty when the reader refused it.
std::unique_ptr<TestSequence> round_trip(TempFolder& folder, const TestSequence& sequence)
{
    // The text is made outside the try, so an Error from the writer fails the test and is not
    // taken for a refusal by the reader.
    const std::string path = folder.write("s.tv", TestSequenceFileWriter().text(sequence));
    try {
        return std::make_unique<TestSequence>(path);
    } catch (const Error&) {
        return nullptr;
    }
}

} // namespace

// What the checks let through must come back from the file unchanged; what
// they refuse would not (the reason the rules exist).
TEST(TestSequenceTextRules, ColumnNamesPassExactlyWhenTheyReadBack)
{
    // Markers count at the start of a name: %n would be read as a net, while x% is an ordinary
    // name. A separator is recognised as a whole field, so a=>b passes and => does not.
    struct Case {
        const char* name;
        bool passes;
    } cases[] = {
        {"a", true},         {"U1.q[3]", true},    {"<example>", true},  {"a=>b", true},     {"_RESET", true},
        {"x%", true},        {"=>", false},        {"==(dT)=>", false},  {"%n", false},      {"~q", false},
        {"=a", false},       {"a b", false},       {"a#b", false},       {"a\tb", false},    {"", false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        EXPECT_EQ(passes([&] { check_column_name(c.name); }), c.passes) << c.name;
        // An empty name leaves no field in the header line, so there is nothing to read back.
        if (!*c.name)
            continue;
        // As the first input and as an output, where the reader looks hardest.
        TestSequence sequence;
        sequence.set_header(std::make_unique<TestVectorHeader>());
        sequence.header()->add_input(c.name);
        sequence.header()->add_output(c.name, false);
        // One cell for each column: a name that falls into two fields, such as "a b", then no
        // longer matches the vector's cell count.
        auto vector = std::make_unique<TestVector>(0);
        vector->add_input("H");
        vector->add_output("L", false);
        sequence.insert_vector(0, std::move(vector));
        std::unique_ptr<TestSequence> back = round_trip(folder, sequence);
        const bool same = back && back->header()->input_count() == 1 && back->header()->output_count() == 1 &&
                          back->header()->input_name(0) == c.name && back->header()->output_name(0) == c.name &&
                          !back->header()->output_is_net(0);
        EXPECT_EQ(same, c.passes) << c.name;
    }
}

TEST(TestSequenceTextRules, LinePathsPassExactlyWhenTheyReadBack)
{
    // One rule serves two kinds of line, so each path is tried both as the port of an assignment
    // and as the component of an options line.
    struct Case {
        const char* path;
        bool passes;
    } cases[] = {
        {"a", true},    {"U1.sub.q", true}, {"7seg", true}, {"_n", true},  {"a=b", false},
        {".a", false},  {"a-b", false},     {"q[0]", false}, {"a b", false}, {"", false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        EXPECT_EQ(passes([&] { check_line_path("port", c.path); }), c.passes) << c.path;
        if (!*c.path)
            continue;
        TestSequence sequence;
        // The reader refuses a header without inputs, so even a good path needs this one to come
        // back.
        sequence.set_header(std::make_unique<TestVectorHeader>());
        sequence.header()->add_input("i");
        // Starts from a valid text and changes the name afterwards, because the setter takes a
        // path that would not survive in a line.
        PortAssignment assignment("x=U", "");
        assignment.set_port_name(c.path);
        sequence.add_port_assignment(std::make_unique<PortAssignment>(assignment));
        ComponentOptions options("x()", "");
        options.set_component_name(c.path);
        options.set_option("delay", "5");
        sequence.add_component_options(std::make_unique<ComponentOptions>(options));
        std::unique_ptr<TestSequence> back = round_trip(folder, sequence);
        const bool same = back && back->port_assignment_count() == 1 && back->component_options_count() == 1 &&
                          back->port_assignment(0).port_name() == c.path &&
                          back->component_options(0).component_name() == c.path;
        EXPECT_EQ(same, c.passes) << c.path;
    }
}

// Keys with a blank and empty keys would read back, but name no parameter;
// parentheses read back while the line keeps its own at its ends, a margin
// too thin to offer.
TEST(TestSequenceTextRules, OptionKeysAndValuesPassOnlyWhenTheyReadBack)
{
    // The first two flags are the verdicts on key and value, the third tells whether the pair
    // survives the file. Where both checks pass, it must survive. The reverse need not hold: the
    // pair "a b" and "1" comes back unchanged although its key is refused.
    struct Case {
        const char* key;
        const char* value;
        bool key_passes;
        bool value_passes;
        bool reads_back;
    } cases[] = {
        {"delay", "10", true, true, true},
        {"<key>", "<default>", true, true, true},
        {"file", "rom image.bin", true, true, true},
        {"a b", "1", false, true, true},
        {"", "1", false, true, true},
        {"k", "", true, false, false},
        {"k", " 1", true, false, false},
        {"k#", "1#2", false, false, false},
        {"k,", "1,2", false, false, false},
        {"k=", "1=2", false, false, false},
        {"k(", "f(x)", false, false, true},
        {"k)", "x)", false, false, true},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        EXPECT_EQ(passes([&] { check_option_key(c.key); }), c.key_passes) << c.key;
        EXPECT_EQ(passes([&] { check_option_value(c.value); }), c.value_passes) << c.value;
        TestSequence sequence;
        sequence.set_header(std::make_unique<TestVectorHeader>());
        sequence.header()->add_input("i");
        auto options = std::make_unique<ComponentOptions>("u1()", "");
        options->set_option(c.key, c.value);
        sequence.add_component_options(std::move(options));
        std::unique_ptr<TestSequence> back = round_trip(folder, sequence);
        // Compares the complete set of options, so a text that falls apart into several options is
        // caught as well as a changed key or value.
        const bool same = back && back->component_options_count() == 1 &&
                          back->component_options(0).options() == sequence.component_options(0).options();
        EXPECT_EQ(same, c.reads_back) << c.key << " = " << c.value;
    }
}

TEST(TestSequenceTextRules, CellTextsAreLevelsAndHexDigits)
{
    for (const char* text : {"HLuzx", "1F", "U", "hl"})
        EXPECT_TRUE(is_cell_text(text)) << text;
    // The ~ marker is not part of a cell's text. An empty text is refused here, although a vector
    // can hold an empty cell, which the file shows as a lone ~.
    for (const char* text : {"", "H L", "p", "N", "G", "~H", "#"})
        EXPECT_FALSE(is_cell_text(text)) << text;
    // A static port may be pulled up or down, which a vector cannot.
    for (const char* text : {"HLuzx", "1F", "p", "N", "Hpn"})
        EXPECT_TRUE(is_assignment_value_text(text)) << text;
    // The same refusals as for cells, less p and N, which are allowed here.
    for (const char* text : {"", "H L", "G", "~H", "#"})
        EXPECT_FALSE(is_assignment_value_text(text)) << text;
}

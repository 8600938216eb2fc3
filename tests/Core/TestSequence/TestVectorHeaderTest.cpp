/*
 * Tests how a header line is split into input and output columns, and how these are numbered,
 * edited and moved. Columns are printed with their markers, so name, net flag and reversal are
 * compared together. Two ways of counting are in use and must not be mixed: table columns, where
 * Time is 0 and the separator and comment have numbers too, and indices that start at 0 within the
 * inputs or the outputs.
 */
#include "TestSequence/TestVectorHeader.h"

#include "Error.h"
#include "TestSequence/TestSequenceFileReader.h"

#include <gtest/gtest.h>

static TestVectorHeader header_of(const char* line, int line_number = 3)
{
    return TestVectorHeader(TestSequenceFileReader::tokens(line), line_number, "");
}

// Columns written as the file shows them: "%" net, "~" reversed.
static std::string describe(const std::vector<TestVectorField>& fields)
{
    std::string text;
    for (const TestVectorField& f : fields)
        text += std::string(f.is_net ? "%" : "") + (f.reversed ? "~" : "") + f.text + " ";
    return text;
}

TEST(TestVectorHeader, ParsesColumnsMarkersAndSeparators)
{
    // The first separator ends the inputs. A later one is dropped and the outputs run on, but a
    // late ==(dT)=> still turns the delta-time mode on. Markers in front of a separator, as in
    // %~=>, do not make it a column.
    struct Case {
        const char* line;
        const char* inputs;
        const char* outputs;
        bool delta_time_mode;
    } cases[] = {
        {"time a b => q %n ~r", "a b ", "q %n ~r ", false},
        {"time a ==(dT)=> q", "a ", "q ", true},
        {"time a b", "a b ", "", false},
        {"time a =>", "a ", "", false},
        {"time a => b => c", "a ", "b c ", false},
        {"time a => b ==(dT)=> c", "a ", "b c ", true},
        {"time a %~=> q", "a ", "q ", false},
        {"time ~a => %~n", "~a ", "%~n ", false},
        // The net marker counts only first: this is a reversed port named "%n".
        {"time a => ~%n", "a ", "~%n ", false},
    };
    for (const Case& c : cases) {
        TestVectorHeader header = header_of(c.line);
        EXPECT_EQ(describe(header.inputs()), c.inputs) << c.line;
        EXPECT_EQ(describe(header.outputs()), c.outputs) << c.line;
        EXPECT_EQ(header.delta_time_mode(), c.delta_time_mode) << c.line;
    }
}

TEST(TestVectorHeader, RefusesBadHeaderLines)
{
    // The keyword must match as a whole, so "timer" fails. A line without tokens gets the same
    // message.
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"timer a => q", "Error on line 3: The header must start with the keyword 'time'."},
        {"", "Error on line 3: The header must start with the keyword 'time'."},
        {"time => q", "Error on line 3: No inputs defined."},
        {"time", "Error on line 3: No inputs defined."},
        {"time %a => q", "Error on line 3: inputs can't be nets."},
    };
    for (const Case& c : cases) {
        try {
            header_of(c.line);
            ADD_FAILURE() << "no error for " << c.line;
        } catch (const Error& e) {
            EXPECT_EQ(e.message, c.message) << c.line;
        }
    }
    // A header built in code may have no inputs.
    EXPECT_EQ(header_of("time => q", -1).output_count(), 1);
}

TEST(TestVectorHeader, TableViewOfTheColumns)
{
    // Two inputs, three outputs, Time, the separator and Comment make 8 columns. The field count
    // leaves out the time, giving 2 + 3 = 5; in delta-time mode the delta time adds one, so one
    // input and one output give 3 below.
    TestVectorHeader header = header_of("time a b => q %n ~r");
    EXPECT_EQ(header.field_count(), 5);
    EXPECT_EQ(header.column_count(), 8);
    EXPECT_EQ(header.separator_column(), 3);
    std::vector<std::string> titles;
    // Goes one step past both ends, where the title is empty. Titles are bare names, without % or
    // ~.
    for (int c = -1; c <= 8; ++c)
        titles.push_back(header.column_title(c));
    EXPECT_EQ(titles, (std::vector<std::string>{"", "Time", "a", "b", "=>", "q", "n", "r", "Comment", ""}));
    EXPECT_TRUE(header.is_time_column(0));
    EXPECT_TRUE(header.is_input_column(2));
    EXPECT_FALSE(header.is_input_column(3));
    EXPECT_TRUE(header.is_output_column(4));
    EXPECT_TRUE(header.is_output_column(6));
    EXPECT_FALSE(header.is_output_column(7));
    EXPECT_TRUE(header.is_comment_column(7));
    EXPECT_EQ(header.output_index(6), 2);
    EXPECT_TRUE(header.is_reversed_column(6));
    EXPECT_FALSE(header.is_reversed_column(5));
    EXPECT_TRUE(header.output_is_net(1));
    EXPECT_EQ(header.input_name(5), "");
    EXPECT_EQ(header.output_name(-1), "");

    EXPECT_EQ(header_of("time a ==(dT)=> q").field_count(), 3);
    EXPECT_EQ(header_of("time a ==(dT)=> q").column_title(2), "=>");

    // A default header is in delta-time mode, so its one field is the delta time; its three
    // columns are the fixed ones.
    TestVectorHeader empty;
    EXPECT_EQ(empty.column_count(), 3);
    EXPECT_TRUE(empty.delta_time_mode());
    EXPECT_EQ(empty.field_count(), 1);
}

TEST(TestVectorHeader, EditsAndMovesColumnsWithinTheirKind)
{
    // The columns are a 1, ~b 2, c 3, => 4, x 5 and y 6. Moves stop at the ends of the inputs and
    // of the outputs, so none of these calls changes anything.
    TestVectorHeader header = header_of("time a ~b c => x y");
    header.move_column_left(1);  // first input: stays
    header.move_column_right(3); // last input: stays
    header.move_column_left(5);  // first output: stays
    header.move_column_right(6); // last output: stays
    header.move_column_left(4);  // separator: nothing
    EXPECT_EQ(describe(header.inputs()) + "| " + describe(header.outputs()), "a ~b c | x y ");

    header.move_column_left(2);
    header.move_column_right(5);
    EXPECT_EQ(describe(header.inputs()) + "| " + describe(header.outputs()), "~b a c | y x ");

    // From here on the numbers are indices within inputs or outputs. Input 3 is c, pushed on by
    // "new"; output 1 is y, pushed on by "first". Renaming keeps the reversal, and index 9 is
    // ignored because there is no such output.
    header.insert_input(1, "new");
    header.add_output("last", true);
    header.insert_output(0, "first", false);
    header.remove_input(3);
    header.rename_input(0, "b2");
    header.rename_output(9, "ignored");
    header.set_output_is_net(1, true);
    EXPECT_EQ(describe(header.inputs()) + "| " + describe(header.outputs()), "~b2 new a | first %y x %last ");
}

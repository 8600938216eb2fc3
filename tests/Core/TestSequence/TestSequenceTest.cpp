/*
 * Tests a sequence as a whole: the expected value of an output at a given time, and edits that
 * must keep header and vectors in step. Small sequences are built from text lines, and a printed
 * table compares the complete state after several edits. The edits run as chains, in which column
 * and row numbers refer to the state left by the step before, so the steps can't be reordered
 * freely.
 */
#include "TestSequence/TestSequence.h"

#include "Support/TextUtils.h"
#include "TestSequence/TestSequenceFileReader.h"

#include <gtest/gtest.h>

// A sequence built as the reader builds it, from header and vector lines.
static TestSequence sequence_of(const char* header_line, const std::vector<std::string>& vector_lines)
{
    // The header goes in first because each vector is parsed against it, which settles the number
    // of fields and the reversed columns.
    TestSequence sequence;
    sequence.set_header(std::make_unique<TestVectorHeader>(TestSequenceFileReader::tokens(header_line), 1, ""));
    for (const std::string& line : vector_lines)
        sequence.append_vector(
            std::make_unique<TestVector>(TestSequenceFileReader::tokens(line), 2, *sequence.header(), ""));
    return sequence;
}

// Header and every vector's cells, one row per line, for whole-table checks.
static std::string table(const TestSequence& sequence)
{
    const TestVectorHeader& header = *sequence.header();
    std::string text;
    for (int c = 0; c < header.column_count(); ++c)
        text += header.column_title(c) + (header.is_output_column(c) && header.output_is_net(header.output_index(c)) ? "% " : " ");
    // Cells are printed from the vector's own lists, not by header column, so a row with a cell
    // too many or too few shows up.
    for (const auto& vector : sequence.vectors()) {
        text += format_string("\n%d ", vector->time());
        for (const auto& cell : vector->inputs())
            text += cell.text + " ";
        text += "| ";
        for (const auto& cell : vector->outputs())
            text += cell.text + (cell.is_net ? "% " : " ");
    }
    return text;
}

TEST(TestSequence, TheExampleSequence)
{
    TestSequence example(true);
    ASSERT_NE(example.header(), nullptr);
    EXPECT_EQ(example.header()->comment_text(), "New test sequence");
    EXPECT_TRUE(example.header()->delta_time_mode());
    EXPECT_EQ(example.vector_count(), 1);
    EXPECT_EQ(example.vector(0).header(), example.header());
    EXPECT_EQ(example.end_time(), 0);
    EXPECT_EQ(example.expected_value("<example>", 0), "U");
    EXPECT_EQ(table(example), "Time <example> => <example> Comment \n0 U | U ");

    TestSequence empty(false);
    EXPECT_EQ(empty.header(), nullptr);
    EXPECT_EQ(empty.vector_count(), 0);
    EXPECT_EQ(empty.end_time(), 0);
    EXPECT_EQ(empty.last_vector_time(), 0);
}

TEST(TestSequence, ExpectedValuesFollowTheCheckTimes)
{
    // The check times are 5 + 5 = 10 and 15 + 5 = 20. A value holds from its check time until the
    // next one, so q is H at 19 and L at 20; before the first and after the last the answer is
    // "!". A name that is no output gives "?", as do the input a and Q, since case counts.
    TestSequence two = sequence_of("time a ==(dT)=> q r", {"5 H 5 H L", "15 H 5 L L"});
    struct Case {
        const char* name;
        int t;
        const char* expected;
    } cases[] = {
        {"q", 10, "H"}, {"q", 19, "H"}, {"q", 20, "L"}, {"q", 21, "!"}, {"q", 5, "!"},
        {"r", 10, "L"}, {"Q", 10, "?"}, {"a", 10, "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(two.expected_value(c.name, c.t), c.expected) << c.name << " at " << c.t;
    EXPECT_EQ(two.end_time(), 20);
    EXPECT_EQ(two.last_vector_time(), 15);

    TestSequence one = sequence_of("time a => q", {"10 H L"});
    EXPECT_EQ(one.expected_value("q", 10), "L");
    EXPECT_EQ(one.expected_value("q", 11), "!");
    EXPECT_EQ(one.expected_value("q", 9), "!");

    // The end time is the last vector's check time, not the largest one.
    TestSequence uneven = sequence_of("time a ==(dT)=> q", {"0 H 50 H", "10 L 0 L"});
    // The check times are 50 and 10, in that order. At 30 nothing is expected any more, because 30
    // lies past the end time of 10, even though the first vector is checked at 50.
    EXPECT_EQ(uneven.end_time(), 10);
    EXPECT_EQ(uneven.latest_check_time(), 50);
    EXPECT_EQ(two.latest_check_time(), 20);
    EXPECT_EQ(uneven.expected_value("q", 30), "!");

    // The output is known but has no vector, so the answer is "!" and not "?".
    EXPECT_EQ(sequence_of("time a => q", {}).expected_value("q", 0), "!");
}

TEST(TestSequence, ColumnEditsKeepHeaderAndVectorsTogether)
{
    // Columns start as Time 0, a 1, => 2, q 3, Comment 4. Adding b pushes Comment to 5, where n is
    // then appended; adding "first" pushes q to 5, where mid goes in before it. New cells hold U,
    // and an insertion at Time does nothing.
    TestSequence sequence = sequence_of("time a => q", {"0 H L", "10 L H"});
    sequence.insert_column(2, "b", false); // separator: appends an input
    sequence.insert_column(5, "n", true);  // comment: appends an output
    sequence.insert_column(1, "first", false);
    sequence.insert_column(5, "mid", false); // output column: inserts before it
    sequence.insert_column(0, "ignored", false);
    EXPECT_EQ(table(sequence), "Time first a b => mid q n% Comment \n0 U H U | U L U% \n10 U L U | U H U% ");

    // Inputs move left and outputs move right, with their cells. The separator is at 4 here, so 5
    // is the first output and 7 the last.
    sequence.move_input_column(3);  // b one place left
    sequence.move_output_column(5); // mid one place right
    sequence.move_input_column(1);  // first input: stays
    sequence.move_output_column(7); // last output: stays
    EXPECT_EQ(table(sequence), "Time first b a => q mid n% Comment \n0 U U H | L U U% \n10 U U L | H U U% ");

    // Once "first" is gone, the others move down by one: n is at 6 and the separator at 3. Time
    // can't be removed either.
    sequence.remove_column(1);
    sequence.remove_column(6);
    sequence.remove_column(3); // separator: nothing
    sequence.remove_column(0);
    EXPECT_EQ(table(sequence), "Time b a => q mid Comment \n0 U H | L U \n10 U L | H U ");
}

TEST(TestSequence, RowEditsShiftsAndClear)
{
    // Shifting from index 2 on turns 20 and 30 into 15 and 25. With the vector for 0 removed,
    // index 1 lies between 10 and 15. The new vector has no header until the insertion gives it
    // the sequence's.
    TestSequence sequence = sequence_of("time a => q", {"0 H L", "10 L H", "20 H H", "30 L L"});
    sequence.shift_times(2, -5);
    sequence.remove_vector(0);
    sequence.insert_vector(1, std::make_unique<TestVector>(12));
    EXPECT_EQ(sequence.vector(1).header(), sequence.header());
    std::vector<int> times;
    for (const auto& vector : sequence.vectors())
        times.push_back(vector->time());
    EXPECT_EQ(times, (std::vector<int>{10, 12, 15, 25}));

    sequence.shift_times(0, 2147483647);
    EXPECT_EQ(sequence.last_vector_time(), 2147483647) << "saturates instead of wrapping";

    sequence.add_port_assignment(std::make_unique<PortAssignment>("a=H", ""));
    sequence.insert_port_assignment(0, std::make_unique<PortAssignment>("b=L", ""));
    sequence.add_component_options(std::make_unique<ComponentOptions>("u1()", ""));
    sequence.insert_component_options(0, std::make_unique<ComponentOptions>("u0()", ""));
    // Options are removed by address and assignments by index; both calls here take the second
    // entry.
    sequence.remove_component_options(&sequence.component_options(1));
    sequence.remove_port_assignment(1);
    EXPECT_EQ(sequence.component_options_count(), 1);
    EXPECT_EQ(sequence.component_options(0).component_name(), "u0");
    EXPECT_EQ(sequence.port_assignment_count(), 1);
    EXPECT_EQ(sequence.port_assignment(0).port_name(), "b");

    sequence.set_description("about");
    sequence.set_file_path("x.tv");
    sequence.clear();
    EXPECT_EQ(sequence.header(), nullptr);
    EXPECT_EQ(sequence.vector_count(), 0);
    EXPECT_EQ(sequence.component_options_count(), 0);
    EXPECT_EQ(sequence.port_assignment_count(), 0);
    EXPECT_EQ(sequence.description(), "about");
    EXPECT_EQ(sequence.file_path(), "x.tv");
}

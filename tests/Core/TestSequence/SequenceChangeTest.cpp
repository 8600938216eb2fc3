#include "TestSequence/SequenceChange.h"

#include "TestSequence/TestSequenceFileReader.h"
#include "TestSequence/TestSequenceFileWriter.h"

#include "Support/SequenceEntryNames.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using List = SequenceChange::List;

// Two inputs, one written reversed, a net output, a static port and an
// options line with a comment of its own.
const char* const original = "g1(delay=7) # slow\n"
                             "c = L\n"
                             "d = H\n"
                             "time a ~b ==(dT)=> y %mid\n"
                             "0 H HL 5 L H\n"
                             "10 L LH 5 H L\n"
                             "20 H ~LL 5 x L\n";

TestSequence read(const std::string& text)
{
    TestSequence sequence;
    TestSequenceFileReader().read_text(text, "t.tv", sequence);
    return sequence;
}

std::string text(const TestSequence& sequence)
{
    return TestSequenceFileWriter().text(sequence);
}

// The names in one list.
std::vector<std::string> names_in(const TestSequence& sequence, List list)
{
    std::vector<std::string> names;
    switch (list) {
    case List::inputs:
        for (const TestVectorField& input : sequence.header()->inputs())
            names.push_back(input.text);
        break;
    case List::outputs:
        for (const TestVectorField& output : sequence.header()->outputs())
            names.push_back(output.text);
        break;
    case List::port_assignments:
        for (const auto& assignment : sequence.port_assignments())
            names.push_back(assignment->port_name());
        break;
    case List::component_options:
        for (const auto& line : sequence.component_options_list())
            names.push_back(line->component_name());
        break;
    }
    return names;
}

// The serial of the entry at `place` in the list.
EntrySerial serial(const TestSequence& sequence, List list, int place)
{
    switch (list) {
    case List::inputs:
        return sequence.header()->inputs()[static_cast<std::size_t>(place)].serial;
    case List::outputs:
        return sequence.header()->outputs()[static_cast<std::size_t>(place)].serial;
    case List::port_assignments:
        return sequence.port_assignment(place).serial();
    case List::component_options:
        return sequence.component_options(place).serial();
    }
    return 0;
}

// Makes the change and gives it back twice over: the names after it are as
// expected, and the sequence comes back to the same text each time, as a
// save would write it.
void made_and_given_back_twice(TestSequence& sequence, SequenceChange& change, const std::string& names_after,
                               const char* name)
{
    const std::string before = text(sequence);
    change.apply(sequence);
    const std::string after = text(sequence);
    EXPECT_EQ(entry_names(sequence), names_after) << name;
    change.revert(sequence);
    EXPECT_EQ(text(sequence), before) << name;
    change.apply(sequence);
    EXPECT_EQ(text(sequence), after) << name;
    change.revert(sequence);
    EXPECT_EQ(text(sequence), before) << name;
}

} // namespace

// Each kind of step, made and given back twice over.
TEST(SequenceChange, EveryStepGivesBackWhatItTook)
{
    struct Case {
        const char* name;
        List list;
        int place;
        // Renamed to this; taken out when null.
        const char* renamed_to;
        const char* names_after;
    } cases[] = {
        {"input taken", List::inputs, 1, nullptr, "a | y mid | c d | g1"},
        {"net output taken", List::outputs, 1, nullptr, "a b | y | c d | g1"},
        {"input renamed", List::inputs, 0, "a2", "a2 b | y mid | c d | g1"},
        {"assignment taken", List::port_assignments, 0, nullptr, "a b | y mid | d | g1"},
        {"assignment renamed", List::port_assignments, 1, "d2", "a b | y mid | c d2 | g1"},
        {"options line taken", List::component_options, 0, nullptr, "a b | y mid | c d |"},
        {"options line renamed", List::component_options, 0, "g9", "a b | y mid | c d | g9"},
    };
    for (const Case& c : cases) {
        TestSequence sequence = read(original);
        SequenceChange change;
        const EntrySerial entry = serial(sequence, c.list, c.place);
        if (c.renamed_to)
            change.rename(c.list, entry, names_in(sequence, c.list)[static_cast<std::size_t>(c.place)], c.renamed_to);
        else
            change.remove(c.list, entry);
        made_and_given_back_twice(sequence, change, c.names_after, c.name);
    }
}

// Vectors added, moved and typed into while a column was out: it comes back
// with each cell on the vector it was taken from, "U" on the new one, and
// the typed cells of other columns stay as typed.
TEST(SequenceChange, AColumnComesBackToItsOwnVectors)
{
    TestSequence sequence = read(original);
    SequenceChange change;
    change.remove(List::outputs, serial(sequence, List::outputs, 0));
    change.apply(sequence);

    auto added = std::make_unique<TestVector>(15);
    added->add_input("L");
    added->add_input("LL");
    added->set_delta_time(5);
    added->add_output("H", true);
    sequence.insert_vector(2, std::move(added));
    sequence.swap_vectors(0, 1);
    sequence.vector(3).set_input_value(0, "L");
    change.revert(sequence);

    std::string rows;
    for (const auto& vector : sequence.vectors())
        rows += std::to_string(vector->time()) + ":" + vector->input(0).text + " " + vector->output(0).text + " "
                + vector->output(1).text + " ";
    EXPECT_EQ(rows, "10:L H L 0:H L H 15:L U H 20:L x L ");
    EXPECT_EQ(sequence.header()->output_name(0), "y");
}

// The user added an entry in front of one that a step took: given back, the
// entry returns right after the one it followed, its neighbours as they were.
TEST(SequenceChange, AnEntryComesBackAfterTheOneItFollowed)
{
    struct Case {
        const char* name;
        List list;
        std::function<void(TestSequence&)> add_first;
        const char* names_after;
    } cases[] = {
        {"input", List::inputs, [](TestSequence& sequence) { sequence.insert_column(1, "n", false); },
         "n a b | y mid | c d | g1"},
        {"output", List::outputs,
         [](TestSequence& sequence) { sequence.insert_column(sequence.header()->input_count() + 2, "n", true); },
         "a b | n y mid | c d | g1"},
        {"static line", List::port_assignments,
         [](TestSequence& sequence) {
             sequence.insert_port_assignment(0, std::make_unique<PortAssignment>("n = L", ""));
         },
         "a b | y mid | n c d | g1"},
    };
    for (const Case& c : cases) {
        TestSequence sequence = read(original);
        SequenceChange change;
        change.remove(c.list, serial(sequence, c.list, 1));
        change.apply(sequence);
        c.add_first(sequence);
        change.revert(sequence);
        EXPECT_EQ(entry_names(sequence), c.names_after) << c.name;
    }
}

// Entries that one change took out come back in their order, whatever the
// user took out or added in between: each after the nearest of the entries
// before it that still stands, first when none does.
TEST(SequenceChange, EntriesTakenTogetherComeBackInTheirOrder)
{
    const char* const six = "p = L\nq = L\nr = L\ns = L\n"
                            "time a b c d e f ==(dT)=> y\n"
                            "0 L H L H L H 5 L\n";
    // Inputs by table column: a is 1, f is 6.
    const auto remove_inputs = [](std::vector<int> columns) {
        return [columns](TestSequence& sequence) {
            for (const int column : columns)
                sequence.remove_column(column);
        };
    };
    struct Case {
        const char* name;
        List list;
        // Taken by the change, in this order.
        std::vector<int> places;
        std::function<void(TestSequence&)> in_between;
        const char* names_after;
    } cases[] = {
        {"the one they followed taken out", List::inputs, {2, 3}, remove_inputs({2}), "a c d e f | y | p q r s |"},
        {"the later taken first", List::inputs, {3, 2}, remove_inputs({2}), "a c d e f | y | p q r s |"},
        {"three of them", List::inputs, {2, 3, 4}, remove_inputs({2}), "a c d e f | y | p q r s |"},
        {"the ones on both sides taken out", List::inputs, {2, 3}, remove_inputs({2, 2}), "a c d f | y | p q r s |"},
        {"all before them taken out, one added in front", List::inputs, {2, 3},
         [](TestSequence& sequence) {
             sequence.insert_column(1, "n", false);
             sequence.remove_column(2);
             sequence.remove_column(2);
         },
         "c d n e f | y | p q r s |"},
        {"the one they followed taken out, others added around them", List::inputs, {2, 3},
         [](TestSequence& sequence) {
             sequence.insert_column(3, "n", false);
             sequence.insert_column(4, "m", false);
             sequence.remove_column(2);
         },
         "a c d n m e f | y | p q r s |"},
        {"the last ones, all before them taken out", List::inputs, {4, 5},
         [](TestSequence& sequence) {
             sequence.insert_column(1, "n", false);
             for (int i = 0; i < 4; ++i)
                 sequence.remove_column(2);
         },
         "e f n | y | p q r s |"},
        {"static lines", List::port_assignments, {1, 2}, [](TestSequence& sequence) { sequence.remove_port_assignment(0); },
         "a b c d e f | y | q r s |"},
    };
    for (const Case& c : cases) {
        TestSequence sequence = read(six);
        SequenceChange change;
        for (const int place : c.places)
            change.remove(c.list, serial(sequence, c.list, place));
        change.apply(sequence);
        c.in_between(sequence);
        change.revert(sequence);
        EXPECT_EQ(entry_names(sequence), c.names_after) << c.name;
    }
}

// A step finds its own entry wherever it is now, leaves alone one that is
// gone or that the user has renamed since, keeps one that the user has put
// back himself, and never takes the last input.
TEST(SequenceChange, StepsFindTheirOwnEntries)
{
    TestSequence sequence = read(original);
    SequenceChange change;
    change.remove(List::outputs, serial(sequence, List::outputs, 1));
    change.apply(sequence);
    EXPECT_EQ(sequence.header()->output_count(), 1);
    EXPECT_EQ(sequence.header()->output_name(0), "y");

    // Put back by the user: it stays, alone, and the one taken is not given back.
    for (const List list : {List::outputs, List::port_assignments}) {
        TestSequence first = read(original);
        SequenceChange taken;
        taken.remove(list, serial(first, list, 1));
        taken.apply(first);
        if (list == List::outputs)
            first.insert_column(first.header()->input_count() + 2, "mid", true);
        else
            first.insert_port_assignment(0, std::make_unique<PortAssignment>("d = L", ""));
        const std::string names_before = entry_names(first);
        taken.revert(first);
        EXPECT_EQ(entry_names(first), names_before) << "given back beside the one put back";
        taken.apply(first);
        EXPECT_EQ(entry_names(first), names_before) << "the one put back taken again";
    }

    // Renamed back where it went since, not at the place it was renamed at.
    TestSequence moved = read(original);
    SequenceChange renamed;
    renamed.rename(List::outputs, serial(moved, List::outputs, 0), "y", "y2");
    renamed.apply(moved);
    moved.move_output_column(moved.header()->input_count() + 2);
    EXPECT_EQ(entry_names(moved), "a b | mid y2 | c d | g1");
    renamed.revert(moved);
    EXPECT_EQ(entry_names(moved), "a b | mid y | c d | g1");
    renamed.apply(moved);
    EXPECT_EQ(entry_names(moved), "a b | mid y2 | c d | g1");
    // The user named it otherwise since: his name stays.
    moved.header()->rename_output(1, "z");
    renamed.revert(moved);
    EXPECT_EQ(entry_names(moved), "a b | mid z | c d | g1");

    TestSequence one_input = read("time a ==(dT)=> y\n0 H 0 L\n");
    SequenceChange last;
    last.remove(List::inputs, serial(one_input, List::inputs, 0));
    last.apply(one_input);
    EXPECT_EQ(one_input.header()->input_count(), 1);
}

// What followed after the change was given back comes back first when the
// change is made again, and goes again when it is given back.
TEST(SequenceChange, WhatFollowedARevertIsUndoneFirst)
{
    TestSequence sequence = read(original);
    const std::string before = text(sequence);
    SequenceChange change;
    change.remove(List::outputs, serial(sequence, List::outputs, 1));
    change.apply(sequence);
    const std::string after = text(sequence);
    change.revert(sequence);

    SequenceChange later;
    later.remove(List::port_assignments, serial(sequence, List::port_assignments, 1));
    later.apply(sequence);
    const std::string followed = text(sequence);
    change.undo_first(std::move(later));

    change.apply(sequence);
    EXPECT_EQ(text(sequence), after);
    change.revert(sequence);
    EXPECT_EQ(text(sequence), followed);
    EXPECT_NE(followed, before);
}

// Entries of one name: a port column and a net column of one signal, two
// columns of one port, two options lines of one part (one parameter each,
// the later one holds) and two static lines of one port. Each entry taken
// comes back in its own place with its own values, whatever the order the
// steps were recorded in; a rename renames its own entry alone.
TEST(SequenceChange, EntriesOfOneNameEachComeBack)
{
    const char* const namesakes = "inv(delay=1)\n"
                                  "g(delay=3)\n"
                                  "inv(delay=7)\n"
                                  "c = L\n"
                                  "c = H\n"
                                  "time a ==(dT)=> y %y c y\n"
                                  "0 H 5 L H L H\n"
                                  "10 L 5 H L H x\n";
    struct Case {
        const char* name;
        List list;
        std::vector<int> places;
        const char* names_after;
    } cases[] = {
        {"both options lines", List::component_options, {0, 2}, "a | y y c y | c c | g"},
        {"both options lines, the later first", List::component_options, {2, 0}, "a | y y c y | c c | g"},
        {"both static lines", List::port_assignments, {1, 0}, "a | y y c y | | inv g inv"},
        {"both port columns y", List::outputs, {0, 3}, "a | y c | c c | inv g inv"},
        {"the net column and a port column y", List::outputs, {1, 3}, "a | y c | c c | inv g inv"},
        {"every output", List::outputs, {3, 0, 2, 1}, "a | | c c | inv g inv"},
    };
    for (const Case& c : cases) {
        TestSequence sequence = read(namesakes);
        SequenceChange change;
        for (const int place : c.places)
            change.remove(c.list, serial(sequence, c.list, place));
        made_and_given_back_twice(sequence, change, c.names_after, c.name);
    }

    TestSequence sequence = read(namesakes);
    SequenceChange renamed;
    renamed.rename(List::component_options, serial(sequence, List::component_options, 2), "inv", "inv2");
    renamed.rename(List::outputs, serial(sequence, List::outputs, 1), "y", "y2");
    renamed.apply(sequence);
    EXPECT_EQ(entry_names(sequence), "a | y y2 c y | c c | inv g inv2");
    renamed.revert(sequence);
    EXPECT_EQ(text(sequence), text(read(namesakes)));
}

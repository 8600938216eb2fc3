#include "TestSequence/SequenceChange.h"

#include "TestSequence/TestSequenceFileReader.h"
#include "TestSequence/TestSequenceFileWriter.h"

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

// The names a change works on: inputs, outputs, static ports, options lines.
std::string names(const TestSequence& sequence)
{
    std::string text;
    for (const TestVectorField& input : sequence.header()->inputs())
        text += input.text + " ";
    text += "|";
    for (const TestVectorField& output : sequence.header()->outputs())
        text += " " + output.text;
    text += " |";
    for (const auto& assignment : sequence.port_assignments())
        text += " " + assignment->port_name();
    text += " |";
    for (const auto& line : sequence.component_options_list())
        text += " " + line->component_name();
    return text;
}

} // namespace

// Each kind of step, made and given back twice over: the sequence comes back
// to the same text each time, as a save would write it.
TEST(SequenceChange, EveryStepGivesBackWhatItTook)
{
    struct Case {
        const char* name;
        std::function<void(SequenceChange&)> record;
        const char* names_after;
    } cases[] = {
        {"input taken", [](SequenceChange& c) { c.remove(List::inputs, 1, "b"); }, "a | y mid | c d | g1"},
        {"net output taken", [](SequenceChange& c) { c.remove(List::net_outputs, 1, "mid"); },
         "a b | y | c d | g1"},
        {"input renamed", [](SequenceChange& c) { c.rename(List::inputs, 0, "a", "a2"); }, "a2 b | y mid | c d | g1"},
        {"assignment taken", [](SequenceChange& c) { c.remove(List::port_assignments, 0, "c"); },
         "a b | y mid | d | g1"},
        {"assignment renamed", [](SequenceChange& c) { c.rename(List::port_assignments, 1, "d", "d2"); },
         "a b | y mid | c d2 | g1"},
        {"options line taken", [](SequenceChange& c) { c.remove(List::component_options, 0, "g1"); },
         "a b | y mid | c d |"},
        {"options line renamed", [](SequenceChange& c) { c.rename(List::component_options, 0, "g1", "g9"); },
         "a b | y mid | c d | g9"},
    };
    for (const Case& c : cases) {
        TestSequence sequence = read(original);
        const std::string before = text(sequence);
        SequenceChange change;
        c.record(change);
        change.apply(sequence);
        const std::string after = text(sequence);
        EXPECT_EQ(names(sequence), c.names_after) << c.name;
        change.revert(sequence);
        EXPECT_EQ(text(sequence), before) << c.name;
        change.apply(sequence);
        EXPECT_EQ(text(sequence), after) << c.name;
        change.revert(sequence);
        EXPECT_EQ(text(sequence), before) << c.name;
    }
}

// Vectors added, moved and typed into while a column was out: it comes back
// with each cell on the vector it was taken from, "U" on the new one, and
// the typed cells of other columns stay as typed.
TEST(SequenceChange, AColumnComesBackToItsOwnVectors)
{
    TestSequence sequence = read(original);
    SequenceChange change;
    change.remove(List::outputs, 0, "y");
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

// A step finds what it names wherever it is now, leaves alone what is gone,
// keeps one that the user has put back himself, and never takes the last
// input.
TEST(SequenceChange, StepsFindTheirEntriesByName)
{
    TestSequence sequence = read(original);
    SequenceChange change;
    change.rename(List::inputs, 1, "nowhere", "x");
    change.remove(List::net_outputs, 0, "mid");
    change.apply(sequence);
    EXPECT_EQ(sequence.header()->output_count(), 1);
    EXPECT_EQ(sequence.header()->output_name(0), "y");

    sequence.insert_column(sequence.header()->column_count() - 1, "mid", "", true);
    change.revert(sequence);
    EXPECT_EQ(sequence.header()->output_count(), 2);
    EXPECT_EQ(sequence.vector(0).output(1).text, "U");

    // Put back at the first place of its list, not where it was taken from.
    for (const List list : {List::net_outputs, List::port_assignments}) {
        TestSequence first = read(original);
        SequenceChange taken;
        taken.remove(list, 1, list == List::net_outputs ? "mid" : "d");
        taken.apply(first);
        if (list == List::net_outputs)
            first.insert_column(first.header()->input_count() + 2, "mid", "", true);
        else
            first.insert_port_assignment(0, std::make_unique<PortAssignment>("d = L", ""));
        const std::string names_before = names(first);
        taken.revert(first);
        EXPECT_EQ(names(first), names_before) << "given back beside the one put back";
    }

    // Renamed back where it went since, not at the place it was renamed at.
    TestSequence moved = read(original);
    SequenceChange renamed;
    renamed.rename(List::outputs, 0, "y", "y2");
    renamed.apply(moved);
    moved.move_output_column(moved.header()->input_count() + 2);
    EXPECT_EQ(names(moved), "a b | mid y2 | c d | g1");
    renamed.revert(moved);
    EXPECT_EQ(names(moved), "a b | mid y | c d | g1");
    renamed.apply(moved);
    EXPECT_EQ(names(moved), "a b | mid y2 | c d | g1");

    TestSequence one_input = read("time a ==(dT)=> y\n0 H 0 L\n");
    SequenceChange last;
    last.remove(List::inputs, 0, "a");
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
    change.remove(List::outputs, 1, "mid");
    change.apply(sequence);
    const std::string after = text(sequence);
    change.revert(sequence);

    SequenceChange later;
    later.remove(List::port_assignments, 1, "d");
    later.apply(sequence);
    const std::string followed = text(sequence);
    change.undo_first(std::move(later));

    change.apply(sequence);
    EXPECT_EQ(text(sequence), after);
    change.revert(sequence);
    EXPECT_EQ(text(sequence), followed);
    EXPECT_NE(followed, before);
}

// A port column and a net column of one name (the net at an output named
// after it): each step takes, gives back and renames the column of its own
// kind, whichever stands first.
TEST(SequenceChange, AColumnIsFoundByItsKindToo)
{
    const char* const both = "time a ==(dT)=> y %y\n0 H 5 L H\n10 L 5 H L\n";
    TestSequence sequence = read(both);
    SequenceChange change;
    change.remove(List::net_outputs, 1, "y");
    change.remove(List::outputs, 0, "y");
    change.apply(sequence);
    EXPECT_EQ(sequence.header()->output_count(), 0);
    change.revert(sequence);
    EXPECT_EQ(text(sequence), text(read(both)));

    SequenceChange renamed;
    renamed.rename(List::net_outputs, 1, "y", "ny");
    renamed.apply(sequence);
    sequence.move_output_column(sequence.header()->input_count() + 2);
    renamed.revert(sequence);
    renamed.apply(sequence);
    EXPECT_EQ(text(sequence), text(read("time a ==(dT)=> %ny y\n0 H 5 H L\n10 L 5 L H\n")));
}

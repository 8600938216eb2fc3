#pragma once

#include "TestSequence/TestSequence.h"

#include <string>

// The names of a sequence's entries, which edits of its circuit rename or
// take out: "inputs | outputs | static ports | options lines", each list in
// its order ("a b | y mid | c | g1").
inline std::string entry_names(const TestSequence& sequence)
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

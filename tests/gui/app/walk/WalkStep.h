#pragma once

#include "SequenceEntries.h"

#include <optional>
#include <string>

// One step of a walk through edits of the circuit and their undo, in words
// that a developer reads and that replay it: "rename part g1 y", "in u1:
// delete net mid", "cut port c", "paste", "undo", "redo". An edit is made in
// the circuit shown: the root, or the instance "in" names.
//
// Between them the user adds entries to the test sequence, as in its editor,
// at a place of their list (0 the first): "add input c at 0", "add output
// %mid at 2" (a net's column), "add output y at 1", "add static u2.b at 0",
// "add options g1 at 1"; takes entries out there, by their place in their
// list: "remove output at 1"; changes the analyzer's traces, as its menus and
// buttons do: "trace u1.a" (a port's), "trace #mid" (a net's), "untrace 3"
// (the trace at that place, 0 the first); and saves the circuit as the menu
// does, at the level shown: "save", "in u1: save".
struct WalkStep {
    enum class Action { rename, remove, cut, paste, undo, redo, add, trace, untrace, save, take_out };
    Action action = Action::undo;
    std::string level;
    Named kind = Named::part;
    std::string name;
    std::string new_name;
    // Where an addition goes; the entry or trace taken out.
    SequenceEntry::List list = SequenceEntry::List::inputs;
    int place = 0;

    bool is_edit() const
    {
        return action == Action::rename || action == Action::remove || action == Action::cut || action == Action::paste;
    }
    std::string text() const;
    // The step the text names; none for a text that names no step.
    static std::optional<WalkStep> parse(const std::string& text);
};

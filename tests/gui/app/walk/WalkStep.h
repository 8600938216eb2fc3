#pragma once

#include "CircuitObjects.h"

#include <optional>
#include <string>

// One step of a walk through edits of the circuit and their undo, in words
// that a developer reads and that replay it: "rename part g1 y", "in u1:
// delete net mid", "cut port c", "paste", "undo", "redo". An edit is made in
// the circuit shown: the root, or the instance "in" names.
struct WalkStep {
    enum class Action { rename, remove, cut, paste, undo, redo };
    Action action = Action::undo;
    std::string level;
    Named kind = Named::part;
    std::string name;
    std::string new_name;

    bool is_edit() const { return action != Action::undo && action != Action::redo; }
    std::string text() const;
    // The step the text names; none for a text that names no step.
    static std::optional<WalkStep> parse(const std::string& text);
};

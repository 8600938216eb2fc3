#pragma once

#include <string>

class CoreModel;

// One named undoable edit for the length of a scope, on one document.
// The edit is refused when the snapshot before it cannot be written; the user
// has been told then, and the scope's owner must not change the circuit:
//
//     UndoScope scope(document, "Paste");
//     if (scope.is_refused())
//         return;
//
// Scopes nest: the innermost one to end ends the edit.
class UndoScope {
public:
    UndoScope(CoreModel& document, std::string action_name);
    ~UndoScope();
    UndoScope(const UndoScope&) = delete;
    UndoScope& operator=(const UndoScope&) = delete;

    bool is_refused() const { return _refused; }

private:
    CoreModel& _document;
    std::string _action_name;
    bool _refused;
};

#pragma once

#include <QString>

#include <string>
#include <vector>

// What the document tells the user, or asks of him, in the middle of an
// operation: a fault that must be seen at once, before the operation goes
// on, and the answers it cannot do without. The shell answers with its boxes
// and its file dialog; the document itself shows nothing.
class DocumentUser {
public:
    virtual ~DocumentUser() = default;

    // A critical box.
    virtual void alert(const std::string& title, const std::string& text) = 0;
    // A critical box whose text is cut to 1023 bytes.
    virtual void error(const std::string& title, const std::string& text) = 0;
    // A warning box, its text cut as an error's.
    virtual void warning(const std::string& title, const std::string& text) = 0;
    // A copy that stopped without saving left work the file lacks: true
    // takes it back. `file_changed_since`: the file was saved after that
    // work was done (by another copy, or another program).
    virtual bool recover_changes(bool file_changed_since) = 0;
    // Where to save the circuit whose file is `current`; empty when the user
    // cancelled.
    virtual QString save_path(const QString& current) = 0;
    // The file is to be saved, and the other files, whose changes go with
    // it, are not: true saves them all, false none.
    virtual bool save_together(const std::string& file, const std::vector<std::string>& others) = 0;
};

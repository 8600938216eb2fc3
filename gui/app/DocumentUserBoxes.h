#pragma once

#include "document/DocumentUser.h"

#include <functional>

// The program's answer to the document: its faults in the program's message
// boxes, its questions in boxes of their own, the file to save to from the
// shell's file dialog.
class DocumentUserBoxes : public DocumentUser {
public:
    // Without a file dialog no file is chosen.
    explicit DocumentUserBoxes(std::function<QString(const QString& current)> choose_save_path = {});

    void alert(const std::string& title, const std::string& text) override;
    void error(const std::string& title, const std::string& text) override;
    void warning(const std::string& title, const std::string& text) override;
    bool recover_changes(bool file_changed_since) override;
    QString save_path(const QString& current) override;
    bool save_together(const std::string& file, const std::vector<std::string>& others) override;

private:
    std::function<QString(const QString&)> _choose_save_path;
};

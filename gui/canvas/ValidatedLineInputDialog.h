#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;

// A modal question for one word: letters, digits and underscores only. An
// empty answer can still be accepted; the caller decides what it means.
class ValidatedLineInputDialog : public QDialog {
    Q_OBJECT

public:
    ValidatedLineInputDialog(const char* message, const char* initial_text);

    QString text() const;

    // OK first hands a text that is not empty, as UTF-8, to `check`: an Error
    // it throws is shown in a box titled `title`, and the dialog stays open
    // with the text as it is. The validator filters only what is typed: a
    // text set otherwise, as assistive tools and the suggestion do, reaches
    // OK unfiltered.
    using Check = std::function<void(const std::string& text)>;
    void check_before_accepting(const std::string& title, Check check);

    void accept() override;

private:
    QLineEdit* _line_edit;
    std::string _check_title;
    Check _check;
};

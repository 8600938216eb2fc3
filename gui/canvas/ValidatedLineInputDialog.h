#pragma once

#include <QDialog>

class QLineEdit;

// A modal question for one word: letters, digits and underscores only. An
// empty answer can still be accepted; the caller decides what it means.
class ValidatedLineInputDialog : public QDialog {
    Q_OBJECT

public:
    ValidatedLineInputDialog(const char* message, const char* initial_text);

    QString text() const;

private:
    QLineEdit* _line_edit;
};

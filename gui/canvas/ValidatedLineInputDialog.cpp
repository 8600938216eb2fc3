/*
 * Asks for one word and can hold OK back until a check passes. The OK button ends in the
 * overridden accept(), which hands the current text to the check and closes the dialog only if no
 * Error is thrown; Cancel goes round the check.
 */
#include "canvas/ValidatedLineInputDialog.h"

#include "Error.h"
#include "common/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QVBoxLayout>

ValidatedLineInputDialog::ValidatedLineInputDialog(const char* message, const char* initial_text)
    : QDialog(nullptr), _line_edit(new QLineEdit(tr(initial_text)))
{
    // Without a parent the dialog could count as the last open window, and closing it would end
    // the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr(message)));
    _line_edit->selectAll();
    _line_edit->setValidator(new QRegExpValidator(QRegExp("\\w+", Qt::CaseSensitive, QRegExp::RegExp), _line_edit));
    layout->addWidget(_line_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // accept() is virtual, so this connection reaches the override below, not the base version.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString ValidatedLineInputDialog::text() const
{
    return _line_edit->text();
}

void ValidatedLineInputDialog::check_before_accepting(const std::string& title, Check check)
{
    _check_title = title;
    _check = std::move(check);
}

void ValidatedLineInputDialog::accept()
{
    const QString answer = text();
    if (_check && !answer.isEmpty()) {
        try {
            _check(answer.toUtf8().toStdString());
        } catch (const Error& error) {
            DisplayCritical(_check_title, error.message);
            return;
        }
    }
    QDialog::accept();
}

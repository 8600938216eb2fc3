#include "canvas/ValidatedLineInputDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QVBoxLayout>

ValidatedLineInputDialog::ValidatedLineInputDialog(const char* message, const char* initial_text)
    : QDialog(nullptr), _line_edit(new QLineEdit(tr(initial_text)))
{
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr(message)));
    _line_edit->selectAll();
    _line_edit->setValidator(new QRegExpValidator(QRegExp("\\w+", Qt::CaseSensitive, QRegExp::RegExp), _line_edit));
    layout->addWidget(_line_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString ValidatedLineInputDialog::text() const
{
    return _line_edit->text();
}

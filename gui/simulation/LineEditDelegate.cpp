#include "simulation/LineEditDelegate.h"

#include <QLineEdit>
#include <QValidator>

LineEditDelegate::LineEditDelegate(ShellHost& host, const CellTextCheck& cells, QValidator* validator)
    : CheckedCellDelegate(host, cells), _validator(validator)
{
    if (_validator)
        _validator->setParent(this);
}

QWidget* LineEditDelegate::_make_editor(QWidget* parent, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setValidator(_validator);
    return editor;
}

QString LineEditDelegate::_typed_text(const QWidget* editor) const
{
    return static_cast<const QLineEdit*>(editor)->text();
}

void LineEditDelegate::_retype(QWidget* editor, const QString& text) const
{
    static_cast<QLineEdit*>(editor)->setText(text);
}

// A line edit's own text replaced as one edit, not set: setting it would
// leave the editor with no typing to undo, and the user's undo key would
// then undo an edit of the circuit instead while the typed text stayed.
void LineEditDelegate::_type_over(QWidget* editor, const QString& text) const
{
    auto* line = static_cast<QLineEdit*>(editor);
    line->selectAll();
    line->insert(text);
}

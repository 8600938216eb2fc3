/*
 * Offers a row's parameter names in a combo box, so that a choice replaces free typing. The names
 * come from the table model when the editor is made, and the base class reads and restores the
 * choice through the two text methods.
 */
#include "simulation/ParameterSelectEditDelegate.h"

#include "simulation/ComponentOptionTableModel.h"

#include <QComboBox>

ParameterSelectEditDelegate::ParameterSelectEditDelegate(ShellHost& host, const ComponentOptionTableModel& model)
    : CheckedCellDelegate(host, model), _model(model)
{
}

QWidget* ParameterSelectEditDelegate::_make_editor(QWidget* parent, const QModelIndex& index) const
{
    auto* editor = new QComboBox(parent);
    for (const std::string& name : _model.parameter_names(index.row()))
        editor->addItem(QString::fromStdString(name));
    return editor;
}

QString ParameterSelectEditDelegate::_typed_text(const QWidget* editor) const
{
    // The box is not editable, so this is one of the added names, or empty when there are none.
    return static_cast<const QComboBox*>(editor)->currentText();
}

// Only a name the box offers is chosen; any other leaves the choice.
void ParameterSelectEditDelegate::_retype(QWidget* editor, const QString& text) const
{
    auto* box = static_cast<QComboBox*>(editor);
    const int found = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
        box->setCurrentIndex(found);
}

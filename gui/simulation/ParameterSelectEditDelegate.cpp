#include "simulation/ParameterSelectEditDelegate.h"

#include "simulation/ComponentOptionTableModel.h"

#include <QComboBox>

ParameterSelectEditDelegate::ParameterSelectEditDelegate(ComponentOptionTableModel* model) : _model(model) {}

QWidget* ParameterSelectEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                   const QModelIndex& index) const
{
    auto* editor = new QComboBox(parent);
    for (const std::string& name : _model->parameter_names(index.row()))
        editor->addItem(QString::fromStdString(name));
    return editor;
}

void ParameterSelectEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    const QString key = index.model()->data(index, Qt::EditRole).toString();
    const int found = box->findText(key, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
        box->setCurrentIndex(found);
}

void ParameterSelectEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                               const QModelIndex& index) const
{
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}

void ParameterSelectEditDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                       const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

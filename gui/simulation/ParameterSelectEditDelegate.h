#pragma once

#include <QItemDelegate>

class ComponentOptionTableModel;

// The editor of the "Parameter" column of the component-option table: a
// combo box of the parameters the row's component understands, in the
// component's order. An empty box (a sub-circuit, a component the circuit
// lacks) confirms nothing.
class ParameterSelectEditDelegate : public QItemDelegate {
    Q_OBJECT

public:
    explicit ParameterSelectEditDelegate(ComponentOptionTableModel* model);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    ComponentOptionTableModel* _model;
};

#pragma once

#include "simulation/CheckedCellDelegate.h"

class ComponentOptionTableModel;

// The editor of the "Parameter" column of the component-option table: a
// combo box of the parameters the row's component understands, in the
// component's order, whose choice the table checks before it is committed
// (see CheckedCellDelegate). An empty box (a sub-circuit, a component the
// circuit lacks) confirms nothing.
class ParameterSelectEditDelegate : public CheckedCellDelegate {
    Q_OBJECT

public:
    ParameterSelectEditDelegate(ShellHost& host, const ComponentOptionTableModel& model);

private:
    QWidget* _make_editor(QWidget* parent, const QModelIndex& index) const override;
    QString _typed_text(const QWidget* editor) const override;
    void _retype(QWidget* editor, const QString& text) const override;

    const ComponentOptionTableModel& _model;
};

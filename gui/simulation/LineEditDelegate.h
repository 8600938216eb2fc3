#pragma once

#include "simulation/CheckedCellDelegate.h"

class QValidator;

// The cell editor of the test-vector grid and of the static-port and
// parameter-override tables: a line edit, with a validator where one is
// given, whose text the table checks before it is committed (see
// CheckedCellDelegate).
class LineEditDelegate : public CheckedCellDelegate {
    Q_OBJECT

public:
    // The validator, when there is one, goes with the delegate.
    LineEditDelegate(ShellHost& host, const CellTextCheck& cells, QValidator* validator = nullptr);

private:
    QWidget* _make_editor(QWidget* parent, const QModelIndex& index) const override;
    QString _typed_text(const QWidget* editor) const override;
    void _retype(QWidget* editor, const QString& text) const override;
    void _type_over(QWidget* editor, const QString& text) const override;

    QValidator* _validator;
};

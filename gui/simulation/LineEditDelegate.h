#pragma once

#include <QItemDelegate>

class QValidator;

// The cell editor of the test-vector grid and of the static-port table: a
// line edit that takes only what its validator lets through, and writes its
// text back through the model's setData, which may still refuse it (the
// cell then keeps its text).
class LineEditDelegate : public QItemDelegate {
    Q_OBJECT

public:
    // The validator is not owned and must outlive every editor made.
    explicit LineEditDelegate(QValidator* validator);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    QValidator* _validator;
};

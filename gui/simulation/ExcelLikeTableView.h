#pragma once

#include <QTableView>

// The test-vector grid: Return opens the cell editor, and in an open editor
// it commits and moves down one row, as a spreadsheet does. Columns sized to
// their contents measure only the rows in sight, so that a long sequence
// costs no more than a short one.
class ExcelLikeTableView : public QTableView {
    Q_OBJECT

public:
    explicit ExcelLikeTableView(QWidget* parent = nullptr);

    int sizeHintForColumn(int column) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

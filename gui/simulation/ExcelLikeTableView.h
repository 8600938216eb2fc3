#pragma once

#include <QTableView>

// The test-vector grid: Return opens the cell editor, and in an open editor
// it commits and moves down one row, as a spreadsheet does.
//
// It stays quick on long sequences: columns sized to their contents measure
// only the rows in sight (again whenever a scroll brings others in), and the
// grid lines are filled as thin rectangles,
// which costs a small part of what Qt's line drawing does (it took more than
// all the cells of a page together).
class ExcelLikeTableView : public QTableView {
    Q_OBJECT

public:
    explicit ExcelLikeTableView(QWidget* parent = nullptr);

    int sizeHintForColumn(int column) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
};

#pragma once

#include <QTableView>

#include <vector>

// The test-vector grid: Return opens the cell editor, and in an open editor
// it commits and moves down one row, as a spreadsheet does. The editor's
// delegate commits it; the grid moves once the editor has closed, and never
// closes an editor itself.
//
// Columns sized to their contents measure the texts of the cells, never an
// open cell editor: a line editor asks for room for some twenty characters,
// and a column that took it grew many times over under the user's typing,
// moving every cell right of it.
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
    // Columns at least this wide, whatever they hold, one entry per column
    // from the first; columns past the last entry have no minimum.
    void set_minimum_widths(std::vector<int> widths);

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void _measure_columns_again();

    std::vector<int> _minimum_widths;
};

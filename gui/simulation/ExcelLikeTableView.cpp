#include "simulation/ExcelLikeTableView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

// The lines go where Qt would draw them: on the last pixel column and row of
// every cell.
ExcelLikeTableView::ExcelLikeTableView(QWidget* parent) : QTableView(parent)
{
    setShowGrid(false);
}

// Qt's own measure walks every row while the view is hidden, and up to a
// thousand beyond the visible ones otherwise.
int ExcelLikeTableView::sizeHintForColumn(int column) const
{
    QAbstractItemModel* source = model();
    if (!source || column < 0 || column >= source->columnCount())
        return -1;
    ensurePolished();
    const int rows = source->rowCount();
    const QHeaderView* rows_header = verticalHeader();
    int first = std::max(rows_header->visualIndexAt(0), 0);
    int last = rows_header->visualIndexAt(viewport()->height());
    if (last < 0) {
        // Hidden, or the rows end above the viewport's bottom: as many as a
        // viewport of this height would show.
        const int section = std::max(rows_header->defaultSectionSize(), 1);
        last = std::min(rows - 1, first + std::max(viewport()->height(), height()) / section);
    }
    int hint = 0;
    for (int visual = first; visual <= last; ++visual) {
        const int row = rows_header->logicalIndex(visual);
        if (rows_header->isSectionHidden(row))
            continue;
        hint = std::max(hint, sizeHintForIndex(source->index(row, column)).width());
    }
    const int minimum =
        static_cast<std::size_t>(column) < _minimum_widths.size() ? _minimum_widths[static_cast<std::size_t>(column)] : 0;
    // One pixel for the line.
    return std::max(hint + 1, minimum);
}

void ExcelLikeTableView::set_minimum_widths(std::vector<int> widths)
{
    if (widths == _minimum_widths)
        return;
    _minimum_widths = std::move(widths);
    _measure_columns_again();
}

// The rows that come into sight may hold wider texts than those measured
// before: a long time further down would otherwise be cut short.
void ExcelLikeTableView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0)
        _measure_columns_again();
}

// The header's own re-measure keeps each section's mode (the stretched last
// one); it is a protected slot, reached through the meta-object.
void ExcelLikeTableView::_measure_columns_again()
{
    QMetaObject::invokeMethod(horizontalHeader(), "resizeSections");
}

void ExcelLikeTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* columns = horizontalHeader();
    if (rows->count() == 0 || columns->count() == 0)
        return;
    const QStyleOptionViewItem option = viewOptions();
    const QColor colour =
        QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    // Nothing below the last row or right of the last column.
    const QRect content(0, 0, columns->length() - columns->offset(), rows->length() - rows->offset());
    QPainter painter(viewport());
    for (const QRect& dirty : event->region()) {
        const QRect area = dirty.intersected(content);
        if (area.isEmpty())
            continue;
        const int top = rows->visualIndexAt(area.top());
        int bottom = rows->visualIndexAt(area.bottom());
        if (bottom < 0)
            bottom = rows->count() - 1;
        for (int visual = std::max(top, 0); visual <= bottom; ++visual) {
            const int row = rows->logicalIndex(visual);
            if (!rows->isSectionHidden(row))
                painter.fillRect(area.left(), rowViewportPosition(row) + rowHeight(row) - 1, area.width(), 1, colour);
        }
        const int left = columns->visualIndexAt(area.left());
        int right = columns->visualIndexAt(area.right());
        if (right < 0)
            right = columns->count() - 1;
        for (int visual = std::max(left, 0); visual <= right; ++visual) {
            const int column = columns->logicalIndex(visual);
            if (!columns->isSectionHidden(column))
                painter.fillRect(columnViewportPosition(column) + columnWidth(column) - 1, area.top(), 1, area.height(),
                                 colour);
        }
    }
}

// The cell editor's delegate takes Return itself: it commits the editor
// and closes it (see closeEditor), or, when the cell refuses the text,
// keeps it open. What reaches the grid opens the current cell's editor, or,
// while one holds a refused text and the grid has the focus, goes back to it.
void ExcelLikeTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QTableView::keyPressEvent(event);
        return;
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    if (state() != QAbstractItemView::EditingState)
        edit(current);
    else if (QWidget* editor = indexWidget(current))
        editor->setFocus();
}

// Return closes the editor with this hint while its cell is still the
// current one; a move to another row closes it with the same hint, but from
// the new current cell. After Return, the next row's cell in the same column
// becomes the current and only selected one, never past the last row.
void ExcelLikeTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QModelIndex current = currentIndex();
    const bool after_return =
        hint == QAbstractItemDelegate::SubmitModelCache && current.isValid() && indexWidget(current) == editor;
    QTableView::closeEditor(editor, hint);
    if (!after_return)
        return;
    const int row = std::min(current.row() + 1, model()->rowCount() - 1);
    selectionModel()->setCurrentIndex(model()->index(row, current.column()), QItemSelectionModel::ClearAndSelect);
}

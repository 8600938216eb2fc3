#include "simulation/ExcelLikeTableView.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

ExcelLikeTableView::ExcelLikeTableView(QWidget* parent) : QTableView(parent) {}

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
        const QModelIndex index = source->index(row, column);
        const QWidget* editor = indexWidget(index);
        const int width = editor ? editor->sizeHint().width() : sizeHintForIndex(index).width();
        hint = std::max(hint, width);
    }
    return showGrid() ? hint + 1 : hint;
}

void ExcelLikeTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QTableView::keyPressEvent(event);
        return;
    }
    const QModelIndex current = currentIndex();
    if (state() != QAbstractItemView::EditingState) {
        if (current.isValid())
            edit(current);
        return;
    }
    // The open editor passed Return on: moving the current cell commits and
    // closes it. On the last row the cell stays, and so the editor is
    // committed and closed here.
    if (!current.isValid())
        return;
    const int row = std::min(current.row() + 1, model()->rowCount() - 1);
    if (row == current.row()) {
        if (QWidget* editor = indexWidget(current)) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    selectionModel()->setCurrentIndex(model()->index(row, current.column()), QItemSelectionModel::ClearAndSelect);
}

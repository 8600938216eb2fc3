#pragma once

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// Draws a table of short cell texts (the memory viewer's): the item as the
// style draws it without its text, then the text from a cache of laid-out
// texts. During a run the table is repainted every 50 ms, and laying out the
// same few hundred two-digit texts anew each time is most of a repaint.
class HexCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Cells hold a byte's two digits or a few levels: the cache stays small,
    // and is emptied should odd level texts ever fill it.
    static constexpr int cache_limit = 4096;
    mutable QHash<QString, QStaticText> _texts;
};

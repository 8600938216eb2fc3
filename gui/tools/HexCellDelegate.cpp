/*
 * Splits the painting of a cell so that a text is laid out once per distinct string, while its
 * colour and position are worked out at every paint from the cell's state and rectangle.
 */
#include "tools/HexCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void HexCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear();
    QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    if (text.isEmpty())
        return;

    // The limit is tested before the lookup: emptying the hash later would leave the iterator
    // found pointing at nothing.
    if (_texts.size() >= cache_limit)
        _texts.clear();
    auto found = _texts.find(text);
    if (found == _texts.end()) {
        QStaticText laid_out(text);
        laid_out.setTextFormat(Qt::PlainText);
        laid_out.prepare(QTransform(), item.font);
        found = _texts.insert(text, laid_out);
    }
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
    const QPalette::ColorRole role = item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
    const QSizeF size = found->size();
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(group, role));
    // The text is centred by hand: one 14 pixels wide in a cell whose centre is at x = 50 starts
    // at 50 - 7 + 1 = 44.
    painter->drawStaticText(QPointF(item.rect.center().x() - size.width() / 2 + 1,
                                    item.rect.center().y() - size.height() / 2 + 1),
                            *found);
    painter->restore();
}

/*
 * Lays groups of widgets out line by line and remembers the height this took. setGeometry has
 * _arrange place the groups and keeps the height it returns; minimumSize and sizeHint then report
 * that height, so the surrounding layout learns of a line break only after the row has been given
 * a width. Until then the hints assume a single line. A row can also be built out of an existing
 * box layout, taking over its place, spacing and stretch.
 */
#include "common/WrappingRow.h"

#include <QBoxLayout>
#include <QWidget>

#include <algorithm>

WrappingRow::WrappingRow(QWidget* parent) : QLayout(parent) {}

WrappingRow::~WrappingRow()
{
    // The base class does not delete the items, so they go here; takeAt gives null once the list
    // is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

WrappingRow* WrappingRow::replace(QBoxLayout* row)
{
    auto* outer = qobject_cast<QBoxLayout*>(row->parent());
    QWidget* owner = row->parentWidget();
    const int place = outer ? outer->indexOf(row) : -1;
    // Nothing has been changed yet, so on null the caller still has its row intact.
    if (!outer || !owner || place < 0)
        return nullptr;
    const int stretch = outer->stretch(place);
    outer->takeAt(place);

    auto* wrapping = new WrappingRow;
    wrapping->setObjectName(row->objectName());
    wrapping->setSpacing(row->spacing());
    QHBoxLayout* group = nullptr;
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            if (!group) {
                auto* box = new QWidget(owner);
                group = new QHBoxLayout(box);
                group->setContentsMargins(0, 0, 0, 0);
                group->setSpacing(row->spacing());
                wrapping->addWidget(box);
            }
            group->addWidget(widget);
        } else {
            // A spacer only closes the group: a, b, spacer, c gives one box for a and b and
            // another for c, and two spacers in a row add no empty box.
            group = nullptr;
        }
        // For a widget this frees only the layout's wrapper; the widget itself now belongs to the
        // box.
        delete item;
    }
    delete row;
    outer->insertLayout(place, wrapping, stretch);
    return wrapping;
}

void WrappingRow::addItem(QLayoutItem* item)
{
    _items.append(item);
}

int WrappingRow::count() const
{
    return int(_items.size());
}

QLayoutItem* WrappingRow::itemAt(int index) const
{
    return _items.value(index);
}

QLayoutItem* WrappingRow::takeAt(int index)
{
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

Qt::Orientations WrappingRow::expandingDirections() const
{
    return {};
}

QSize WrappingRow::minimumSize() const
{
    // The widest group, as high as the lines at the given width are.
    QSize size;
    for (const QLayoutItem* item : _items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    size += QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    return _height < 0 ? size : QSize(size.width(), _height);
}

QSize WrappingRow::sizeHint() const
{
    // All groups on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : _items) {
        width += item->sizeHint().width() + (width > 0 ? spacing() : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    const int one_line = height + margins.top() + margins.bottom();
    return QSize(width + margins.left() + margins.right(), _height < 0 ? one_line : _height);
}

void WrappingRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int height = _arrange(rect, true);
    // Stopping at an unchanged height keeps the invalidate below from asking for layouts without
    // end.
    if (height == _height)
        return;
    // The window lays itself out again with the new height; the width it
    // gives does not depend on it, so this settles at once.
    _height = height;
    invalidate();
}

int WrappingRow::_arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    int top = area.top();
    std::size_t first = 0;
    while (first < std::size_t(_items.size())) {
        // As many groups as fit the line, at least one.
        std::size_t end = first;
        int used = 0;
        int height = 0;
        while (end < std::size_t(_items.size())) {
            const QSize wanted = _items[int(end)]->sizeHint();
            const int grown = used + (end > first ? gap : 0) + wanted.width();
            // The first group is taken even when too wide; otherwise end would stay at first and
            // the outer loop would not finish.
            if (end > first && grown > area.width())
                break;
            used = grown;
            height = std::max(height, wanted.height());
            ++end;
        }
        if (apply) {
            // The room left over parts the groups, as stretching spacers do.
            const int groups = int(end - first);
            const int spare = std::max(0, area.width() - used);
            int left = area.left();
            for (std::size_t i = first; i < end; ++i) {
                QLayoutItem* item = _items[int(i)];
                const int width = std::min(item->sizeHint().width(), area.width());
                item->setGeometry(QRect(left, top, width, height));
                const int index = int(i - first);
                // Differences of running totals lose no pixel to integer division: 10 spare pixels
                // between 4 groups part as 3, 3 and 4, so the last group ends at the right edge. A
                // lone group stays at the left.
                const int share = groups > 1 ? spare * (index + 1) / (groups - 1) - spare * index / (groups - 1) : 0;
                left += width + gap + (index < groups - 1 ? share : 0);
            }
        }
        top += height + gap;
        first = end;
    }
    const QMargins margins = contentsMargins();
    // The last line added a gap with nothing below it, taken off here; without items the
    // difference can be negative and counts as 0.
    return std::max(0, top - gap - area.top()) + margins.top() + margins.bottom();
}

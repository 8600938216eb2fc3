#include "canvas/TopmostItemFinder.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

namespace {

// Room for an item's bounds to change by rounding between the order being
// taken and a look-up.
constexpr double bounds_slack = 2.0;

// A line along an axis has empty bounds, which the scene widens a hair
// before asking whether they hold a point; so must the finder.
QRectF widened_like_the_scene(QRectF rect)
{
    if (rect.width() == 0)
        rect.adjust(-0.00001, 0, 0.00001, 0);
    if (rect.height() == 0)
        rect.adjust(0, -0.00001, 0, 0.00001);
    return rect;
}

} // namespace

void TopmostItemFinder::forget()
{
    _taken = false;
    _items_seen.clear();
    _stack.clear();
    _bounds.clear();
}

// The scene sorts the items by stacking order only when asked for those in a
// region: the region holds any canvas there can be.
void TopmostItemFinder::_take_order()
{
    _items_seen = _scene->items();
    const QRectF everything(-1e12, -1e12, 2e12, 2e12);
    const QList<QGraphicsItem*> stack =
        _scene->items(everything, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder);
    _stack.assign(stack.begin(), stack.end());
    _bounds.clear();
    _bounds.reserve(_stack.size());
    for (const QGraphicsItem* item : _stack)
        _bounds.push_back(item->sceneBoundingRect().adjusted(-bounds_slack, -bounds_slack, bounds_slack, bounds_slack));
    _taken = true;
}

QGraphicsItem* TopmostItemFinder::item_at(QPointF point)
{
    if (!_taken || _scene->items() != _items_seen)
        _take_order();
    for (std::size_t i = 0; i < _stack.size(); ++i) {
        if (!_bounds[i].contains(point))
            continue;
        QGraphicsItem* item = _stack[i];
        if (item->isVisible() && widened_like_the_scene(item->sceneBoundingRect()).contains(point) &&
            item->contains(item->mapFromScene(point)))
            return item;
    }
    return nullptr;
}

#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <vector>

class QGraphicsItem;
class QGraphicsScene;

// The topmost item under a point, as the scene's own itemAt gives it, for
// many look-ups in a row while nothing is added, removed, restacked or grown
// (a connection drag). The scene keeps no spatial index, so each of its own
// look-ups visits every item and sorts the hits; this finder sorts them all
// once and then walks one array of bounds, testing an item's shape only where
// its bounds hold the point. A changed item set is noticed and the order
// taken anew; a change of stacking or size in between is not, which is why
// the finder is dropped when the drag ends.
class TopmostItemFinder {
public:
    explicit TopmostItemFinder(QGraphicsScene* scene) : _scene(scene) {}

    QGraphicsItem* item_at(QPointF point);
    void forget();

private:
    void _take_order();

    QGraphicsScene* _scene;
    bool _taken = false;
    QList<QGraphicsItem*> _items_seen;
    // Topmost first; the bounds are the scene bounds as taken, a little
    // widened, so that only the items they hold have their shape asked.
    std::vector<QGraphicsItem*> _stack;
    std::vector<QRectF> _bounds;
};

#pragma once

#include <QPointF>

#include <cstddef>
#include <vector>

// The positions of every live item of one kind side by side, for the
// snapping that compares a dragged item with all the others on each mouse
// step: walking one array is many times quicker than visiting tens of
// thousands of items spread over the heap. An item holds its slot, which
// the table keeps up to date as others leave.
template <typename Item>
class PlacedItems {
public:
    void add(Item* item, int* slot, QPointF point)
    {
        *slot = static_cast<int>(_items.size());
        _items.push_back(item);
        _slots.push_back(slot);
        _points.push_back(point);
    }

    // An item not in the table (slot -1) is left alone.
    void remove(int* slot)
    {
        if (*slot < 0)
            return;
        const auto at = static_cast<std::size_t>(*slot);
        _items[at] = _items.back();
        _slots[at] = _slots.back();
        _points[at] = _points.back();
        *_slots[at] = *slot;
        _items.pop_back();
        _slots.pop_back();
        _points.pop_back();
        *slot = -1;
    }

    void move(int slot, QPointF point) { _points[static_cast<std::size_t>(slot)] = point; }

    std::size_t size() const { return _items.size(); }
    Item* item(std::size_t i) const { return _items[i]; }
    const QPointF& point(std::size_t i) const { return _points[i]; }

private:
    std::vector<Item*> _items;
    std::vector<int*> _slots;
    std::vector<QPointF> _points;
};

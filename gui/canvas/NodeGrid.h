#pragma once

#include <QPoint>
#include <QRect>

#include <cstddef>

// The default places of a circuit's nodes before any stored layout: rows of
// ⌊√n⌋ nodes, each row below the tallest box of the row before. The caller
// puts a node at `next_place`, then tells the grid its box.
class NodeGrid {
public:
    explicit NodeGrid(std::size_t node_count);

    QPoint next_place() const { return {_x, _y}; }
    void advance(const QRect& box);
    // The left edge of the rightmost column used so far.
    int right() const { return _right; }

private:
    int _columns;
    int _x = 0;
    int _y = 0;
    int _tallest = 0;
    int _count = 0;
    int _right = 0;
};

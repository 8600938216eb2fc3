#include "canvas/NodeGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// A node this wide or wider is overlapped by the next one rather than
// pushing the whole row far to the right.
constexpr int wide_node = 200;
constexpr int column_gap = 50;
constexpr int row_gap = 20;

}

NodeGrid::NodeGrid(std::size_t node_count) : _columns(static_cast<int>(std::sqrt(static_cast<double>(node_count)))) {}

void NodeGrid::advance(const QRect& box)
{
    _right = std::max(_right, _x);
    _tallest = std::max(_tallest, box.height());
    _x += box.width() < wide_node ? box.width() + column_gap : wide_node;
    if (++_count == _columns) {
        _y += _tallest + row_gap;
        _x = 0;
        _tallest = 0;
        _count = 0;
    }
}

/*
 * Keeps one value history per cell and turns away addresses outside the range before the container
 * is indexed.
 */
#include "Components/Memories/HistoryCells.h"

HistoryCells::HistoryCells(int count, int width)
    : _width(width)
{
    for (int i = 0; i < count; ++i)
        _cells.emplace_back(width);
}

Value HistoryCells::value_at(int address, int time) const
{
    // Checked before the cast, which would turn a negative address into a huge index.
    if (!contains(address))
        return Value(_width);
    return _cells[static_cast<std::size_t>(address)].value_at(time);
}

void HistoryCells::record(const Value& value, int address, int time)
{
    if (contains(address))
        _cells[static_cast<std::size_t>(address)].record(value, time);
}

void HistoryCells::clear()
{
    for (ValueHistory& cell : _cells)
        cell.clear();
}

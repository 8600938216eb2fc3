#pragma once

#include "Value.h"
#include "Kernel/ValueHistory.h"

#include <deque>

// The cells of a RAM: one value history per cell, so that a read as of a
// past time sees what the cell held then. Every access is checked against
// the cell range; nothing outside the cells is ever touched.
class HistoryCells {
public:
    HistoryCells(int count, int width);

    int count() const { return static_cast<int>(_cells.size()); }
    int width() const { return _width; }
    bool contains(int address) const { return address >= 0 && address < count(); }

    // All u for an address outside the cells, as for a cell never written.
    Value value_at(int address, int time) const;
    // An address outside the cells stores nothing.
    void record(const Value& value, int address, int time);
    // Empties every history (the cells read all u again).
    void clear();

private:
    int _width;
    // Histories neither copy nor move, so they live where they were made.
    std::deque<ValueHistory> _cells;
};

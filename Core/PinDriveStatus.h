#pragma once

#include "LogicLevel.h"

#include <cstdint>

// The census of the drivers of one bit of a net, turned into the level the
// net carries. Six byte counters keep resolution free of allocation; 255
// drivers per bit is the capacity that gives.
//
// Counting and resolving are inline: a bus resolution counts every bit of
// every driver.
class PinDriveStatus final {
public:
    static constexpr int max_drivers = 255;

    // Counts one driver at the level (either case); Error past 255 drivers.
    void add(char level)
    {
        if (_total >= max_drivers)
            _refuse_driver();
        ++_total;
        switch (LogicLevel::lower(level)) {
        case LogicLevel::lower(LogicLevel::high): ++_high; break;
        case LogicLevel::lower(LogicLevel::low): ++_low; break;
        case LogicLevel::high_impedance: ++_high_impedance; break;
        case LogicLevel::pull_up: ++_pull_up; break;
        case LogicLevel::pull_down: ++_pull_down; break;
        default: break;
        }
    }
    // Whether a driver at the level (either case) leaves the bit undefined
    // whatever the other drivers put there: add counts it as no strong,
    // pulled or floating level, and resolve gives u for any such driver.
    static constexpr bool undefines_the_bit(char level)
    {
        switch (LogicLevel::lower(level)) {
        case LogicLevel::lower(LogicLevel::high):
        case LogicLevel::lower(LogicLevel::low):
        case LogicLevel::high_impedance:
        case LogicLevel::pull_up:
        case LogicLevel::pull_down: return false;
        default: return true;
        }
    }
    // Adds the other census counter by counter; Error when the totals exceed 255.
    void merge(const PinDriveStatus& other);
    // One strong driver beats pulls and z; two strong drivers give u, even
    // when they agree; opposite pulls give u; no driver at all gives z.
    char resolve() const
    {
        if (_total == _high_impedance)
            return LogicLevel::high_impedance;
        if (_pull_up > 0 && _pull_down > 0)
            return LogicLevel::undefined;
        const int others = _total - _high_impedance - _high - _low - _pull_up - _pull_down;
        if (others > 0 || _high + _low > 1)
            return LogicLevel::undefined;
        if (_high == 1)
            return LogicLevel::high;
        if (_low == 1)
            return LogicLevel::low;
        // Only pulls in one direction remain.
        return _pull_up > 0 ? LogicLevel::high : LogicLevel::low;
    }

    int total() const { return _total; }
    int high() const { return _high; }
    int low() const { return _low; }
    int high_impedance() const { return _high_impedance; }
    int pull_up() const { return _pull_up; }
    int pull_down() const { return _pull_down; }

private:
    [[noreturn]] static void _refuse_driver();

    std::uint8_t _total = 0;
    std::uint8_t _high = 0;
    std::uint8_t _low = 0;
    std::uint8_t _high_impedance = 0;
    std::uint8_t _pull_up = 0;
    std::uint8_t _pull_down = 0;
};

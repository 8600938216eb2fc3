#include "PinDriveStatus.h"

#include "Error.h"
#include "LogicLevel.h"

static Error too_many_drivers()
{
    return Error("*** ERROR: Maximum size of a a network is reached. Max 255 ports per net.");
}

void PinDriveStatus::add(char level)
{
    if (_total >= max_drivers)
        throw too_many_drivers();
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

void PinDriveStatus::merge(const PinDriveStatus& other)
{
    if (_total + other._total > max_drivers)
        throw too_many_drivers();
    // Every counter is at most its total, so no sum below can exceed 255.
    _total += other._total;
    _high += other._high;
    _low += other._low;
    _high_impedance += other._high_impedance;
    _pull_up += other._pull_up;
    _pull_down += other._pull_down;
}

char PinDriveStatus::resolve() const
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

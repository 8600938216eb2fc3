#include "PinDriveStatus.h"

#include "Error.h"
#include "LogicLevel.h"

void PinDriveStatus::_refuse_driver()
{
    throw Error("*** ERROR: Maximum size of a a network is reached. Max 255 ports per net.");
}

void PinDriveStatus::merge(const PinDriveStatus& other)
{
    if (_total + other._total > max_drivers)
        _refuse_driver();
    // Every counter is at most its total, so no sum below can exceed 255.
    _total += other._total;
    _high += other._high;
    _low += other._low;
    _high_impedance += other._high_impedance;
    _pull_up += other._pull_up;
    _pull_down += other._pull_down;
}

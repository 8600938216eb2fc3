/*
 * Samples a clock at two times and classes the pair as rising, falling or neither.
 */
#include "Components/Chips/ClockEdge.h"

#include "Circuit/Port.h"
#include "LogicLevel.h"

bool ClockLevels::rising() const
{
    return LogicLevel::is_low(before) && LogicLevel::is_high(now);
}

bool ClockLevels::falling() const
{
    return LogicLevel::is_high(before) && LogicLevel::is_low(now);
}

bool ClockLevels::defined() const
{
    return LogicLevel::is_strong(before) && LogicLevel::is_strong(now);
}

ClockLevels ClockEdge::levels(const Port& clock, int time, int delay) const
{
    // With a last time of 100, a time of 120 and a delay of 15, the levels at 85 and 105 are
    // compared.
    return {clock.get_value(_last_time - delay).as_char(), clock.get_value(time - delay).as_char()};
}

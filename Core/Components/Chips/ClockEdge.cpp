#include "Components/Chips/ClockEdge.h"

#include "Circuit/Port.h"
#include "LogicLevel.h"

bool ClockLevels::rising() const
{
    return LogicLevel::same(before, LogicLevel::low) && LogicLevel::same(now, LogicLevel::high);
}

bool ClockLevels::falling() const
{
    return LogicLevel::same(before, LogicLevel::high) && LogicLevel::same(now, LogicLevel::low);
}

bool ClockLevels::defined() const
{
    return LogicLevel::is_strong(before) && LogicLevel::is_strong(now);
}

ClockLevels ClockEdge::levels(const Port& clock, int time, int delay) const
{
    return {clock.get_value(_last_time - delay).as_char(), clock.get_value(time - delay).as_char()};
}

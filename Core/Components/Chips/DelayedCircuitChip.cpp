#include "Components/Chips/DelayedCircuitChip.h"

#include <climits>

DelayedCircuitChip::DelayedCircuitChip(const std::string& type_name, const std::string& instance_name, int delay)
    : FixedCircuitChip(type_name, instance_name), _delay(delay)
{
}

void DelayedCircuitChip::input_changed(Port* port, const Value&, const Value&, int time)
{
    // A time beyond the last representable one is never reached by a run.
    if (time > INT_MAX - _delay)
        return;
    schedule_evaluation(time + _delay, this, port);
}

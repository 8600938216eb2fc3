#pragma once

#include "Components/Chips/FixedCircuitChip.h"

// A chip modelled as a circuit (so that it can hold inner parts and nets, or
// stand where a circuit is expected) that evaluates itself like a
// single-delay part: an input change at t schedules its evaluation at
// t + delay.
class DelayedCircuitChip : public FixedCircuitChip {
public:
    void input_changed(Port* port, const Value& old_value, const Value& new_value, int time) override;

    int delay() const { return _delay; }

protected:
    DelayedCircuitChip(const std::string& type_name, const std::string& instance_name, int delay);

    void set_delay(int delay) { _delay = delay; }

private:
    int _delay;
};

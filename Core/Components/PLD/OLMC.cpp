#include "OLMC.h"

#include "ATF22V10C.h"
#include "Error.h"
#include "LogicExpression.h"
#include "Logic.h"
#include "PldOutputPin.h"

OLMC::OLMC(ATF22V10C* device_, PldOutputPin* output_pin, bool inverted_)
    : ValueHistory(1), inverted(inverted_), device(device_), _output_pin(output_pin)
{
}

int OLMC::_delay() const
{
    return device->delay();
}

void OLMC::init()
{
    const int start = -3 * _delay();
    record(Value('L', 1), start);
    drive_output(Value('L', 1), start, Value('H', 1), true);
    // No input change will ever schedule a cell that reads no input, so it is
    // evaluated once to drive its pin from time 0 on.
    bool signal_fixed = !signal_expression || signal_expression->is_constant();
    bool enable_fixed = !tristate_expression || tristate_expression->is_constant();
    if (signal_fixed && enable_fixed)
        evaluate(-_delay(), 0);
}

void OLMC::reset()
{
    clear();
}

bool OLMC::depends_on_port(const Port* port) const
{
    if (signal_expression && signal_expression->depends_on_port(port))
        return true;
    return tristate_expression && tristate_expression->depends_on_port(port);
}

bool OLMC::depends_on_feedback(const OLMC* cell) const
{
    if (signal_expression && signal_expression->depends_on_feedback(cell))
        return true;
    return tristate_expression && tristate_expression->depends_on_feedback(cell);
}

void OLMC::check() const
{
    if (!_output_pin)
        throw Error("No output pin");
    if (!signal_expression)
        throw Error("No input expression for output '%s'", pin_name().c_str());
    signal_expression->check_resolved();
    if (tristate_expression)
        tristate_expression->check_resolved();
}

std::string OLMC::pin_name() const
{
    return _output_pin->get_name();
}

int OLMC::pin_number() const
{
    return _output_pin->pin_number;
}

int OLMC::capacity() const
{
    // Product terms per output of the 22V10 architecture, pins 14 to 23.
    static constexpr int terms[] = {8, 10, 12, 14, 16, 16, 14, 12, 10, 8};
    int index = pin_number() - 14;
    if (index < 0 || index >= static_cast<int>(std::size(terms)))
        return 0;
    return terms[index];
}

Value OLMC::signal_value(int time)
{
    Value v = peek_signal_value(time);
    record(v, time);
    return v;
}

Value OLMC::peek_signal_value(int time) const
{
    // Only a build that failed leaves a cell without expression; the device
    // then never runs, but the inspection window may still ask.
    Value v = signal_expression ? signal_expression->value(time) : Value('u', 1);
    return inverted ? Logic::bitwise_not(v) : v;
}

Value OLMC::output_enable_value(int time) const
{
    return tristate_expression ? tristate_expression->value(time) : Value('H', 1);
}

void OLMC::drive_output(const Value& v, int time, const Value& enable, bool quiet)
{
    Value before = _output_pin->get_value(time);
    _output_pin->drive(v, time, enable);
    if (!quiet && _output_pin->get_value(time) != before)
        device->schedule_dependents(this, time);
}

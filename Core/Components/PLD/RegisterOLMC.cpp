/*
 * Works out a register's next level from reset, clock, signal and preset, keeps it in a history
 * over time and drives the output pin from that history. evaluate asks _next_state for the level
 * at the input time, records it at the output time and then reads the history back, so an
 * evaluation without a clock edge still drives the held level and follows a changed output enable.
 */
#include "RegisterOLMC.h"

#include "ATF22V10C.h"
#include "LogicExpression.h"

RegisterOLMC::RegisterOLMC(ATF22V10C* device, PldOutputPin* output_pin, bool inverted)
    : OLMC(device, output_pin, inverted), state(0)
{
    state.record(Value('L', 1), 0);
}

void RegisterOLMC::init()
{
    // Three delays before time 0: with a delay of 10 the register holds L from -30 on.
    const int start = -3 * _delay();
    state.record(Value('L', 1), start);
    drive_output(Value('L', 1), start, Value('H', 1), true);
}

Value RegisterOLMC::_next_state(int input_time)
{
    Value ar = ar_expression ? ar_expression->value(input_time) : Value('L', 1);
    if (ar.is('H'))
        return Value('L', 1);
    if (ar.is('u'))
        return Value('u', 1);
    // An AR that is neither H nor u leaves the decision to the clock.
    const Pin* clock = device->clock_pin;
    if (!clock || !clock->rising_edge(input_time))
        return Value();
    Value v = signal_value(input_time);
    Value sp = sp_expression ? sp_expression->value(input_time) : Value('L', 1);
    if (sp.is('H'))
        return Value('H', 1);
    if (sp.is('L'))
        return v;
    // An SP that is neither H nor L gives u whatever the signal is, even where the signal is H,
    // the level a preset would give.
    return Value('u', 1);
}

void RegisterOLMC::evaluate(int input_time, int output_time)
{
    Value next = _next_state(input_time);
    if (next.width() != 0)
        state.record(next, output_time);
    // This comes after the record above, so a level clocked in now reaches the pin in this same
    // evaluation.
    drive_output(state.value_at(output_time), output_time, output_enable_value(input_time), false);
}

Value RegisterOLMC::output_value(int time) const
{
    return state.value_at(time);
}

void RegisterOLMC::reset()
{
    state.clear();
    OLMC::reset();
}

bool RegisterOLMC::has_tristate_control() const
{
    return true;
}

bool RegisterOLMC::depends_on_port(const Port* port) const
{
    // The clock pin counts as well, since _next_state reads it directly and no expression need
    // name it.
    return OLMC::depends_on_port(port) || (ar_expression && ar_expression->depends_on_port(port)) ||
           (sp_expression && sp_expression->depends_on_port(port)) || (device->clock_pin && port == device->clock_pin);
}

bool RegisterOLMC::depends_on_feedback(const OLMC* cell) const
{
    return OLMC::depends_on_feedback(cell) || (ar_expression && ar_expression->depends_on_feedback(cell)) ||
           (sp_expression && sp_expression->depends_on_feedback(cell));
}

void RegisterOLMC::check() const
{
    OLMC::check();
    if (ar_expression)
        ar_expression->check_resolved();
    if (sp_expression)
        sp_expression->check_resolved();
}

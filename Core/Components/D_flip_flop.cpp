/*
 * Stores D on a rising clock edge and shows the stored bit and its complement on Q and _Q.
 * evaluate first records a new bit if _edge reports a rising clock, then picks the output levels
 * from _OE, so a bit stored in this evaluation already shows in it. Storing does not depend on
 * _OE. _edge and _state carry over from one evaluation to the next until reset.
 */
#include "Components/D_flip_flop.h"

#include "Circuit/Pin.h"
#include "Components/DelayParameter.h"
#include "LogicLevel.h"

static const ParaMap d_flip_flop_defaults = DelayParameter::defaults(10);

D_flip_flop::D_flip_flop(const std::string& name, const ParaMap& parameters)
    : SingleDelayComponent(class_name, name, parameters)
{
    _create_pins();
    apply_parameters();
}

D_flip_flop::D_flip_flop(const std::string& name, int delay)
    : SingleDelayComponent(class_name, name, delay)
{
    _create_pins();
}

void D_flip_flop::_create_pins()
{
    _q = create_pin(PortDirection::Output, "Q");
    _q_inverted = create_pin(PortDirection::Output, "_Q");
    _d = create_pin(PortDirection::Input, "D");
    _clk = create_pin(PortDirection::Input, "clk");
    _oe = create_pin(PortDirection::Input, "_OE");
}

void D_flip_flop::reset()
{
    _edge.set_last_time(0);
    _state.clear();
    SingleDelayComponent::reset();
}

void D_flip_flop::evaluate(int time)
{
    const int input_time = time - delay();
    const char oe = _oe->get_value(input_time).as_char();
    // With a delay of 10, an evaluation at 110 that sees an edge takes D as it was at 100 and
    // records it as stored from 110.
    if (_edge.levels(*_clk, time, delay()).rising())
        _state.record(_d->get_value(input_time), time);

    // An enable at a level other than L, H or u leaves the outputs as they are.
    char q = 0;
    char q_inverted = 0;
    if (LogicLevel::same(oe, LogicLevel::high)) {
        q = q_inverted = LogicLevel::high_impedance;
    } else if (LogicLevel::same(oe, LogicLevel::undefined)) {
        q = q_inverted = LogicLevel::undefined;
    } else if (LogicLevel::same(oe, LogicLevel::low)) {
        const char stored = _state.value_at(time).as_char();
        // Both outputs stay undefined unless the stored level is strong, so an unknown bit is not
        // turned into a known L on one pin and H on the other.
        q = q_inverted = LogicLevel::undefined;
        if (LogicLevel::is_strong(stored)) {
            const bool high = LogicLevel::same(stored, LogicLevel::high);
            q = high ? LogicLevel::high : LogicLevel::low;
            q_inverted = high ? LogicLevel::low : LogicLevel::high;
        }
    }
    if (q) {
        _q->set_value(Value(q, 1), time);
        _q_inverted->set_value(Value(q_inverted, 1), time);
    }
    // This runs whatever _OE is, because the next edge is judged from this time. It has to follow
    // the levels call above, which still needs the time of the previous evaluation.
    _edge.set_last_time(time);
}

ParaMap D_flip_flop::default_options()
{
    return d_flip_flop_defaults;
}

std::string D_flip_flop::help_text()
{
    return DelayParameter::help_text;
}

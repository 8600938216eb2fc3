#include "Components/SingleDelayComponent.h"

#include "Components/DelayParameter.h"
#include "Kernel/PlainKernel.h"

#include <climits>

SingleDelayComponent::SingleDelayComponent(const std::string& type_name, const std::string& instance_name,
                                           const ParaMap& parameters)
    : Component(type_name, instance_name, parameters)
{
}

SingleDelayComponent::SingleDelayComponent(const std::string& type_name, const std::string& instance_name, int delay)
    : Component(type_name, instance_name, nullptr)
{
    set_delay(delay);
}

std::vector<std::string> SingleDelayComponent::parameter_names() const
{
    return {"delay"};
}

void SingleDelayComponent::set_delay(int delay)
{
    DelayParameter::check(*this, delay);
    _set_delay(delay);
}

void SingleDelayComponent::_set_delay(int delay)
{
    const bool before = reads_only_earlier_inputs();
    _delay = delay;
    _update_post_after_change();
    if (reads_only_earlier_inputs() != before)
        _resort_port_nets();
}

void SingleDelayComponent::_read_inputs_one_delay_back()
{
    _reads_one_delay_back = true;
    _update_post_after_change();
    _resort_port_nets();
}

void SingleDelayComponent::_hear_every_change()
{
    _hears_every_change = true;
    _update_post_after_change();
}

void SingleDelayComponent::_update_post_after_change()
{
    // Exactly the post of _schedule_after_change where it is keyed by the
    // part, for a part whose value_changed is this one's.
    if (!plain_kernel && !_hears_every_change && reads_only_earlier_inputs())
        _post_after_change(this, _delay);
    else
        _post_after_change(nullptr, 0);
}

void SingleDelayComponent::apply_parameters()
{
    int delay = _delay;
    DelayParameter::read(*this, delay);
    _set_delay(delay);
}

void SingleDelayComponent::value_changed(ValueHistory* source, const ValueChange& change)
{
    _schedule_after_change(_port_of(source), change.time);
}

void SingleDelayComponent::input_changed(Port* port, const Value&, const Value&, int time)
{
    _schedule_after_change(port, time);
}

void SingleDelayComponent::_schedule_after_change(Port* port, int time)
{
    // A time beyond the last representable one is never reached by a run.
    if (time > INT_MAX - _delay)
        return;
    // A part that reads only earlier inputs gives the same outputs whichever
    // input changed, and its inputs at the time it reads cannot change any
    // more: keyed by the part alone, inputs that change at one time (an
    // address and a select decoded from it, both inputs of a gate on one
    // net) evaluate it once, as the step runs equal actions once.
    const bool keyed_by_part = !plain_kernel && reads_only_earlier_inputs();
    schedule_evaluation(time + _delay, this, keyed_by_part ? nullptr : port);
}

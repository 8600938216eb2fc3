#include "Components/TwoInputGate.h"

#include "Components/DelayParameter.h"

static const ParaMap gate_defaults = DelayParameter::defaults(3);

TwoInputGate::TwoInputGate(const std::string& type, const std::string& name,
                           const ParaMap& parameters, const Function& function)
    : SingleDelayComponent(type, name, parameters), _function(&function)
{
    _read_inputs_one_delay_back();
    _create_pins();
    apply_parameters();
}

TwoInputGate::TwoInputGate(const std::string& type, const std::string& name, int delay,
                           const Function& function)
    : SingleDelayComponent(type, name, delay), _function(&function)
{
    _read_inputs_one_delay_back();
    _create_pins();
}

void TwoInputGate::_create_pins()
{
    _a = create_pin(PortDirection::Input, "a");
    _b = create_pin(PortDirection::Input, "b");
    _out = create_pin(PortDirection::Output, "out");
}

void TwoInputGate::reset()
{
    // The inputs' histories are cleared without telling anyone.
    _read_once = false;
    _changes_told = false;
    SingleDelayComponent::reset();
}

void TwoInputGate::evaluate(int time)
{
    const int input_time = time - delay();
    if (!plain_kernel && _read_once && !_changes_told && input_time >= _read_time) {
        _out->set_level(_level, time);
        return;
    }
    const char level = _function->of(_a->get_level(input_time), _b->get_level(input_time));
    // A read further back than the last one leaves what that one knows.
    if (!_read_once || input_time >= _read_time) {
        _level = level;
        _read_time = input_time;
        _read_once = true;
        if (_changes_told && _latest_change_told <= input_time)
            _changes_told = false;
    }
    _out->set_level(level, time);
}

void TwoInputGate::value_changed(ValueHistory* source, const ValueChange& change)
{
    _note_change(change.time);
    SingleDelayComponent::value_changed(source, change);
}

void TwoInputGate::input_changed(Port* port, const Value& old_value, const Value& new_value, int time)
{
    _note_change(time);
    SingleDelayComponent::input_changed(port, old_value, new_value, time);
}

ParaMap TwoInputGate::default_options()
{
    return gate_defaults;
}

std::string TwoInputGate::help_text()
{
    return DelayParameter::help_text;
}

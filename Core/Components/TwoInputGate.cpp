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

void TwoInputGate::evaluate(int time)
{
    // Both inputs read from their wires' copies, the record is the one call
    // and ends the evaluation; any other read goes the full way, so that the
    // common way saves no registers.
    const int input_time = time - delay();
    char a;
    char b;
    if (_a->level_in_copies(input_time, a) && _b->level_in_copies(input_time, b)) {
        _out->set_level(_function->of(a, b), time);
        return;
    }
    _evaluate_in_full(time);
}

void TwoInputGate::_evaluate_in_full(int time)
{
    const int input_time = time - delay();
    _out->set_level(_function->of(_a->get_level(input_time), _b->get_level(input_time)), time);
}

ParaMap TwoInputGate::default_options()
{
    return gate_defaults;
}

std::string TwoInputGate::help_text()
{
    return DelayParameter::help_text;
}

/*
 * Drives one output through a single change of level. Both levels are posted when the run starts,
 * so the evaluation scheduled for the end time has no work left to do.
 */
#include "Components/Step.h"

#include "Circuit/Pin.h"
#include "Components/DelayParameter.h"
#include "Components/PartParameters.h"
#include "LogicLevel.h"

static const ParaMap step_defaults("(delay=100,inverted=0)");

Step::Step(const std::string& name, const ParaMap& parameters)
    : Component(class_name, name, parameters), _out(create_pin(PortDirection::Output, "out"))
{
    apply_parameters();
}

void Step::start(int end_time)
{
    // With delay=100 and inverted=0, "out" is L from 0 and H from 100; inverted=1 swaps the two
    // levels.
    const char before = _inverted ? LogicLevel::high : LogicLevel::low;
    const char after = _inverted ? LogicLevel::low : LogicLevel::high;
    _out->set_value(Value(before, 1), 0);
    _out->set_value(Value(after, 1), _delay);
    // Keeps the run going up to its end even when nothing else is scheduled.
    schedule_evaluation(end_time, this, nullptr);
}

void Step::evaluate(int)
{
}

std::vector<std::string> Step::parameter_names() const
{
    return {"delay", "inverted"};
}

void Step::apply_parameters()
{
    // Reads into a local, and assigns both fields only after the last read that can throw, so a
    // rejected parameter changes neither.
    int delay = _delay;
    DelayParameter::read(*this, delay);
    if (get_parameters().has("inverted")) {
        int inverted = 0;
        read_int_parameter(*this, "inverted", inverted);
        // Negative numbers count as not inverted, like 0.
        _inverted = inverted > 0;
    }
    _delay = delay;
}

ParaMap Step::default_options()
{
    return step_defaults;
}

std::string Step::help_text()
{
    return "<b>delay</b> The time (in ns) before the step is taken.<p><b>inverted</b> If 0, the step "
           "is L->H, if 1 the step is H->L,";
}

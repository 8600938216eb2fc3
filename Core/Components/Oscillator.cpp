#include "Components/Oscillator.h"

#include "Circuit/Pin.h"
#include "Components/PartParameters.h"
#include "Error.h"
#include "LogicLevel.h"

#include <climits>
#include <cstdint>

static const ParaMap oscillator_defaults("(frequency=1000000,offset=0)");

Oscillator::Oscillator(const std::string& name, const ParaMap& parameters)
    : Component(class_name, name, parameters), _out(create_pin(PortDirection::Output, "out"))
{
    apply_parameters();
}

void Oscillator::start(int end_time)
{
    const int half = _period / 2;
    const int count = end_time / _period;
    _out->set_level(LogicLevel::low, 0);
    // Edges are computed in 64 bits: with a large offset they may lie beyond
    // the last representable time, where no run can reach them anyway.
    for (std::int64_t k = 0; k <= count; ++k) {
        const std::int64_t rise = _offset + k * _period;
        if (rise > INT_MAX)
            break;
        _out->set_level(LogicLevel::high, static_cast<int>(rise));
        if (rise + half > INT_MAX)
            break;
        _out->set_level(LogicLevel::low, static_cast<int>(rise + half));
    }
    // Keeps the run going up to its end even when nothing else is scheduled.
    schedule_evaluation(end_time, this, nullptr);
}

void Oscillator::evaluate(int)
{
}

std::vector<std::string> Oscillator::parameter_names() const
{
    return {"frequency", "offset"};
}

void Oscillator::apply_parameters()
{
    const ParaMap& parameters = get_parameters();
    float frequency = _frequency;
    parameters.get_float("frequency", frequency);
    // Written so that NaN fails too; the period is truncated toward zero.
    const double period = 1e9 / static_cast<double>(frequency);
    if (!(frequency > 0.0f) || !(period >= min_period && period <= INT_MAX))
        throw Error("Oscillator '%s': the frequency %g Hz is out of range (its period must be %d to "
                    "%d ns).",
                    get_name().c_str(), static_cast<double>(frequency), min_period, INT_MAX);
    int offset = _offset;
    read_time_parameter(*this, "offset", offset);
    _frequency = frequency;
    _period = static_cast<int>(period);
    _offset = offset;
}

ParaMap Oscillator::default_options()
{
    return oscillator_defaults;
}

std::string Oscillator::help_text()
{
    return "<b>frequency</b> The frequency of the oscillator, in Hz.<p><b>offset</b> The time (in ns) "
           "until the osciallator makes its first positive flank.";
}

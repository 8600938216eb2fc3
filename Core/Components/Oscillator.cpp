#include "Components/Oscillator.h"

#include "Circuit/Pin.h"
#include "Components/PartParameters.h"
#include "Error.h"
#include "LogicLevel.h"

#include <algorithm>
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
    _out->set_level(LogicLevel::low, 0);
    // A rise every period from the offset up to the end time, each followed
    // by a fall half a period later; counted in 64 bits, the edges beyond
    // the last representable time, where no run can reach them, left out.
    const std::int64_t half = _period / 2;
    const std::int64_t periods = std::int64_t{end_time / _period} + 1;
    const std::int64_t room = std::int64_t{INT_MAX} - _offset;
    const std::int64_t rises = std::min(periods, room / _period + 1);
    const std::int64_t falls = room < half ? 0 : std::min(periods, (room - half) / _period + 1);
    _out->set_alternating_levels(LogicLevel::high, LogicLevel::low, _offset, static_cast<int>(half), _period,
                                 rises + falls);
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

/*
 * Simulates two independent flip-flops that share one delay and one record of the previous
 * evaluation time. For each of them _outputs decides the new levels from clear, set and clock, in
 * that order, and _evaluate writes both output pins or neither. The bits live only in the
 * histories of the output pins.
 */
#include "Components/Chips/SN74x74.h"

#include "Circuit/Pin.h"
#include "Components/Chips/DeviceFamilies.h"
#include "Error.h"
#include "LogicLevel.h"

static const DeviceFamilies families({{"F", 11}, {"AS", 11}, {"ALS", 18}, {"LS", 35}},
                                     "Error: unknown device family of SN74x74: ");
static const ParaMap chip_defaults("(family=LS)");

SN74x74::SN74x74(const std::string& name, const ParaMap& parameters)
    : FamilyDelayComponent(class_name, name, parameters, families)
{
    for (int n = 1; n <= 2; ++n) {
        // Pin names count from 1 and the array from 0: _flip_flops[0] gets _SD1, CP1 and Q1.
        FlipFlop& flip_flop = _flip_flops[n - 1];
        flip_flop.set = create_pin(PortDirection::Input, format_message("_SD%d", n));
        flip_flop.clear = create_pin(PortDirection::Input, format_message("_CD%d", n));
        flip_flop.clock = create_pin(PortDirection::Input, format_message("CP%d", n));
        flip_flop.d = create_pin(PortDirection::Input, format_message("D%d", n));
        flip_flop.q = create_pin(PortDirection::Output, format_message("Q%d", n));
        flip_flop.q_inverted = create_pin(PortDirection::Output, format_message("_Q%d", n));
    }
    apply_parameters();
}

void SN74x74::reset()
{
    _edge.set_last_time(0);
    FamilyDelayComponent::reset();
}

void SN74x74::evaluate(int time)
{
    for (const FlipFlop& flip_flop : _flip_flops)
        _evaluate(flip_flop, time);
    // Moved only after both flip-flops are done. Inside the loop it would make the second one
    // compare its clock with itself and miss its edge.
    _edge.set_last_time(time);
}

void SN74x74::_evaluate(const FlipFlop& flip_flop, int time) const
{
    const std::optional<Outputs> outputs = _outputs(flip_flop, time);
    // No result means hold: writing nothing leaves the last recorded levels standing.
    if (!outputs)
        return;
    flip_flop.q->set_value(Value(outputs->q, 1), time);
    flip_flop.q_inverted->set_value(Value(outputs->q_inverted, 1), time);
}

std::optional<SN74x74::Outputs> SN74x74::_outputs(const FlipFlop& flip_flop, int time) const
{
    constexpr char L = LogicLevel::low;
    constexpr char H = LogicLevel::high;
    constexpr Outputs undefined{LogicLevel::undefined, LogicLevel::undefined};
    const int input_time = time - delay();
    const char clear = flip_flop.clear->get_value(input_time).as_char();
    const char set = flip_flop.set->get_value(input_time).as_char();

    // With clear and set both L both outputs go H, so Q and _Q are not always complements.
    if (LogicLevel::is_low(clear)) {
        if (LogicLevel::is_high(set))
            return Outputs{L, H};
        if (LogicLevel::is_low(set))
            return Outputs{H, H};
        return undefined;
    }
    // An undefined clear makes both outputs undefined even when set is L.
    if (!LogicLevel::is_high(clear))
        return undefined;
    if (LogicLevel::is_low(set))
        return Outputs{H, L};
    if (!LogicLevel::is_high(set))
        return undefined;
    // Reached only with set and clear both H. With a delay of 35, a previous evaluation at 100 and
    // this one at 120, the clock at 65 is compared with the clock at 85.
    const ClockLevels clock = _edge.levels(*flip_flop.clock, time, delay());
    if (clock.rising()) {
        // D is sampled at the same moment as the later clock level.
        const char d = flip_flop.d->get_value(input_time).as_char();
        return Outputs{d, LogicLevel::complement(d)};
    }
    // A defined clock without a rising edge, falling edges included, changes nothing; an undefined
    // level might hide an edge, so the outputs become undefined below.
    if (clock.defined())
        return std::nullopt;
    return undefined;
}

ParaMap SN74x74::default_options()
{
    return chip_defaults;
}

std::string SN74x74::help_text()
{
    return DeviceFamilies::help_text(DeviceFamilies::ls_as_als);
}

/*
 * Simulates an 8-bit register that keeps its byte in _state, apart from what the outputs show. An
 * evaluation first loads on a rising clock and then lets the clear level decide what Q gets,
 * driving Q each time.
 */
#include "Components/Chips/SN74x273.h"

#include "Circuit/Pin.h"
#include "Components/Chips/DeviceFamilies.h"
#include "LogicLevel.h"

static const DeviceFamilies families({{"LS", 27}}, "Error: unknown/unsupported device family of SN74x273: ");
static const ParaMap chip_defaults("(family=LS)");

SN74x273::SN74x273(const std::string& name, const ParaMap& parameters)
    : FamilyDelayComponent(class_name, name, parameters, families)
{
    _clear = create_pin(PortDirection::Input, "_CLR");
    _clock = create_pin(PortDirection::Input, "clk");
    _d = create_port(8, PortDirection::Input, "D");
    _q = create_port(8, PortDirection::Output, "Q");
    apply_parameters();
}

void SN74x273::reset()
{
    _state = Value("UUUUUUUU", 8);
    _edge.set_last_time(0);
    FamilyDelayComponent::reset();
}

void SN74x273::evaluate(int time)
{
    const int input_time = time - delay();
    // The load comes before the clear test, so a low clear in the same evaluation overwrites the
    // byte just taken.
    if (_edge.levels(*_clock, time, delay()).rising())
        _state = _d->get_value(input_time);
    _edge.set_last_time(time);

    // A load while the clear is undefined shows once the clear is H again.
    const char clear = _clear->get_value(input_time).as_char();
    if (LogicLevel::is_low(clear)) {
        // The stored byte is cleared too, so Q stays at L after the clear returns to H, until the
        // next load.
        _state = Value("LLLLLLLL", 8);
        _q->set_value(_state, time);
    } else if (LogicLevel::is_high(clear)) {
        _q->set_value(_state, time);
    } else {
        // Only the output becomes U; _state keeps its byte.
        _q->set_value(Value("UUUUUUUU", 8), time);
    }
}

ParaMap SN74x273::default_options()
{
    return chip_defaults;
}

std::string SN74x273::help_text()
{
    return DeviceFamilies::help_text("Supported values are only LS.");
}

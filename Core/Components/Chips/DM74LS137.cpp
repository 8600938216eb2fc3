#include "Components/Chips/DM74LS137.h"

#include "Circuit/Pin.h"
#include "Components/DelayParameter.h"
#include "LogicLevel.h"

static const ParaMap chip_defaults = DelayParameter::defaults(38);

static bool reads_high(const Pin* pin, int time)
{
    return LogicLevel::is_high(pin->get_value(time).as_char());
}

DM74LS137::DM74LS137(const std::string& name, const ParaMap& parameters)
    : SingleDelayComponent(class_name, name, parameters)
{
    _a = create_pin(PortDirection::Input, "A");
    _b = create_pin(PortDirection::Input, "B");
    _c = create_pin(PortDirection::Input, "C");
    _latch = create_pin(PortDirection::Input, "_GL");
    _g1 = create_pin(PortDirection::Input, "G1");
    _g2 = create_pin(PortDirection::Input, "_G2");
    _y = create_port(8, PortDirection::Output, "Y");
    apply_parameters();
}

int DM74LS137::_address(int time) const
{
    return 4 * reads_high(_c, time) + 2 * reads_high(_b, time) + reads_high(_a, time);
}

int DM74LS137::_last_time_latch_open(int time) const
{
    // The pin's own history holds every level the pin has read (a net sets
    // it on each update), so walking back over runs of equal entries finds
    // the answer in a few steps however long the latch has been closed.
    const ValueHistory& history = *_latch;
    for (int t = time; t >= 0;) {
        if (LogicLevel::is_low(history.value_at(t).as_char()))
            return t;
        const int run_start = history.last_change_time(t);
        if (run_start == ValueHistory::no_time || run_start <= 0)
            return ValueHistory::no_time;
        t = run_start - 1;
    }
    return ValueHistory::no_time;
}

void DM74LS137::evaluate(int time)
{
    const int input_time = time - delay();
    const char latch = _latch->get_value(input_time).as_char();
    const char g1 = _g1->get_value(input_time).as_char();
    const char g2 = _g2->get_value(input_time).as_char();
    const bool enabled = LogicLevel::is_high(g1) && LogicLevel::is_low(g2);
    // _G2 at u with G1 at u or H, or _G2 at L with G1 at u.
    const bool enables_undefined =
        (LogicLevel::is_undefined(g2) && (LogicLevel::is_undefined(g1) || LogicLevel::is_high(g1)))
        || (LogicLevel::is_low(g2) && LogicLevel::is_undefined(g1));

    Value out("HHHHHHHH", 8);
    if (LogicLevel::is_low(latch) && enabled) {
        out.bit(_address(input_time)) = LogicLevel::low;
    } else if (enables_undefined) {
        out.bit(_address(input_time)) = LogicLevel::undefined;
    } else if (LogicLevel::is_high(latch) && enabled) {
        const int opened = _last_time_latch_open(input_time);
        if (opened == ValueHistory::no_time)
            out = Value("UUUUUUUU", 8);
        else
            out.bit(_address(opened)) = LogicLevel::low;
    }
    _y->set_value(out, time);
}

ParaMap DM74LS137::default_options()
{
    return chip_defaults;
}

std::string DM74LS137::help_text()
{
    return DelayParameter::help_text;
}

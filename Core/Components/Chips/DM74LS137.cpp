#include "Components/Chips/DM74LS137.h"

#include "Circuit/Pin.h"
#include "Components/DelayParameter.h"
#include "LogicLevel.h"

static const ParaMap chip_defaults = DelayParameter::defaults(38);

namespace {

constexpr char L = LogicLevel::low;
constexpr char H = LogicLevel::high;
constexpr char u = LogicLevel::undefined;

bool is(char level, char expected)
{
    return LogicLevel::same(level, expected);
}

bool is_high(const Pin* pin, int time)
{
    return is(pin->get_value(time).as_char(), H);
}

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
    return 4 * is_high(_c, time) + 2 * is_high(_b, time) + is_high(_a, time);
}

int DM74LS137::_last_time_latch_open(int time) const
{
    // The pin's own history holds every level the pin has read (a net sets
    // it on each update), so walking back over runs of equal entries finds
    // the answer in a few steps however long the latch has been closed.
    const ValueHistory& history = *_latch;
    for (int t = time; t >= 0;) {
        if (is(history.value_at(t).as_char(), L))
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
    const bool enabled = is(g1, H) && is(g2, L);
    const bool enables_undefined = (is(g2, u) && (is(g1, u) || is(g1, H))) || (is(g2, L) && is(g1, u));

    Value out("HHHHHHHH", 8);
    if (is(latch, L) && enabled) {
        out.bit(_address(input_time)) = L;
    } else if (enables_undefined) {
        out.bit(_address(input_time)) = u;
    } else if (is(latch, H) && enabled) {
        const int opened = _last_time_latch_open(input_time);
        if (opened == ValueHistory::no_time)
            out = Value("UUUUUUUU", 8);
        else
            out.bit(_address(opened)) = L;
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

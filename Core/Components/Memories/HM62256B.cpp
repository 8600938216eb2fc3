#include "Components/Memories/HM62256B.h"

#include "Circuit/Pin.h"
#include "Circuit/Port.h"
#include "TLog.h"

HM62256B::HM62256B(const std::string& name, const ParaMap& parameters)
    : SingleDelayMemory(class_name, name, parameters)
    , _cells(size, 8)
    , _a(create_port(15, PortDirection::Input, "A"))
    , _din(create_port(8, PortDirection::Input, "Din"))
    , _dout(create_port(8, PortDirection::Output, "Dout"))
    , _we(create_pin(PortDirection::Input, "_WE"))
    , _oe(create_pin(PortDirection::Input, "_OE"))
    , _cs(create_pin(PortDirection::Input, "_CS"))
{
    apply_parameters();
}

Value HM62256B::read_cell(int address, int time) const
{
    return _cells.value_at(address, time);
}

void HM62256B::write_cell(const Value& value, int address, int time)
{
    _cells.record(value, address, time);
}

void HM62256B::reset()
{
    _cells.clear();
    SingleDelayMemory::reset();
}

void HM62256B::_write(const Value& address, int sample_time, int time)
{
    if (address.is_defined()) {
        write_cell(_din->get_value(sample_time), address.to_int(), time);
        return;
    }
    TLog trace;
    trace.log_message("*** WARNING: writing to memory '%s' ('%s') with unstable address at time=%d!!",
                      get_name().c_str(), get_type().c_str(), time);
}

void HM62256B::evaluate(int time)
{
    const int d = time - delay();
    const Value address = _a->get_value(d);
    const Value we = _we->get_value(d);
    const Value oe = _oe->get_value(d);
    const Value cs = _cs->get_value(d);
    if (cs.is('H')) {
        _dout->set_value(Value("ZZZZZZZZ", 0), time);
    } else if (!cs.is('L')) {
        _dout->set_value(Value("UUUUUUUU", 0), time);
    } else if (we.is('L')) {
        // The outputs are off during a write whatever "_OE" says, unless it
        // is undefined.
        const bool oe_known = oe.is('L') || oe.is('H');
        _dout->set_value(Value(oe_known ? "ZZZZZZZZ" : "UUUUUUUU", 0), time);
        _write(address, d, time);
    } else if (we.is('H') && oe.is('H')) {
        _dout->set_value(Value("ZZZZZZZZ", 0), time);
    } else if (we.is('H') && oe.is('L') && address.is_defined()) {
        _dout->set_value(read_cell(address.to_int(), d), time);
    } else {
        _dout->set_value(Value("UUUUUUUU", 0), time);
    }
}

ParaMap HM62256B::default_options()
{
    ParaMap options;
    options["delay"] = "70";
    return options;
}

std::string HM62256B::help_text()
{
    return SingleDelayMemory::help_text("commodore-style");
}

#include "Components/Memories/MC27C64.h"

#include "Circuit/Pin.h"
#include "Circuit/Port.h"

MC27C64::MC27C64(const std::string& name, const ParaMap& parameters)
    : SingleDelayMemory(class_name, name, parameters)
    , _cells(size, Value(8))
    , _a(create_port(13, PortDirection::Input, "A"))
    , _d(create_port(8, PortDirection::Output, "D"))
    , _oe(create_pin(PortDirection::Input, "_OE"))
    , _cs(create_pin(PortDirection::Input, "_CS"))
{
    apply_parameters();
}

int MC27C64::_cell_index(int address)
{
    const int index = address % size;
    return index < 0 ? index + size : index;
}

Value MC27C64::read_cell(int address, int) const
{
    return _cells[static_cast<std::size_t>(_cell_index(address))];
}

void MC27C64::write_cell(const Value& value, int address, int)
{
    _cells[static_cast<std::size_t>(_cell_index(address))] = value;
}

bool MC27C64::accepts_address(int address) const
{
    return address >= 0;
}

void MC27C64::reset()
{
    for (Value& cell : _cells)
        cell.set_undefined();
    SingleDelayMemory::reset();
}

void MC27C64::evaluate(int time)
{
    const int d = time - delay();
    const Value cs = _cs->get_value(d);
    const Value oe = _oe->get_value(d);
    const Value address = _a->get_value(d);
    if (cs.is('H'))
        _d->set_value(Value("ZZZZZZZZ", 0), time);
    else if (!cs.is('L'))
        _d->set_value(Value("UUUUUUUU", 0), time);
    else if (!oe.is('L'))
        _d->set_value(Value(oe.is('H') ? "ZZZZZZZZ" : "UUUUUUUU", 0), time);
    else if (address.is_defined())
        _d->set_value(read_cell(address.to_int(), d), time);
    else
        _d->set_value(Value("UUUUUUUU", 0), time);
}

ParaMap MC27C64::default_options()
{
    ParaMap options;
    options["delay"] = "120";
    return options;
}

std::string MC27C64::help_text()
{
    return SingleDelayMemory::help_text("Commodore-style");
}

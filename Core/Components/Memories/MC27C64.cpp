#include "Components/Memories/MC27C64.h"

#include "Circuit/Pin.h"
#include "Circuit/Port.h"
#include "LogicLevel.h"

MC27C64::MC27C64(const std::string& name, const ParaMap& parameters)
    : SingleDelayMemory(class_name, name, parameters)
    , _cells(size, Value(8))
    , _a(create_port(13, PortDirection::Input, "A"))
    , _d(create_port(8, PortDirection::Output, "D"))
    , _oe(create_pin(PortDirection::Input, "_OE"))
    , _cs(create_pin(PortDirection::Input, "_CS"))
{
    // Every input, the cells' addresses and the written data included, is read
    // one access time back.
    _read_inputs_one_delay_back();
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
    // Each control pin is read as a level, and only where its answer counts,
    // the address only where it is used: the part evaluates on every change
    // of the decoding around it.
    const int d = time - delay();
    if (!selected(_cs, _d, d, time))
        return;
    const char oe = _oe->get_level(d);
    if (LogicLevel::is_high(oe)) {
        set_floating(_d, time);
    } else if (!LogicLevel::is_low(oe)) {
        set_undefined(_d, time);
    } else if (const int address = address_at(_a, d); address >= 0) {
        drive(_d, read_cell(address, d), time);
    } else {
        set_undefined(_d, time);
    }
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

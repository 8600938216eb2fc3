#include "Components/Memories/MC27C64.h"

#include "Circuit/Pin.h"
#include "Circuit/Port.h"
#include "Kernel/PackedLevels.h"
#include "LogicLevel.h"

MC27C64::MC27C64(const std::string& name, const ParaMap& parameters)
    : SingleDelayMemory(class_name, name, parameters)
    , _cells(size, Value(8))
    , _words(size, PackedLevels::of_level(LogicLevel::undefined, 8))
    , _a(create_port(13, PortDirection::Input, "A"))
    , _d(create_port(8, PortDirection::Output, "D"))
    , _oe(create_pin(PortDirection::Input, "_OE"))
    , _cs(create_pin(PortDirection::Input, "_CS"))
{
    // Every input, the cells' addresses and the written data included, is read
    // one access time back.
    _read_inputs_one_delay_back();
    _gate_changes_of(_a, _gated);
    _gate_changes_of(_oe, _gated);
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
    _store(static_cast<std::size_t>(_cell_index(address)), value);
}

void MC27C64::_store(std::size_t index, const Value& value)
{
    Value& cell = _cells[index];
    cell = value;
    // The cell keeps its width: the word packs the text it now holds.
    std::uint32_t word = PackedLevels::reference(0, 8);
    PackedLevels::pack(cell.c_str(), cell.width(), word);
    _words[index] = word;
}

void MC27C64::_drive_cell(std::size_t index, int time)
{
    const std::uint32_t word = _words[index];
    if (PackedLevels::is_packed(word, 8))
        drive(_d, _cells[index], {word}, time);
    else
        drive(_d, _cells[index], time);
}

bool MC27C64::accepts_address(int address) const
{
    return address >= 0;
}

void MC27C64::reset()
{
    const Value undefined(8);
    for (std::size_t index = 0; index < _cells.size(); ++index)
        _store(index, undefined);
    SingleDelayMemory::reset();
}

void MC27C64::evaluate(int time)
{
    // Each control pin is read as a level, and only where its answer counts,
    // the address only where it is used: the part evaluates on every change
    // of the decoding around it.
    _note_evaluated();
    const int d = time - delay();
    if (!selected(_cs, _d, d, time))
        return;
    const char oe = _oe->get_level(d);
    if (LogicLevel::is_high(oe)) {
        set_floating(_d, time);
    } else if (!LogicLevel::is_low(oe)) {
        set_undefined(_d, time);
    } else if (const int address = address_at(_a, d); address >= 0) {
        _drive_cell(static_cast<std::size_t>(_cell_index(address)), time);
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

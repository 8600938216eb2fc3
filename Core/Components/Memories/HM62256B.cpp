#include "Components/Memories/HM62256B.h"

#include "Circuit/Pin.h"
#include "Circuit/Port.h"
#include "LogicLevel.h"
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
    // Every input, the cells' addresses and the written data included, is read
    // one access time back.
    _read_inputs_one_delay_back();
    for (Port* gated : {static_cast<Port*>(_din), static_cast<Port*>(_we), static_cast<Port*>(_oe)})
        _gate_changes_of(gated, _gated);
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

void HM62256B::_write(int address, int sample_time, int time)
{
    if (address >= 0) {
        write_cell(_din->get_value(sample_time), address, time);
        return;
    }
    TLog trace;
    trace.log_message("*** WARNING: writing to memory '%s' ('%s') with unstable address at time=%d!!",
                      get_name().c_str(), get_type().c_str(), time);
}

void HM62256B::evaluate(int time)
{
    // Each control pin is read as a level, and only where its answer counts,
    // the address only where it is used: the part evaluates on every change
    // of the decoding around it, nearly always deselected.
    _note_evaluated();
    const int d = time - delay();
    if (!selected(_cs, _dout, d, time))
        return;
    const char we = _we->get_level(d);
    const char oe = _oe->get_level(d);
    if (LogicLevel::is_low(we)) {
        // The outputs are off during a write whatever "_OE" says, unless it
        // is undefined.
        if (LogicLevel::is_strong(oe))
            set_floating(_dout, time);
        else
            set_undefined(_dout, time);
        _write(address_at(_a, d), d, time);
    } else if (LogicLevel::is_high(we) && LogicLevel::is_high(oe)) {
        set_floating(_dout, time);
    } else if (const int address = LogicLevel::is_high(we) && LogicLevel::is_low(oe) ? address_at(_a, d) : -1;
               address >= 0) {
        drive(_dout, read_cell(address, d), time);
    } else {
        set_undefined(_dout, time);
    }
}

bool HM62256B::_selected_change_may_alter_output(const ValueHistory* source, int time) const
{
    // While "_CS" is not low at the time an evaluation reads back to, it
    // gives the output from "_CS" alone; selected, it reads the data input
    // only for a write ("_WE" low) and a cell only for a read ("_WE" high,
    // "_OE" low). In a computer "_OE" and "_WE" follow the processor's
    // cycles while another chip is selected, and the data input follows
    // the data bus (the chip's own output included): evaluations for such
    // changes would give the output the part holds, which it does not
    // record again, as every change of "_CS" and of a selected chip's
    // inputs since the last evaluation has posted one of its own. A read
    // is left alone: a write becomes visible to reads at its own time, so
    // a later evaluation may read another cell value with no input changed.
    // The address is not asked: it changes with "_CS" in a computer, whose
    // change posts the evaluation anyway, and unasked the part's own
    // subscription posts it without a call.
    if (source != _din)
        return true;
    const char we = _we->get_level(time);
    return LogicLevel::is_low(we) || (LogicLevel::is_high(we) && LogicLevel::is_low(_oe->get_level(time)));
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

#pragma once

#include "Circuit/Port.h"
#include "Components/Memories/GenericMemory.h"
#include "Components/SingleDelayComponent.h"
#include "Kernel/PackedLevels.h"
#include "Kernel/PlainKernel.h"
#include "LogicLevel.h"
#include "Value.h"

#include <climits>
#include <cstddef>

// The single-port memories with one access time: their outputs follow their
// inputs after "delay" like any single-delay part, and their contents come
// from the parameters whenever the part is in a circuit: on attachment, when
// parameters are applied and at every simulation start (after the reset that
// cleared the cells).
class SingleDelayMemory : public SingleDelayComponent, public GenericMemory {
public:
    SingleDelayMemory(const std::string& type_name, const std::string& instance_name, const ParaMap& parameters);

    // "delay", then the content keys.
    std::vector<std::string> parameter_names() const override;
    void apply_parameters() override;
    void attached_to_circuit(Component* circuit) override;
    void start(int end_time) override;
    void reset() override;

    // "delay" and the content keys; the maker is spelt as `object_file_kind`.
    static std::string help_text(const char* object_file_kind);

protected:
    // An eight-bit data output off, or confused: a memory sets one of them
    // on most evaluations, each built and packed once.
    static void set_floating(Port* port, int time)
    {
        port->set_value(_floating_byte, {PackedLevels::of_level('Z', 8)}, time);
    }
    static void set_undefined(Port* port, int time)
    {
        port->set_value(_undefined_byte, {PackedLevels::of_level('U', 8)}, time);
    }
    // Whether the active-low chip select selects at the input time; while it
    // does not, the output is set off (high) or confused (undefined).
    bool selected(const Port* chip_select, Port* out, int input_time, int time)
    {
        const char cs = chip_select->get_level(input_time);
        if (LogicLevel::is_low(cs))
            return true;
        const bool floating = LogicLevel::is_high(cs);
        if (plain_kernel || time != _deselected_time || !_repeats_deselected(out, floating, time)) {
            if (floating)
                set_floating(out, time);
            else
                set_undefined(out, time);
            _deselected_time = time;
            _deselected_size = out->size();
        }
        return false;
    }
    // The address the port reads at the time as a number, or -1 while any
    // bit of it is undefined; read from the packed record where it can be.
    static int address_at(const Port* port, int time);

private:
    static const Value _floating_byte;
    static const Value _undefined_byte;

    // Whether the output still holds, as its latest entry, the off or
    // undefined output this part recorded at the time in an earlier
    // evaluation of the same step. Recording it again would leave the
    // history as it is, and its net too: the update it would post equals
    // the one posted then, which the step drops, and a net that took the
    // record at once holds it already. Two inputs that change together
    // (an address and a chip select decoded from it) evaluate the part
    // twice at one time.
    bool _repeats_deselected(const Port* out, bool floating, int time) const;

    // The time and the output's size after the last off or undefined record.
    int _deselected_time = INT_MIN;
    std::size_t _deselected_size = 0;
};

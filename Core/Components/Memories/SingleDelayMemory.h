#pragma once

#include "Circuit/Port.h"
#include "Components/Memories/GenericMemory.h"
#include "Components/SingleDelayComponent.h"
#include "Kernel/PackedLevels.h"
#include "Kernel/PlainKernel.h"
#include "LogicLevel.h"
#include "Value.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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
    // For a memory whose output, while it is not selected, follows the chip
    // select alone: a change of a gated input is heard by a subscriber of
    // the part's own (`GatedInputs`), and posts the evaluation only where
    // "_CS" is low at the time and
    // `Memory::_selected_change_may_alter_output(source, time)` says so: false only
    // where the evaluation would read what the latest evaluation read
    // (every change of the other inputs up to the time has posted one of
    // its own), and where any other input changes at that time too, before
    // or after in the step, its own change posts it. The other inputs post
    // without a call (keyed by the part). Asked only once the part has
    // evaluated since the reset (its output holds nothing before) and where
    // it reads one delay back (at a delay of 0 it evaluates once per
    // changed input in a step, so it hears every change); never in the
    // plain build. Called directly, not through a table: it is asked on
    // nearly every change of a memory's inputs in a computer.
    template <typename Memory>
    class GatedInputs final : public ::ValueChangeSubscriber {
    public:
        explicit GatedInputs(Memory& memory) : _memory(memory) {}
        // Every memory's answer is "_CS" (`_cs`) low at the time and then
        // `_selected_change_may_alter_output`. Most changes come while the
        // chip is not selected: "_CS" read from its wire's copies answers
        // them without a frame; a read that needs more asks in full.
        void value_changed(ValueHistory* source, const ValueChange& change) override
        {
            char cs;
            if (_memory._asks_gated_inputs() && _memory._cs->level_in_copies(change.time, cs)) {
                if (LogicLevel::is_low(cs))
                    _selected_value_changed(source, change);
                return;
            }
            _value_changed_in_full(source, change);
        }

    private:
        // Never inline, as the full way: the memory's further questions
        // need registers that the common way would save.
        [[gnu::noinline]] void _selected_value_changed(ValueHistory* source, const ValueChange& change)
        {
            if (_memory._selected_change_may_alter_output(source, change.time))
                _memory.SingleDelayComponent::value_changed(source, change);
        }
        [[gnu::noinline]] void _value_changed_in_full(ValueHistory* source, const ValueChange& change)
        {
            if (_memory._asks_gated_inputs()
                && !(LogicLevel::is_low(_memory._cs->get_level(change.time))
                     && _memory._selected_change_may_alter_output(source, change.time)))
                return;
            _memory.SingleDelayComponent::value_changed(source, change);
        }

        Memory& _memory;
    };
    void _gate_changes_of(Port* input, ::ValueChangeSubscriber& gate); // between runs
    bool _asks_gated_inputs() const { return !plain_kernel && _evaluated && reads_only_earlier_inputs(); }
    // Every evaluation notes it first.
    void _note_evaluated() { _evaluated = true; }

    // A memory's data output records a value only where it differs from the
    // one in force (as a text, case included): the part evaluates on every
    // change of the decoding and of the data bus around it, and most of
    // those evaluations give the output it holds, a record that would change
    // no value at any time and an update of the bus that would resolve to
    // what it holds. The part records its output only at the times it
    // evaluates, one after the other, so the value in force is its latest
    // entry.
    static void drive(Port* out, const Value& value, int time)
    {
        if (!same_text(out->value_at(time), value))
            out->set_value(value, time);
    }
    // The same for a value whose packed form the part built once, compared
    // as that word where the output holds one.
    static void drive(Port* out, const Value& value, ValueHistory::Packed packed, int time)
    {
        std::uint32_t held = 0;
        if (out->packed_at(time, held) ? held != packed.payload : !same_text(out->value_at(time), value))
            out->set_value(value, packed, time);
    }
    // An eight-bit data output off, or confused: a memory sets one of them
    // on most evaluations, each built and packed once.
    static void set_floating(Port* port, int time)
    {
        drive(port, _floating_byte, {PackedLevels::of_level('Z', 8)}, time);
    }
    static void set_undefined(Port* port, int time)
    {
        drive(port, _undefined_byte, {PackedLevels::of_level('U', 8)}, time);
    }
    // Whether the active-low chip select selects at the input time; while it
    // does not, the output is set off (high) or confused (undefined).
    static bool selected(const Port* chip_select, Port* out, int input_time, int time)
    {
        const char cs = chip_select->get_level(input_time);
        if (LogicLevel::is_low(cs))
            return true;
        if (LogicLevel::is_high(cs))
            set_floating(out, time);
        else
            set_undefined(out, time);
        return false;
    }
    // The address the port reads at the time as a number, or -1 while any
    // bit of it is undefined; read from the packed record where it can be.
    static int address_at(const Port* port, int time);

private:
    static bool same_text(const Value& a, const Value& b)
    {
        return a.width() == b.width() && std::memcmp(a.c_str(), b.c_str(), static_cast<std::size_t>(a.width())) == 0;
    }

    static const Value _floating_byte;
    static const Value _undefined_byte;

    // Whether the part has evaluated since the reset (see GatedInputs).
    bool _evaluated = false;
};

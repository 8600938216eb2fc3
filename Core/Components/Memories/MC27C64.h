#pragma once

#include "Components/Memories/SingleDelayMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Pin;
class Port;

// An 8K x 8 EPROM: the circuit only reads it. A cell has one content for all
// simulation times, and addresses wrap around at 8192 (negative ones too), so
// an image longer than the chip overwrites its start.
class MC27C64 : public SingleDelayMemory {
public:
    static constexpr const char* class_name = "MC27C64";
    static constexpr int size = 8192;

    MC27C64(const std::string& name, const ParaMap& parameters);

    int cell_count() const override { return size; }
    int bits_per_cell() const override { return 8; }
    bool cells_have_history() const override { return false; }
    // The time is ignored: the cell holds one content for every time.
    Value read_cell(int address, int time) const override;
    void write_cell(const Value& value, int address, int time) override;
    // Every non-negative address lands on a cell.
    bool accepts_address(int address) const override;

    void reset() override;
    void evaluate(int time) override;

    static ParaMap default_options();
    static std::string help_text();

private:
    friend class GatedInputs<MC27C64>;

    // Once "_CS" is low at the time (see GatedInputs), any change of "A"
    // or "_OE" may alter the output. While "_CS" is not low at the time an
    // evaluation reads back to, it gives the output from "_CS" alone, which
    // the latest evaluation has given: every change of "_CS" posts one. In
    // a computer the address changes while "_CS", decoded from the address
    // by a gate, is still undefined from the change before.
    static bool _selected_change_may_alter_output(const ValueHistory*, int) { return true; }

    static int _cell_index(int address);
    // The cell's content and its packed word kept together.
    void _store(std::size_t index, const Value& value);
    // A read drives the output with the cell's packed word where it has
    // one, compared and recorded without its text.
    void _drive_cell(std::size_t index, int time);

    std::vector<Value> _cells;
    // The packed form of each cell's text, or a word that is not packed
    // (PackedLevels::is_packed) where the text has none.
    std::vector<std::uint32_t> _words;
    Port* _a;
    Port* _d;
    Pin* _oe;
    Pin* _cs;
    GatedInputs<MC27C64> _gated{*this};
};

#pragma once

#include "Components/Memories/HistoryCells.h"
#include "Components/Memories/SingleDelayMemory.h"

class Pin;
class Port;

// A 32K x 8 static RAM. Writes are level-sensitive: while "_CS" and "_WE" are
// low, every input change records "Din" again one access time later. Each
// cell keeps its history, so a read as of a past time sees what the cell
// held then.
class HM62256B : public SingleDelayMemory {
public:
    static constexpr const char* class_name = "HM62256B";
    static constexpr int size = 32768;

    HM62256B(const std::string& name, const ParaMap& parameters);

    int cell_count() const override { return size; }
    int bits_per_cell() const override { return 8; }
    bool cells_have_history() const override { return true; }
    // Outside 0 .. 32767 a read gives all u and a write stores nothing.
    Value read_cell(int address, int time) const override;
    void write_cell(const Value& value, int address, int time) override;

    void reset() override;
    void evaluate(int time) override;

    static ParaMap default_options();
    static std::string help_text();

private:
    friend class GatedInputs<HM62256B>;

    // Once "_CS" is low at the time (see GatedInputs): a change of "Din"
    // while the chip neither writes nor reads leaves the output as it is
    // (see the .cpp); "A" and "_CS" always post.
    bool _selected_change_may_alter_output(const ValueHistory* source, int time) const;

    // `address` is -1 while undefined.
    void _write(int address, int sample_time, int time);

    HistoryCells _cells;
    Port* _a;
    Port* _din;
    Port* _dout;
    Pin* _we;
    Pin* _oe;
    Pin* _cs;
    GatedInputs<HM62256B> _gated{*this};
};

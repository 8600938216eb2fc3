#pragma once

#include "Components/Component.h"
#include "Components/Memories/GenericMemory.h"
#include "Components/Memories/HistoryCells.h"
#include "Kernel/ValueHistory.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

class BusBuffer;
class Net;
class Pin;
class Port;

// A 2K x 8 dual-port static RAM: a left and a right port over one cell
// array, each with its own address, data, R/W, output enable and chip
// enable, and a BUSY output that tells the side that lost the arbitration
// for a cell both sides use. Every action has its own time, taken from the
// speed grade ("device").
//
// Each side drives its data pins through an inner bus buffer with no delay:
// the RAM decides what the buffer's input shows and when its enable lets it
// through, and the buffer's output reaches the pins through an inner net.
class IDT7132LA : public Component, public GenericMemory {
public:
    static constexpr const char* class_name = "IDT7132LA";
    static constexpr int size = 2048;

    // The times of one speed grade, in ns.
    struct Timing {
        int t_aa;         // access time; also when the outputs show the cell after an enable
        int t_aoe;        // outputs show data after the combined enable went low
        int t_oh;         // outputs turn undefined after an address change
        int t_lz;         // outputs leave high impedance, with undefined data
        int t_hz;         // outputs float after the combined enable went high
        int t_ew;         // address and chip enable held before a write is done
        int t_wp;         // R/W held low before a write is done
        int t_rw_recheck; // extra look after an R/W change
        int t_busy;       // BUSY low after the losing change; high after contention ends
    };
    static const std::map<std::string, int> device_grades;
    static const Timing timings[5];

    IDT7132LA(const std::string& name, const ParaMap& parameters);
    ~IDT7132LA() override;

    int cell_count() const override { return size; }
    int bits_per_cell() const override { return 8; }
    bool cells_have_history() const override { return true; }
    // Outside 0 .. 2047 a read gives all u and a write stores nothing.
    Value read_cell(int address, int time) const override;
    void write_cell(const Value& value, int address, int time) override;

    void attached_to_circuit(Component* circuit) override;
    void apply_parameters() override;
    void start(int end_time) override;
    void reset() override;
    void evaluate(int time) override;
    void evaluate(int time, Port* port) override;
    void input_changed(Port* port, const Value& old_value, const Value& new_value, int time) override;
    std::vector<std::string> parameter_names() const override;
    std::string get_extra_description() const override;

    // The speed grade from "device" (an unknown text selects LA20), then the
    // contents when the circuit is not null.
    void apply_device(Component* circuit);
    int device() const { return _device; }
    const Timing& timing() const { return timings[_device]; }

    static ParaMap default_options();
    static std::string help_text();

private:
    struct Side {
        Port* a = nullptr;
        Port* io = nullptr;
        Pin* busy = nullptr;
        Pin* rw = nullptr;
        Pin* oe = nullptr;
        Pin* ce = nullptr;
        std::unique_ptr<BusBuffer> buffer;
        // Joins the buffer's output to the data pins; made after the buffer
        // so that it is destroyed first.
        std::unique_ptr<Net> net;
        // What the enable timing alone asks of the buffer's enable; the
        // buffer is also switched off while the side writes.
        ValueHistory enable{1};
    };

    void _create_side(Side& side, const char* suffix, const char* side_name);
    void _schedule(Port* port, int time, std::initializer_list<int> delays);
    Value _combined_enable(const Side& side, int time) const;
    bool _contention(int time) const;
    void _arbitrate(int t);
    void _read_step(Side& side, int t);
    void _write_step(Side& side, int t);
    void _address_step(Side& side, int t);
    void _enable_step(Side& side, int t);
    void _rw_step(Side& side, int t);
    void _drive_buffer(Side& side, int t);
    void _set_buffer_input(Side& side, const Value& value, int t);

    Side _sides[2];
    HistoryCells _cells;
    int _device = 0;
};

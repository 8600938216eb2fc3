#pragma once

#include "Components/CPUs/Cpu6502Core.h"
#include "Components/CPUs/HeldLevel.h"
#include "Components/Component.h"
#include "Kernel/ValueHistory.h"
#include "LogicLevel.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Net;
class Pin;
class Port;

// What the two bus-level 6502 parts share: the pins that both have, the inner
// data bus through which the part reads "D" and drives it, the emulator core
// with its pin mask, the reset counting and the four bus timings. Each part
// adds its own clock-edge handling on top.
//
// The data bus: "D" joins the inner net "databus" on its inside; the ownerless
// ports "d_read" (what the bus carries) and "d_write" (the part's own driver)
// join it on their outside.
class Cpu6502Part : public Component {
public:
    // Bus timings in ns, after a clock edge.
    struct Timing {
        int t_ads; // falling edge to the new address, R/W, SYNC (and _VP)
        int t_ah;  // falling edge to the old address turning undefined
        int t_mds; // rising edge of a write cycle to its data
        int t_dhw; // falling edge to the release of the write data
    };

    ~Cpu6502Part() override;

    void reset() override;
    void start(int end_time) override;
    // Every evaluation these parts schedule carries its port.
    void evaluate(int time) override;
    // Only the time and port of an input change count, so the values of the
    // change are not built.
    void value_changed(ValueHistory* source, const ValueChange& change) final;
    void input_changed(Port* port, const Value& old_value, const Value& new_value, int time) final;
    // Times are refused when negative or beyond 32 bits; a missing key keeps
    // the field.
    void apply_parameters() override;
    std::vector<std::string> parameter_names() const override;

    const Timing& timing() const { return _timing; }
    std::uint64_t pins() const { return _pins; }
    int reset_count() const { return _reset_count; }
    const Cpu6502Core& core() const { return _cpu; }

protected:
    Cpu6502Part(const char* class_name, const std::string& instance_name, const ParaMap& parameters,
                Cpu6502Core::Model model, const char* rw_name, const Timing& timing);

    // What an input change at the time schedules: an evaluation then, keyed
    // by the port.
    virtual void _schedule_after_change(Port* port, int time);

    // The help on the four shared timings.
    static std::string timing_help_text();

    // The interrupt and ready bits from "_IRQ", "_NMI" and "RDY", and the
    // overflow flag when the evaluation is for "_SO" going L.
    void _sample_control_lines(int time, Port* port);
    // The level of "_RES" at the time.
    char _reset_level(int time) { return _level_at(_res_level, _res, time); }
    // Whether "PHI0" rises or falls at the time (from L to H, or H to L, as
    // ValueHistory::rising_edge and falling_edge tell).
    enum class ClockEdge { none, rising, falling };
    ClockEdge _clock_edge_at(int time);
    // At a falling clock edge: counts the edge while `reset` is L (the core
    // then stands still), re-initialises the core on the first edge with
    // `reset` H after two or more such edges, and otherwise runs one core
    // cycle on the byte read from the data bus. True when the core ran.
    bool _falling_edge_cycle(int time, char reset);
    // "PHI1" inverted and "PHI2" equal to "PHI0", at the same time.
    // `last`: they are the last drives of the evaluation
    // (Port::set_level_as_last_drive).
    void _drive_clock_phases(int time, bool last);
    // A drive that no run can reach (beyond the last time) is dropped. A
    // value, a one-bit level, or a packed value (the address and data
    // words, recorded without building their texts).
    static void _drive(Port* port, const Value& value, int time, int delay);
    // The level and packed forms inline: each clock edge drives several.
    static void _drive(Port* port, char level, int time, int delay)
    {
        if (time <= INT_MAX - delay)
            port->set_level(level, time + delay);
    }
    static void _drive(Port* port, ValueHistory::Packed packed, int time, int delay)
    {
        if (time <= INT_MAX - delay)
            port->set_packed(packed, time + delay);
    }
    static void _resend(std::initializer_list<Port*> ports, int time);

    bool _reading() const { return (_pins & Cpu6502Core::pin_rw) != 0; }
    ValueHistory::Packed _address_value() const;
    ValueHistory::Packed _data_value() const;
    // H for a read cycle, L for a write cycle.
    char _rw_level() const { return _reading() ? LogicLevel::high : LogicLevel::low; }
    char _sync_level() const { return (_pins & Cpu6502Core::pin_sync) ? LogicLevel::high : LogicLevel::low; }
    // What "d_write" (or the staged data) turns to when the write data is
    // released: Z before a read cycle, U before a write cycle.
    ValueHistory::Packed _released_data() const { return _reading() ? floating_byte_word : undefined_byte_word; }

    static const Value undefined_address;
    static const Value floating_address;
    static const Value undefined_byte;
    static const Value floating_byte;
    static const Value undefined_bit;
    static const Value floating_bit;
    static const Value high;
    static const Value low;
    // The constants that every cycle drives, packed for their ports.
    static const ValueHistory::Packed undefined_address_word;
    static const ValueHistory::Packed undefined_byte_word;
    static const ValueHistory::Packed floating_byte_word;

    Port* _a;
    Port* _d;
    Pin* _rw;
    Pin* _irq;
    Pin* _nmi;
    Pin* _rdy;
    Pin* _sync;
    Pin* _phi0;
    Pin* _phi1;
    Pin* _phi2;
    Pin* _so;
    Pin* _res;
    std::unique_ptr<Port> _d_read;
    std::unique_ptr<Port> _d_write;
    std::unique_ptr<Net> _databus;
    Timing _timing;

private:
    // The level of an input at the time as get_level reads it (of the same
    // kind: z may read as U), from what the part holds of it where it can.
    // Inline where it holds: each evaluation reads five inputs so.
    char _level_at(HeldLevel& held, const Pin* pin, int time)
    {
        return held.holds(time) ? held.level() : _read_level(held, pin, time);
    }
    // The same where the part holds nothing for the time.
    char _read_level(HeldLevel& held, const Pin* pin, int time);
    // Whether the input reads its own record: no net, or the net's record
    // that it follows. Its history then tells the part every change of
    // what it reads, which HeldLevel needs.
    static bool _reads_own_record(const Pin* pin);
    HeldLevel* _held_level_of(const Port* port);

    Cpu6502Core::Model _model;
    Cpu6502Core _cpu;
    std::uint64_t _pins = 0;
    int _reset_count = 0;
    HeldLevel _phi0_level;
    HeldLevel _res_level;
    HeldLevel _irq_level;
    HeldLevel _nmi_level;
    HeldLevel _rdy_level;
    HeldLevel _so_level;
};

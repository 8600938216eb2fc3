#pragma once

#include <cstdint>

// Cycle-stepped emulator of the NMOS 6502 and the WDC 65C02. The outside world
// talks to it through a 64-bit pin mask, one call of tick() per clock cycle:
// the mask coming in carries the data byte of the read cycle that just ended
// and the interrupt and ready lines; the mask going out carries the address,
// read/write, SYNC and VP of the next cycle and, for a write, its data.
//
// Pin mask (bit set = line active):
//   0-15 address, 16-23 data, 24 RW (set = read), 25 SYNC, 26 IRQ, 27 NMI,
//   28 RDY (set = not ready: the core waits), 30 RES, 31 VP (65C02 only).
//
// The core is a standalone engine with no dependency on the rest of the library.
class Cpu6502Core {
public:
    enum class Model : uint8_t { Nmos6502, Wdc65C02 };

    static constexpr uint64_t address_mask = 0xFFFFull;
    static constexpr int data_shift = 16;
    static constexpr uint64_t data_mask = 0xFFull << data_shift;
    static constexpr uint64_t pin_rw = 1ull << 24;
    static constexpr uint64_t pin_sync = 1ull << 25;
    static constexpr uint64_t pin_irq = 1ull << 26;
    static constexpr uint64_t pin_nmi = 1ull << 27;
    static constexpr uint64_t pin_rdy = 1ull << 28;
    static constexpr uint64_t pin_res = 1ull << 30;
    static constexpr uint64_t pin_vp = 1ull << 31;

    // Status register bits.
    static constexpr uint8_t flag_c = 0x01;
    static constexpr uint8_t flag_z = 0x02;
    static constexpr uint8_t flag_i = 0x04;
    static constexpr uint8_t flag_d = 0x08;
    static constexpr uint8_t flag_b = 0x10;
    static constexpr uint8_t flag_u = 0x20;
    static constexpr uint8_t flag_v = 0x40;
    static constexpr uint8_t flag_n = 0x80;

    struct Registers {
        uint16_t pc = 0;
        uint8_t a = 0;
        uint8_t x = 0;
        uint8_t y = 0;
        uint8_t s = 0;
        uint8_t p = flag_u;
    };

    Cpu6502Core();

    static uint16_t address(uint64_t pins) { return static_cast<uint16_t>(pins & address_mask); }
    static uint8_t data(uint64_t pins) { return static_cast<uint8_t>(pins >> data_shift); }
    static uint64_t with_data(uint64_t pins, uint8_t value)
    {
        return (pins & ~data_mask) | static_cast<uint64_t>(value) << data_shift;
    }

    // Restarts the core with its reset sequence pending; returns the first
    // bus cycle (an opcode fetch with RW, SYNC and RES set). The reset is
    // taken on the first tick: three stack cycles as reads, then the vector.
    uint64_t init(Model model);

    // One clock cycle.
    uint64_t tick(uint64_t pins);

    // The status register; the B bit is not stored (it only exists in pushed
    // bytes) and the unused bit always reads as set.
    uint8_t status() const { return _p; }
    void set_status(uint8_t p) { _p = _status_from(p); }

    Registers registers() const;
    // Loads the registers and puts the core at an instruction boundary with
    // no interrupt pending; returns the opcode fetch at the new PC. Lets a
    // harness run code without going through the reset vector.
    uint64_t start_at(const Registers& registers);

    // True once STP (65C02) or a JAM opcode (NMOS) has stopped the core;
    // only init() restarts it.
    bool stopped() const { return _stopped; }

private:
    static constexpr uint8_t _int_hw = 1;    // IRQ or NMI taken at the next fetch
    static constexpr uint8_t _int_reset = 2; // reset sequence at the next fetch

    const uint8_t* _table = nullptr; // rows of the current model
    const uint8_t* _row = nullptr;   // row of the current opcode
    const uint8_t* _step = nullptr;  // next micro-step of the current opcode
    uint16_t _pc = 0;
    uint16_t _ad = 0;   // effective address
    uint16_t _base = 0; // indexed base address, for the un-carried dummy read
    uint8_t _a = 0;
    uint8_t _x = 0;
    uint8_t _y = 0;
    uint8_t _s = 0;
    uint8_t _p = flag_u | flag_i;
    uint8_t _ir = 0;
    uint8_t _dt = 0;  // data latch
    uint8_t _int = 0; // _int_hw / _int_reset
    bool _cmos = false;
    bool _nmi_level = false;
    bool _nmi_pending = false;
    bool _poll = false; // interrupt poll of the previous cycle
    bool _stopped = false;

    static uint8_t _status_from(uint8_t p) { return static_cast<uint8_t>((p | flag_u) & ~flag_b); }
    void _nz(uint8_t v) { _p = static_cast<uint8_t>((_p & ~(flag_n | flag_z)) | (v & flag_n) | (v ? 0 : flag_z)); }
    uint8_t _store_value();
    uint64_t _index(uint64_t pins, uint8_t index);
    uint64_t _access(uint64_t pins);
    uint64_t _stack_push(uint64_t pins, uint8_t value);
    uint64_t _fetch(uint64_t pins, bool interrupt);
    uint64_t _after_arithmetic(uint64_t pins, bool poll);
    void _test_bits();

    void _adc(uint8_t m);
    void _sbc(uint8_t m);
    void _compare(uint8_t r, uint8_t m);
    uint8_t _asl(uint8_t v);
    uint8_t _lsr(uint8_t v);
    uint8_t _rol(uint8_t v);
    uint8_t _ror(uint8_t v);
    void _arr(uint8_t m);
};

#include "Components/CPUs/Cpu6502Core.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// Behaviour of the core at its pins that the single-step data does not cover:
// reset, interrupts, RDY, the overflow input, and the halting opcodes.

using Model = Cpu6502Core::Model;

struct BusCycle {
    uint16_t address;
    bool read;
    bool sync;
    bool vp;
};

// A core on a flat 64 KiB RAM with the interrupt and ready lines held by the test.
class CoreOnRam {
public:
    Cpu6502Core core;
    std::vector<uint8_t> memory = std::vector<uint8_t>(65536, 0xEA); // NOP everywhere
    uint64_t pins = 0;
    uint64_t lines = 0; // pin_irq, pin_nmi and pin_rdy as the test presents them

    explicit CoreOnRam(Model model)
    {
        pins = core.init(model);
        set_vector(0xFFFA, 0x0500);
        set_vector(0xFFFC, 0x0200);
        set_vector(0xFFFE, 0x0400);
    }

    void set_vector(uint16_t at, uint16_t target)
    {
        memory[at] = static_cast<uint8_t>(target);
        memory[at + 1] = static_cast<uint8_t>(target >> 8);
    }

    void load(uint16_t at, std::initializer_list<uint8_t> bytes)
    {
        for (uint8_t b : bytes)
            memory[at++] = b;
    }

    void start(uint16_t pc, uint8_t p)
    {
        Cpu6502Core::Registers r;
        r.pc = pc;
        r.s = 0xFF;
        r.p = p;
        pins = core.start_at(r);
    }

    // Serves the current bus cycle and ticks once.
    BusCycle step()
    {
        const BusCycle c{Cpu6502Core::address(pins), (pins & Cpu6502Core::pin_rw) != 0,
                         (pins & Cpu6502Core::pin_sync) != 0, (pins & Cpu6502Core::pin_vp) != 0};
        if (c.read)
            pins = Cpu6502Core::with_data(pins, memory[c.address]);
        else
            memory[c.address] = Cpu6502Core::data(pins);
        const uint64_t controls = Cpu6502Core::pin_irq | Cpu6502Core::pin_nmi | Cpu6502Core::pin_rdy;
        pins = core.tick((pins & ~controls) | lines);
        return c;
    }

    // Steps until an opcode fetch at `address`; returns the cycles taken, or -1.
    int run_to_fetch(uint16_t address, int limit = 100)
    {
        for (int n = 0; n < limit; ++n) {
            if ((pins & Cpu6502Core::pin_sync) && Cpu6502Core::address(pins) == address)
                return n;
            step();
        }
        return -1;
    }

    // What the core drives: address, data, RW, SYNC and VP.
    uint64_t bus() const
    {
        return pins & (Cpu6502Core::address_mask | Cpu6502Core::data_mask | Cpu6502Core::pin_rw |
                       Cpu6502Core::pin_sync | Cpu6502Core::pin_vp);
    }

    uint16_t pushed_return_address() const { return static_cast<uint16_t>(memory[0x1FF] << 8 | memory[0x1FE]); }
};

static const char* model_name(Model model)
{
    return model == Model::Nmos6502 ? "nmos" : "wdc";
}

static void PrintTo(Model model, std::ostream* os)
{
    *os << model_name(model);
}

class Cpu6502CoreModels : public testing::TestWithParam<Model> {};

TEST_P(Cpu6502CoreModels, ResetReadsTheStackAndTheVector)
{
    const bool cmos = GetParam() == Model::Wdc65C02;
    CoreOnRam cpu(GetParam());
    EXPECT_EQ(cpu.pins & (Cpu6502Core::pin_rw | Cpu6502Core::pin_sync | Cpu6502Core::pin_res),
              Cpu6502Core::pin_rw | Cpu6502Core::pin_sync | Cpu6502Core::pin_res);
    const BusCycle want[7] = {
        {0x0000, true, true, false}, {0x0000, true, false, false}, {0x0100, true, false, false},
        {0x01FF, true, false, false}, {0x01FE, true, false, false}, {0xFFFC, true, false, cmos},
        {0xFFFD, true, false, cmos},
    };
    for (int i = 0; i < 7; ++i) {
        const BusCycle c = cpu.step();
        EXPECT_EQ(c.address, want[i].address) << "cycle " << i + 1;
        EXPECT_EQ(c.read, want[i].read) << "cycle " << i + 1;
        EXPECT_EQ(c.sync, want[i].sync) << "cycle " << i + 1;
        EXPECT_EQ(c.vp, want[i].vp) << "cycle " << i + 1;
        EXPECT_FALSE(cpu.pins & Cpu6502Core::pin_res) << "reset bit still set after cycle " << i + 1;
    }
    EXPECT_TRUE(cpu.pins & Cpu6502Core::pin_sync);
    EXPECT_EQ(Cpu6502Core::address(cpu.pins), 0x0200);
    EXPECT_EQ(cpu.core.registers().s, 0xFD);
    EXPECT_TRUE(cpu.core.status() & Cpu6502Core::flag_i);

    // The RES bit presented at a fetch restarts the sequence; only the 65C02
    // clears D on the way.
    cpu.start(0x0300, Cpu6502Core::flag_d);
    cpu.pins |= Cpu6502Core::pin_res;
    ASSERT_EQ(cpu.run_to_fetch(0x0200), 7);
    EXPECT_EQ((cpu.core.status() & Cpu6502Core::flag_d) != 0, !cmos);
    EXPECT_EQ(cpu.memory[0x1FF], 0xEA) << "reset must not write the stack";
}

// When the IRQ line goes active, relative to the start of an instruction,
// decides after which instruction the interrupt is taken.
struct IrqCase {
    const char* name;
    std::initializer_list<uint8_t> program; // at $0200, followed by NOPs
    uint8_t p;
    int assert_at_cycle; // IRQ active from the input of this tick on (1 = end of the first cycle)
    int return_address;  // pushed by the interrupt; -1: not taken
    bool nmos_only;
};

TEST_P(Cpu6502CoreModels, IrqIsPolledBeforeTheLastCycle)
{
    const IrqCase cases[] = {
        {"asserted before the last cycle of NOP", {0xEA}, 0x20, 1, 0x0201, false},
        {"asserted in the last cycle of NOP", {0xEA}, 0x20, 2, 0x0202, false},
        {"masked by I", {0xEA}, 0x24, 1, -1, false},
        {"CLI lets the next instruction run first", {0x58}, 0x24, 1, 0x0202, false},
        {"SEI still lets it through once", {0x78}, 0x20, 1, 0x0201, false},
        {"taken branch within its page polls early", {0xD0, 0x00}, 0x20, 2, 0x0203, true},
        {"not-taken branch polls normally", {0xF0, 0x00}, 0x20, 1, 0x0202, false},
    };
    for (const IrqCase& c : cases) {
        if (c.nmos_only && GetParam() != Model::Nmos6502)
            continue;
        CoreOnRam cpu(GetParam());
        cpu.load(0x0200, c.program);
        cpu.start(0x0200, c.p);
        for (int cycle = 1; cycle < c.assert_at_cycle; ++cycle)
            cpu.step();
        cpu.lines = Cpu6502Core::pin_irq;
        const int taken = cpu.run_to_fetch(0x0400, 40);
        if (c.return_address < 0) {
            EXPECT_EQ(taken, -1) << c.name;
            continue;
        }
        ASSERT_GE(taken, 0) << c.name;
        EXPECT_EQ(cpu.pushed_return_address(), c.return_address) << c.name;
        EXPECT_EQ(cpu.memory[0x1FD] & Cpu6502Core::flag_b, 0) << c.name << ": B pushed set";
        EXPECT_TRUE(cpu.core.status() & Cpu6502Core::flag_i) << c.name;
    }
}

TEST_P(Cpu6502CoreModels, NmiIsTakenOncePerActiveEdgeEvenWithIMasked)
{
    CoreOnRam cpu(GetParam());
    cpu.memory[0x0500] = 0x40; // RTI
    cpu.start(0x0200, 0x24);
    cpu.lines = Cpu6502Core::pin_nmi;
    ASSERT_GE(cpu.run_to_fetch(0x0500), 0);
    EXPECT_EQ(cpu.pushed_return_address(), 0x0201);
    // Held active: after RTI the program goes on without a second NMI.
    EXPECT_GE(cpu.run_to_fetch(0x0210), 0);
    EXPECT_EQ(cpu.run_to_fetch(0x0500, 40), -1);
    // A new edge is taken again.
    cpu.lines = 0;
    cpu.step();
    cpu.lines = Cpu6502Core::pin_nmi;
    EXPECT_GE(cpu.run_to_fetch(0x0500, 20), 0);
}

TEST_P(Cpu6502CoreModels, NmiDuringBrkTakesItOverOnlyOnTheNmosPart)
{
    const bool cmos = GetParam() == Model::Wdc65C02;
    CoreOnRam cpu(GetParam());
    cpu.memory[0x0200] = 0x00; // BRK
    cpu.start(0x0200, 0x20);
    for (int i = 0; i < 3; ++i)
        cpu.step();
    cpu.lines = Cpu6502Core::pin_nmi;
    for (int i = 0; i < 4; ++i)
        cpu.step();
    ASSERT_TRUE(cpu.pins & Cpu6502Core::pin_sync);
    EXPECT_EQ(Cpu6502Core::address(cpu.pins), cmos ? 0x0400 : 0x0500);
    EXPECT_TRUE(cpu.memory[0x1FD] & Cpu6502Core::flag_b) << "BRK pushes B set";
    if (cmos) {
        // The NMI follows at once, returning into the BRK handler.
        EXPECT_GE(cpu.run_to_fetch(0x0500, 10), 0);
        EXPECT_EQ(cpu.memory[0x1FC] << 8 | cpu.memory[0x1FB], 0x0400);
    }
}

TEST_P(Cpu6502CoreModels, RdyHoldsReadCyclesAndOnTheWdcAlsoWrites)
{
    const bool cmos = GetParam() == Model::Wdc65C02;
    CoreOnRam cpu(GetParam());
    cpu.load(0x0200, {0x8D, 0x34, 0x12, 0xAD, 0x34, 0x12}); // STA $1234, LDA $1234
    cpu.start(0x0200, 0x20);
    for (int i = 0; i < 3; ++i)
        cpu.step();
    ASSERT_FALSE(cpu.pins & Cpu6502Core::pin_rw) << "expected the write cycle of STA";
    cpu.lines = Cpu6502Core::pin_rdy;
    const uint64_t held = cpu.bus();
    cpu.step();
    if (cmos) {
        EXPECT_EQ(cpu.bus(), held) << "the 65C02 waits in a write cycle";
        cpu.step();
        EXPECT_EQ(cpu.bus(), held);
    } else {
        // The NMOS part finishes the write and stops at the next read.
        EXPECT_TRUE(cpu.pins & Cpu6502Core::pin_sync);
        const uint64_t fetch = cpu.bus() & ~Cpu6502Core::data_mask;
        cpu.step();
        cpu.step();
        EXPECT_EQ(cpu.bus() & ~Cpu6502Core::data_mask, fetch) << "the NMOS part waits in a read cycle";
    }
    cpu.lines = 0;
    EXPECT_GE(cpu.run_to_fetch(0x0206), 0);
}

TEST_P(Cpu6502CoreModels, OverflowSetBetweenTicksIsSeenByTheNextBranch)
{
    CoreOnRam cpu(GetParam());
    cpu.load(0x0200, {0xB8, 0x50, 0xFE}); // CLV; BVC *
    cpu.start(0x0200, 0x20);
    EXPECT_EQ(cpu.run_to_fetch(0x0203, 30), -1) << "BVC loops while V is clear";
    cpu.core.set_status(cpu.core.status() | Cpu6502Core::flag_v);
    EXPECT_GE(cpu.run_to_fetch(0x0203, 10), 0);
    EXPECT_TRUE(cpu.core.status() & Cpu6502Core::flag_v);
}

INSTANTIATE_TEST_SUITE_P(Both, Cpu6502CoreModels, testing::Values(Model::Nmos6502, Model::Wdc65C02),
                         [](const testing::TestParamInfo<Model>& info) { return std::string(model_name(info.param)); });

// JAM (NMOS) and STP (65C02) freeze the bus until the core is initialised again.
TEST(Cpu6502Core, HaltingOpcodesFreezeUntilInit)
{
    const struct {
        Model model;
        uint8_t opcode;
    } cases[] = {{Model::Nmos6502, 0x02}, {Model::Nmos6502, 0xF2}, {Model::Wdc65C02, 0xDB}};
    for (const auto& c : cases) {
        CoreOnRam cpu(c.model);
        cpu.memory[0x0200] = c.opcode;
        cpu.start(0x0200, 0x20);
        for (int i = 0; i < 4; ++i)
            cpu.step();
        EXPECT_TRUE(cpu.core.stopped()) << int(c.opcode);
        const uint64_t frozen = cpu.bus();
        cpu.lines = Cpu6502Core::pin_irq | Cpu6502Core::pin_nmi;
        for (int i = 0; i < 20; ++i)
            cpu.step();
        EXPECT_EQ(cpu.bus(), frozen) << int(c.opcode);
        cpu.lines = 0;
        cpu.pins = cpu.core.init(c.model);
        EXPECT_FALSE(cpu.core.stopped());
        EXPECT_EQ(cpu.run_to_fetch(0x0200), 7) << int(c.opcode);
    }
}

// WAI idles until IRQ or NMI; with I set an IRQ only resumes the program.
TEST(Cpu6502Core, WaiResumesOnAnInterrupt)
{
    const struct {
        uint8_t p;
        uint64_t line;
        uint16_t next_fetch;
    } cases[] = {{0x20, Cpu6502Core::pin_irq, 0x0400}, {0x24, Cpu6502Core::pin_irq, 0x0201},
                 {0x24, Cpu6502Core::pin_nmi, 0x0500}};
    for (const auto& c : cases) {
        CoreOnRam cpu(Model::Wdc65C02);
        cpu.memory[0x0200] = 0xCB;
        cpu.start(0x0200, c.p);
        for (int i = 0; i < 3; ++i)
            cpu.step();
        const uint64_t waiting = cpu.bus();
        for (int i = 0; i < 10; ++i)
            cpu.step();
        EXPECT_EQ(cpu.bus(), waiting);
        cpu.lines = c.line;
        cpu.step();
        EXPECT_TRUE(cpu.pins & Cpu6502Core::pin_sync);
        EXPECT_GE(cpu.run_to_fetch(c.next_fetch, 10), 0) << "p=" << int(c.p);
    }
}

#include "Circuit/ComponentList.h"
#include "Components/BusBuffer.h"
#include "Components/CPUs/MOS6502/MOS6502.h"
#include "Components/CPUs/W65C02/W65C02.h"
#include "Components/ComponentTypeTable.h"
#include "Components/Inv.h"
#include "Core/Components/PartBench.h"
#include "Error.h"
#include "LogicLevel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The clock of every rig: L from 0, rising at every whole microsecond from
// 1000 on, falling half a period later, so the falling edges are at 1500,
// 2500, ...
constexpr int period = 1000;

int falling_edge(int k)
{
    return period * (k + 1) + period / 2;
}

// A CPU on a bench whose data bus reads one constant byte: a stimulus drives
// it through a bus buffer that the CPU's read/write line enables on reads, so
// that the CPU's own write data never meets it. The control inputs are
// stimuli held inactive unless a test drives them.
struct CpuRig {
    CpuRig(const char* type, const std::string& instance_text)
    {
        const auto [name, text] = split_instance_spec(instance_text);
        ParaMap parameters = component_default_options(type);
        parameters.parse(text);
        if (std::string(type) == "MOS6502")
            cpu = &bench.add<MOS6502>(name, parameters);
        else
            cpu = &bench.add<W65C02>(name, parameters);
        Port* rw = cpu->find_port(cpu->get_type() == "MOS6502" ? "_R/W" : "R/W");
        Inv& inverter = bench.add<Inv>("inv", 5);
        BusBuffer& buffer = bench.add<BusBuffer>("buf", 5, 8);
        rw_net = &bench.connect({rw, inverter.find_port("in")});
        bench.connect({inverter.find_port("out"), buffer.find_port("_g")});
        bench.connect({byte, buffer.find_port("in")});
        data_bus = &bench.connect({buffer.find_port("out"), port("D")});
        for (const char* pin : {"PHI0", "_RES", "_IRQ", "_NMI", "RDY", "_SO", "BE"})
            if (Port* input = cpu->find_port(pin))
                inputs.push_back({pin, bench.stimulus(pin)}), bench.connect({inputs.back().second, input});
    }

    Port* port(const char* name) const { return cpu->find_port(name); }

    Port* stimulus(const char* pin) const
    {
        for (const auto& [name, port] : inputs)
            if (name == pin)
                return port;
        return nullptr;
    }

    // Prepares a run of `cycles` clock periods reading `opcode` everywhere,
    // with every control input inactive from time 0.
    void start(int cycles, const char* opcode)
    {
        end = period * (cycles + 1);
        bench.prepare(end);
        for (const auto& [name, port] : inputs)
            drive(port, "H", 0);
        drive(stimulus("PHI0"), "L", 0);
        for (int t = period; t <= end; t += period) {
            drive(stimulus("PHI0"), "H", t);
            drive(stimulus("PHI0"), "L", t + period / 2);
        }
        drive(byte, opcode, 0);
    }

    void run() { bench.run(end); }

    // Levels in upper case: a history keeps the case a value was given in.
    std::string at(const char* name, int time) const { return upper(port(name)->value_at(time)); }
    std::string bus(int time) const { return upper(data_bus->value_at(time)); }

    static std::string upper(const Value& value)
    {
        std::string text = value.to_string();
        for (char& c : text)
            c = LogicLevel::upper(c);
        return text;
    }

    PartBench bench;
    Port* byte = bench.stimulus("byte", 8);
    Component* cpu = nullptr;
    Net* data_bus = nullptr;
    Net* rw_net = nullptr;
    std::vector<std::pair<std::string, Port*>> inputs;
    int end = 0;
};

// The cycles that a bare core runs on a bus that reads `opcode` everywhere:
// the pin mask after each tick.
std::vector<uint64_t> reference_cycles(Cpu6502Core::Model model, uint8_t opcode, int cycles)
{
    Cpu6502Core core;
    uint64_t pins = core.init(model);
    std::vector<uint64_t> trace;
    for (int k = 0; k < cycles; ++k) {
        if (pins & Cpu6502Core::pin_rw)
            pins = Cpu6502Core::with_data(pins, opcode);
        pins = core.tick(pins);
        trace.push_back(pins);
    }
    return trace;
}

std::string address_text(uint64_t pins)
{
    Value value(16);
    value.set_int(Cpu6502Core::address(pins));
    return value.to_string();
}

std::string data_text(uint64_t pins)
{
    Value value(8);
    value.set_int(Cpu6502Core::data(pins));
    return value.to_string();
}

}

TEST(CpuBusParts, DataBusReadsHighImpedanceAsIs)
{
    ComponentList list;
    for (const char* type : {"MOS6502", "W65C02"})
        EXPECT_FALSE(list.create_component(type, "u1")->find_port("D")->get_ztr()) << type;
}

// Before any run the CPU drives nothing onto its data bus, whether it was
// just made or reset after a run: the editor shows the same for both.
TEST(CpuBusParts, ResetLeavesTheDataBusAsANewCpuHasIt)
{
    ComponentList list;
    for (const char* type : {"MOS6502", "W65C02"}) {
        Component* cpu = list.create_component(type, std::string("u_") + type);
        const Port* data = cpu->find_port("D");
        const std::string fresh = data->get_net_value(0, NetSide::Inside, true).to_string();
        cpu->reset();
        EXPECT_EQ(data->get_net_value(0, NetSide::Inside, true).to_string(), fresh) << type;
        EXPECT_EQ(fresh, "zzzzzzzz") << type;
    }
}

TEST(CpuBusParts, ParametersAreTimesOfZeroOrMore)
{
    ComponentList list;
    Component* part = list.create_component("MOS6502", "u1(t_ads=150,t_mds=40)");
    const Cpu6502Part::Timing& timing = dynamic_cast<Cpu6502Part&>(*part).timing();
    EXPECT_EQ(timing.t_ads, 150);
    EXPECT_EQ(timing.t_ah, 10);
    EXPECT_EQ(timing.t_mds, 40);
    EXPECT_THROW(list.create_component("MOS6502", "u2(t_ah=none)"), Error);
    EXPECT_THROW(list.create_component("W65C02", "u3(t_bvd=99999999999)"), Error);
}

struct TimingCase {
    const char* type;
    const char* instance;
    Cpu6502Core::Model model;
    int t_ah;
    int t_ads;
    bool sync_undefined; // SYNC turns undefined with the address
};

void PrintTo(const TimingCase& row, std::ostream* out)
{
    *out << row.instance << " (" << row.type << ")";
}

class CpuBusTiming : public ::testing::TestWithParam<TimingCase> {};

// Every cycle of a run on NOPs shows the reference core's address on "A"
// from "t_ads" after its falling edge until "t_ah" after the next one, and
// all u in between; R/W and SYNC follow the same pattern.
TEST_P(CpuBusTiming, AddressRwAndSyncFollowTheFallingEdge)
{
    const TimingCase& param = GetParam();
    CpuRig rig(param.type, param.instance);
    const int cycles = 16;
    rig.start(cycles, "HHHLHLHL");
    rig.run();
    const std::vector<uint64_t> reference = reference_cycles(param.model, 0xEA, cycles);
    const char* rw = param.model == Cpu6502Core::Model::Nmos6502 ? "_R/W" : "R/W";
    for (int k = 0; k + 1 < cycles; ++k) {
        SCOPED_TRACE("cycle " + std::to_string(k));
        const int t = falling_edge(k);
        const uint64_t pins = reference[static_cast<std::size_t>(k)];
        EXPECT_EQ(rig.at("A", t + param.t_ah - 1), k == 0 ? "UUUUUUUUUUUUUUUU" : address_text(reference[k - 1]));
        EXPECT_EQ(rig.at("A", t + param.t_ah), "UUUUUUUUUUUUUUUU");
        EXPECT_EQ(rig.at("A", t + param.t_ads - 1), "UUUUUUUUUUUUUUUU");
        EXPECT_EQ(rig.at("A", t + param.t_ads), address_text(pins));
        EXPECT_EQ(rig.at(rw, t + param.t_ah), "U");
        EXPECT_EQ(rig.at(rw, t + param.t_ads), "H");
        EXPECT_EQ(rig.at("SYNC", t + param.t_ah), param.sync_undefined ? "U" : (k == 0 ? "L" : rig.at("SYNC", t)));
        EXPECT_EQ(rig.at("SYNC", t + param.t_ads), (pins & Cpu6502Core::pin_sync) ? "H" : "L");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CpuBusTiming,
    ::testing::Values(TimingCase{"MOS6502", "cpu", Cpu6502Core::Model::Nmos6502, 10, 200, true},
                      TimingCase{"MOS6502", "cpu(t_ads=120,t_ah=20)", Cpu6502Core::Model::Nmos6502, 20, 120, true},
                      TimingCase{"W65C02", "cpu", Cpu6502Core::Model::Wdc65C02, 10, 30, false}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return std::to_string(info.index) + info.param.type; });

TEST(CpuBusParts, ClockPhasesFollowPhi0WithoutDelay)
{
    for (const char* type : {"MOS6502", "W65C02"}) {
        SCOPED_TRACE(type);
        CpuRig rig(type, "cpu");
        rig.start(4, "HHHLHLHL");
        drive(rig.stimulus("PHI0"), "U", 3200);
        drive(rig.stimulus("PHI0"), "H", 3300);
        rig.run();
        for (int t : {0, 999, 1000, 1499, 1500, 2000, 2500, 3000, 3200, 3299, 3300, 3500}) {
            SCOPED_TRACE(t);
            const std::string clock = rig.at("PHI0", t);
            EXPECT_EQ(rig.at("PHI2", t), clock);
            EXPECT_EQ(rig.at("PHI1", t), clock == "H" ? "L" : clock == "L" ? "H" : "U");
        }
    }
}

// A write cycle drives its data "t_mds" after the rising edge and releases
// it "t_dhw" after the next falling edge: Z before a read cycle, U before a
// write cycle. INC zero page on NMOS writes twice in a row, the 65C02 once.
TEST(CpuBusParts, WriteDataWindow)
{
    for (const char* type : {"MOS6502", "W65C02"}) {
        SCOPED_TRACE(type);
        CpuRig rig(type, "cpu");
        const int cycles = 30;
        rig.start(cycles, "HHHLLHHL");
        rig.run();
        const char* rw = rig.cpu->get_type() == "MOS6502" ? "_R/W" : "R/W";
        int writes = 0;
        for (int k = 0; k + 1 < cycles; ++k) {
            const int fall = falling_edge(k);
            if (rig.at(rw, fall + 200) != "L")
                continue;
            ++writes;
            SCOPED_TRACE("write cycle " + std::to_string(k));
            const int rise = fall + period / 2;
            const int next = fall + period;
            EXPECT_EQ(rig.bus(rise + 24), "UUUUUUUU");
            const std::string data = rig.bus(rise + 25);
            EXPECT_TRUE(data == "HHHLLHHL" || data == "HHHLLHHH") << data;
            EXPECT_EQ(rig.bus(next + 9), data);
            EXPECT_EQ(rig.bus(next + 10), rig.at(rw, next + 200) == "L" ? "UUUUUUUU" : "ZZZZZZZZ");
        }
        EXPECT_GE(writes, 4);
    }
}

// Every entry of the MOS6502's outputs is a change: its address, R/W and SYNC
// turn undefined between cycles, and a clock edge drives nothing again that
// it already holds.
TEST(CpuBusParts, Mos6502OutputsRecordOnlyChanges)
{
    CpuRig rig("MOS6502", "cpu");
    rig.start(30, "HHHLLHHL");
    rig.run();
    for (const char* name : {"A", "_R/W", "SYNC", "PHI1", "PHI2"}) {
        SCOPED_TRACE(name);
        const Port* port = rig.port(name);
        ASSERT_GT(port->size(), 30u);
        for (std::size_t i = 1; i < port->size(); ++i)
            EXPECT_NE(port->value_of_entry(i).to_string(), port->value_of_entry(i - 1).to_string())
                << "at " << port->time_of_entry(i);
    }
}

struct ResetCase {
    int edges_low;
    bool reinitialised;
};

// "_RES" is L over `edges_low` falling edges from cycle 20 on; a
// re-initialisation shows as a second fetch of the reset vector.
TEST(CpuBusParts, ResetNeedsTwoFallingEdges)
{
    static const ResetCase cases[] = {{1, false}, {2, true}, {3, true}};
    for (const ResetCase& row : cases) {
        SCOPED_TRACE("edges held low: " + std::to_string(row.edges_low));
        CpuRig rig("MOS6502", "cpu");
        const int cycles = 40;
        rig.start(cycles, "HHHLHLHL");
        drive(rig.stimulus("_RES"), "L", falling_edge(20) - 100);
        drive(rig.stimulus("_RES"), "H", falling_edge(20 + row.edges_low - 1) + 100);
        rig.run();
        const auto& cpu = dynamic_cast<const Cpu6502Part&>(*rig.cpu);
        EXPECT_EQ(cpu.reset_count(), 0);
        int vector_fetches = 0;
        for (int k = 0; k + 1 < cycles; ++k)
            vector_fetches += rig.at("A", falling_edge(k) + 200) == "HHHHHHHHHHHHHHLL";
        EXPECT_EQ(vector_fetches, row.reinitialised ? 2 : 1);
    }
}

TEST(CpuBusParts, ResetCountStopsTheCore)
{
    CpuRig rig("W65C02", "cpu");
    rig.start(12, "HHHLHLHL");
    drive(rig.stimulus("_RES"), "L", 100);
    rig.run();
    const auto& cpu = dynamic_cast<const Cpu6502Part&>(*rig.cpu);
    EXPECT_EQ(cpu.reset_count(), 12);
    // The address of the mask from initialisation is driven at every edge.
    EXPECT_EQ(rig.at("A", falling_edge(11) + 30), rig.at("A", falling_edge(0) + 30));
}

TEST(CpuBusParts, ReadyLowSetsTheReadyBitAndTheCoreWaits)
{
    CpuRig rig("MOS6502", "cpu");
    rig.start(30, "HHHLHLHL");
    drive(rig.stimulus("RDY"), "L", falling_edge(20) - 100);
    rig.bench.run(falling_edge(20));
    const auto& cpu = dynamic_cast<const Cpu6502Part&>(*rig.cpu);
    EXPECT_TRUE(cpu.pins() & Cpu6502Core::pin_rdy);
    rig.run();
    const std::string held = rig.at("A", falling_edge(21) + 200);
    for (int k = 22; k < 29; ++k)
        EXPECT_EQ(rig.at("A", falling_edge(k) + 200), held) << "cycle " << k;
}

// On a stream of CLV the flag set by "_SO" falling lasts only until the next
// CLV; "_SO" staying L sets it no more.
TEST(CpuBusParts, SetOverflowOnceForEachFall)
{
    for (const char* type : {"MOS6502", "W65C02"}) {
        SCOPED_TRACE(type);
        CpuRig rig(type, "cpu");
        rig.start(40, "HLHHHLLL");
        const int fall = falling_edge(20) + 250;
        drive(rig.stimulus("_SO"), "L", fall);
        const auto& cpu = dynamic_cast<const Cpu6502Part&>(*rig.cpu);
        // A bench run takes in the time one past its end.
        rig.bench.run(fall - 2);
        EXPECT_FALSE(cpu.core().status() & Cpu6502Core::flag_v);
        rig.bench.run(fall - 1);
        EXPECT_TRUE(cpu.core().status() & Cpu6502Core::flag_v);
        rig.run();
        EXPECT_FALSE(cpu.core().status() & Cpu6502Core::flag_v);
    }
}

TEST(CpuBusParts, InterruptLinesSetTheirBits)
{
    CpuRig rig("MOS6502", "cpu");
    rig.start(4, "HHHLHLHL");
    drive(rig.stimulus("_IRQ"), "L", 1200);
    drive(rig.stimulus("_NMI"), "L", 2200);
    const auto& cpu = dynamic_cast<const Cpu6502Part&>(*rig.cpu);
    rig.bench.run(1200);
    EXPECT_EQ(cpu.pins() & (Cpu6502Core::pin_irq | Cpu6502Core::pin_nmi), Cpu6502Core::pin_irq);
    rig.bench.run(2200);
    EXPECT_EQ(cpu.pins() & (Cpu6502Core::pin_irq | Cpu6502Core::pin_nmi),
              Cpu6502Core::pin_irq | Cpu6502Core::pin_nmi);
}

// "BE" L floats "A", "D" and "R/W" 25 ns later, through later clock edges;
// 25 ns after "BE" rises they show the staged cycle again. SYNC and "_VP"
// are never floated.
TEST(CpuBusParts, BusEnableFloatsAddressDataAndRw)
{
    CpuRig rig("W65C02", "cpu");
    const int cycles = 30;
    rig.start(cycles, "HHHLLHHL");
    const int off = falling_edge(10) + 300;
    const int on = falling_edge(20) + 300;
    drive(rig.stimulus("BE"), "L", off);
    drive(rig.stimulus("BE"), "H", on);
    rig.run();
    EXPECT_NE(rig.at("A", off + 24), "ZZZZZZZZZZZZZZZZ");
    for (int t : {off + 25, falling_edge(12) + 30, falling_edge(15) + 600, on + 24}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(rig.at("A", t), "ZZZZZZZZZZZZZZZZ");
        EXPECT_EQ(rig.at("R/W", t), "Z");
        EXPECT_TRUE(rig.at("SYNC", t) == "H" || rig.at("SYNC", t) == "L");
        EXPECT_TRUE(rig.at("_VP", t) == "H" || rig.at("_VP", t) == "L");
    }
    // While R/W floats the reading buffer drives U, so the core reads no
    // bytes and leaves the reference run; the staged cycle is the one that
    // "A" keeps until the next falling edge.
    EXPECT_TRUE(rig.port("A")->value_at(on + 25).is_defined());
    EXPECT_EQ(rig.at("A", on + 25), rig.at("A", falling_edge(21)));
    EXPECT_EQ(rig.at("R/W", on + 25), rig.at("R/W", falling_edge(21)));
    EXPECT_TRUE(rig.port("R/W")->value_at(on + 25).is_defined());
}

namespace {

struct BusEnableCase {
    const char* label;
    int fall; // "BE" falls this long after the falling edge that starts a write cycle
    int rise; // "BE" rises this long after the falling edge six cycles later
};

// What a history holds from `from` to `to` (both included) other than
// `expected`, as "time:levels" in upper case; empty when it holds nothing else.
std::string departures(const ValueHistory& history, int from, int to, const std::string& expected)
{
    std::string found;
    const auto check = [&](int time, const Value& value) {
        const std::string text = CpuRig::upper(value);
        if (text != expected)
            found += std::to_string(time) + ":" + text + " ";
    };
    check(from, history.value_at(from));
    for (std::size_t i = 0; i < history.size(); ++i) {
        const int time = history.time_of_entry(i);
        if (time > from && time <= to)
            check(time, history.value_of_entry(i));
    }
    return found;
}

}

// A second master takes the bus while "BE" is L, as a DMA controller does:
// it drives a write of its own from the moment the CPU's lines float until
// the CPU drives them again. No drive that the CPU staged before its
// evaluation saw "BE" low may land in between, whether "BE" falls on a clock
// edge or between two, and from 25 ns after "BE" rises the bus follows the
// CPU's cycles again. The master writes the byte that the CPU reads
// everywhere, so the core keeps to the reference run throughout.
TEST(CpuBusParts, BusEnableHandsTheBusToAnotherMaster)
{
    static const BusEnableCase cases[] = {
        {"falls on a rising edge, rises on a falling edge", 500, 0},
        {"falls on a falling edge, rises on a rising edge", 0, 500},
        {"falls and rises mid-phase", 490, 250},
    };
    const int cycles = 30;
    const char* opcode = "HHHLLHHL"; // INC zero page: one write every five cycles
    const std::vector<uint64_t> reference = reference_cycles(Cpu6502Core::Model::Wdc65C02, 0xE6, cycles);
    std::size_t write = 10;
    while (reference[write] & Cpu6502Core::pin_rw)
        ++write;
    const std::string master_address = "LHLHHLHLLHLHHLHL";
    for (const BusEnableCase& row : cases) {
        SCOPED_TRACE(row.label);
        CpuRig rig("W65C02", "cpu");
        Net& address_bus = rig.bench.connect({rig.port("A")});
        Port* master_a = rig.bench.stimulus("dma_a", 16);
        Port* master_d = rig.bench.stimulus("dma_d", 8);
        Port* master_rw = rig.bench.stimulus("dma_rw");
        address_bus.add_port(master_a, NetSide::Outside);
        rig.data_bus->add_port(master_d, NetSide::Outside);
        rig.rw_net->add_port(master_rw, NetSide::Outside);
        rig.start(cycles, opcode);
        const int fall = falling_edge(static_cast<int>(write)) + row.fall;
        const int rise = falling_edge(static_cast<int>(write) + 6) + row.rise;
        const int released = fall + 25;
        const int retaken = rise + 25;
        drive(rig.stimulus("BE"), "L", fall);
        drive(rig.stimulus("BE"), "H", rise);
        const std::pair<Port*, std::string> master[] = {
            {master_a, master_address}, {master_d, opcode}, {master_rw, "L"}};
        for (const auto& [port, levels] : master) {
            const std::string floating(static_cast<std::size_t>(port->width()), 'Z');
            drive(port, floating.c_str(), 0);
            drive(port, levels.c_str(), released);
            drive(port, floating.c_str(), retaken);
        }
        rig.run();

        EXPECT_EQ(departures(*rig.port("A"), released, retaken - 1, "ZZZZZZZZZZZZZZZZ"), "");
        EXPECT_EQ(departures(*rig.port("R/W"), released, retaken - 1, "Z"), "");
        EXPECT_EQ(departures(address_bus, released, retaken - 1, master_address), "");
        EXPECT_EQ(departures(*rig.rw_net, released, retaken - 1, "L"), "");
        // The rig's read buffer follows the master's R/W through 10 ns of gates.
        EXPECT_EQ(departures(*rig.data_bus, released + 10, retaken - 1, opcode), "");

        for (std::size_t k = 0; k + 1 < reference.size(); ++k) {
            const int start = falling_edge(static_cast<int>(k)) + 30;
            const int end = falling_edge(static_cast<int>(k) + 1) + 9;
            if (end >= released && start < retaken)
                continue;
            SCOPED_TRACE("cycle " + std::to_string(k));
            const uint64_t pins = reference[k];
            const bool reading = pins & Cpu6502Core::pin_rw;
            EXPECT_EQ(departures(*rig.port("A"), start, end, address_text(pins)), "");
            EXPECT_EQ(departures(*rig.port("R/W"), start, end, reading ? "H" : "L"), "");
            if (!reading) {
                EXPECT_EQ(departures(*rig.data_bus, start + 495, end, data_text(pins)), "");
            }
        }
    }
}

TEST(CpuBusParts, VectorPullShowsOnVp)
{
    CpuRig rig("W65C02", "cpu");
    const int cycles = 10;
    rig.start(cycles, "HHHLHLHL");
    rig.run();
    int pulls = 0;
    for (int k = 0; k + 1 < cycles; ++k) {
        const int t = falling_edge(k) + 30;
        const std::string address = rig.at("A", t);
        const bool vector = address == "HHHHHHHHHHHHHHLL" || address == "HHHHHHHHHHHHHHLH";
        EXPECT_EQ(rig.at("_VP", t), vector ? "L" : "H") << address;
        pulls += vector;
    }
    EXPECT_EQ(pulls, 2);
}

#include "Circuit/Circuit.h"
#include "Circuit/CircuitSpec.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Components/CPUs/Cpu6502Core.h"
#include "Kernel/EventSimulator.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The functional test images run in a circuit of CPU, EPROM, RAM, NAND
// decoding and oscillator, for a bounded prefix: every cycle's address,
// read/write level and data on the bus must be those of the bare core
// running the same image from a flat memory. A whole image is far too long
// for an event-driven run, and the core alone runs it elsewhere.
namespace {

constexpr int prefix_cycles = 20000;

struct SystemCase {
    const char* cpu_type;
    const char* rw_pin;
    const char* image;
    Cpu6502Core::Model model;
};

void PrintTo(const SystemCase& row, std::ostream* out)
{
    *out << row.cpu_type;
}

// RAM at $0000-$7FFF from the image's first half, the EPROM at $C000-$FFFF
// (8K, mirrored) from its last 8K with the reset vector pointing at the
// code at $0400. A 65C02 has its bus enabled.
std::string system_text(const SystemCase& param)
{
    const std::string rw = std::string("cpu.") + param.rw_pin;
    return std::string("Unit Oscillator clk\n") + "Unit " + param.cpu_type +
           " cpu\n"
           "Unit Split adr(in=16,low=14:0,rom=12:0,a15=15,a14=14)\n"
           "Unit 74LS00 dec\n"
           "Unit 27C64 rom(rawfile=rom.bin,cells=1ffc:00;1ffd:04)\n"
           "Unit HM62256B ram(rawfile=ram.bin)\n"
           "Unit High hi\n"
           "Unit Low lo\n"
           "Net nclk clk.out cpu.PHI0\n"
           "Net nhi hi.out cpu._RES cpu._IRQ cpu._NMI cpu.RDY cpu._SO dec.A4 dec.B4" +
           (param.model == Cpu6502Core::Model::Wdc65C02 ? " cpu.BE" : "") +
           "\n"
           "Net nlo lo.out rom._OE\n"
           "Net abus cpu.A adr.in\n"
           "Net nlow adr.low ram.A\n"
           "Net nrom adr.rom rom.A\n"
           "Net na15 adr.a15 ram._CS dec.A1\n"
           "Net na14 adr.a14 dec.B1\n"
           "Net nromcs dec.Y1 rom._CS\n"
           "Net nrw " +
           rw +
           " dec.A2 dec.B2\n"
           "Net nrd dec.Y2 dec.B3 ram._OE\n"
           "Net nphi2 cpu.PHI2 dec.A3\n"
           "Net nwe dec.Y3 ram._WE\n"
           "Net dbus cpu.D rom.D ram.Din ram.Dout\n";
}

struct BusCycle {
    int address;
    bool read;
    int data; // -1: not defined

    bool operator==(const BusCycle&) const = default;
};

std::string describe(const BusCycle& cycle)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04X %s %02X", cycle.address, cycle.read ? "read" : "write", cycle.data);
    return cycle.data < 0 ? std::string(text, 12) + "--" : text;
}

// The bare core on a flat 64K memory. The first cycle takes the reset and
// reads nothing, as in the circuit, where the bus is still undefined then.
std::vector<BusCycle> core_trace(std::vector<uint8_t> memory, Cpu6502Core::Model model, int cycles)
{
    Cpu6502Core core;
    uint64_t pins = core.init(model);
    std::vector<BusCycle> trace;
    for (int k = 0; k < cycles; ++k) {
        if (k > 0 && (pins & Cpu6502Core::pin_rw))
            pins = Cpu6502Core::with_data(pins, memory[Cpu6502Core::address(pins)]);
        pins = core.tick(pins);
        const uint16_t address = Cpu6502Core::address(pins);
        const bool read = (pins & Cpu6502Core::pin_rw) != 0;
        if (!read)
            memory[address] = Cpu6502Core::data(pins);
        trace.push_back({address, read, read ? memory[address] : Cpu6502Core::data(pins)});
    }
    return trace;
}

int defined_or_minus_one(const Value& value)
{
    return value.is_defined() ? value.to_int() : -1;
}

class CpuSystem : public ::testing::TestWithParam<SystemCase> {
protected:
    ~CpuSystem() override { EventSimulator::delete_instance(); }
};

}

TEST_P(CpuSystem, BusTraceOfAPrefixMatchesTheBareCore)
{
    const SystemCase& param = GetParam();
    const std::filesystem::path path = std::filesystem::path(TAVRION_SHARED_DIR) / "testdata" / "6502" / param.image;
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "functional test image not found: " << path.string();
    std::ifstream stream(path, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    ASSERT_EQ(image.size(), 65536u);

    TempFolder folder;
    folder.write("ram.bin", std::string(image.begin(), image.begin() + 0x8000));
    folder.write("rom.bin", std::string(image.begin() + 0xE000, image.end()));
    const CircuitSpec spec(folder.write("system.ctc", system_text(param)));
    Circuit root(spec.get_name(), nullptr);
    root.build_from_spec(&spec);

    // The clock falls at 500 + 1000 k; cycle k is on the bus from the k-th
    // falling edge to the next one, where it is read off.
    const int end_time = 1000 * (prefix_cycles + 1);
    EventSimulator::delete_instance();
    EventSimulator* simulator = EventSimulator::create(&root);
    simulator->reset(end_time);
    simulator->run_until(end_time);

    image[0xFFFC] = 0x00;
    image[0xFFFD] = 0x04;
    const std::vector<BusCycle> expected = core_trace(image, param.model, prefix_cycles);
    const Port* address = root.find_port_by_path("cpu.A");
    const Port* rw = root.find_port_by_path(std::string("cpu.") + param.rw_pin);
    const Net* data = root.find_net_by_path("dbus");
    ASSERT_TRUE(address && rw && data);
    for (int k = 0; k < prefix_cycles; ++k) {
        const int t = 500 + 1000 * (k + 1);
        const bool read = rw->value_at(t).is('H');
        const BusCycle seen{defined_or_minus_one(address->value_at(t)), read, defined_or_minus_one(data->value_at(t))};
        const BusCycle& want = expected[static_cast<std::size_t>(k)];
        ASSERT_EQ(describe(seen), describe(want)) << "cycle " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Images, CpuSystem,
    ::testing::Values(SystemCase{"MOS6502", "_R/W", "6502_functional_test.bin", Cpu6502Core::Model::Nmos6502},
                      SystemCase{"W65C02", "R/W", "65C02_extended_opcodes_test.bin",
                                 Cpu6502Core::Model::Wdc65C02}),
    [](const ::testing::TestParamInfo<SystemCase>& info) { return std::string(info.param.cpu_type); });

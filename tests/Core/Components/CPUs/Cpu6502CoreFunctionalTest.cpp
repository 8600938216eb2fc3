#include "Components/CPUs/Cpu6502Core.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Runs the public functional test images on the bare core with a flat 64 KiB
// RAM. Each image ends in a jump-to-self: at the success address when every
// check passed, at the failing check otherwise. The cycle count pins the
// timing of every opcode the images execute.

using Model = Cpu6502Core::Model;

struct FunctionalImage {
    const char* name;
    const char* file;
    Model model;
    uint16_t success;
    uint64_t cycles; // from the fetch at $0400 to the first fetch at the success address
};

static void PrintTo(const FunctionalImage& image, std::ostream* os)
{
    *os << image.name;
}

class Cpu6502CoreFunctional : public testing::TestWithParam<FunctionalImage> {};

TEST_P(Cpu6502CoreFunctional, ReachesTheSuccessLoop)
{
    const FunctionalImage& image = GetParam();
    const std::filesystem::path path =
        std::filesystem::path(TAVRION_SHARED_DIR) / "testdata" / "6502" / image.file;
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "functional test image not found: " << path.string();
    std::ifstream stream(path, std::ios::binary);
    std::vector<uint8_t> memory((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    ASSERT_EQ(memory.size(), 65536u);

    Cpu6502Core core;
    core.init(image.model);
    Cpu6502Core::Registers start;
    start.pc = 0x0400;
    start.s = 0xFF;
    uint64_t pins = core.start_at(start);

    uint64_t cycles = 0;
    int last_fetch = -1;
    // Generous cap: the longer image needs under 100 M cycles.
    while (cycles < 200'000'000) {
        const uint16_t address = Cpu6502Core::address(pins);
        if (pins & Cpu6502Core::pin_sync) {
            if (address == last_fetch)
                break;
            last_fetch = address;
            if (address == image.success)
                break;
        }
        if (pins & Cpu6502Core::pin_rw)
            pins = Cpu6502Core::with_data(pins, memory[address]);
        else
            memory[address] = Cpu6502Core::data(pins);
        pins = core.tick(pins);
        ++cycles;
    }
    EXPECT_EQ(last_fetch, image.success) << image.name << " stopped at a failing check (see its listing)";
    EXPECT_EQ(cycles, image.cycles) << image.name;
}

INSTANTIATE_TEST_SUITE_P(
    Images, Cpu6502CoreFunctional,
    testing::Values(FunctionalImage{"nmos", "6502_functional_test.bin", Model::Nmos6502, 0x3469, 96241364},
                    FunctionalImage{"wdc", "65C02_extended_opcodes_test.bin", Model::Wdc65C02, 0x24F1, 66907081},
                    // The NMOS image also passes on a 65C02, with one more cycle per decimal ADC/SBC.
                    FunctionalImage{"wdc_on_nmos_image", "6502_functional_test.bin", Model::Wdc65C02, 0x3469,
                                    96561321}),
    [](const testing::TestParamInfo<FunctionalImage>& info) { return std::string(info.param.name); });

/*
 * Checks two decoder models that pull the addressed output low: the 74LS137, with an address latch
 * and a delay of 38 ns, and the 74LS154, with sixteen single pins beside its output word and a
 * delay of 23 ns. Inputs are driven through a bench, and the word is sampled one delay later. The
 * highest output stands leftmost in the word, so output 0 is the last character.
 */
#include "ChipBench.h"
#include "Components/Chips/DM74LS137.h"
#include "Components/Chips/DM74LS154.h"
#include "Support/TextUtils.h"

#include <gtest/gtest.h>

namespace {

// The enables of a working 74LS137 and the address C B A = H L H.
const std::initializer_list<ChipBench::Drive> enabled_at_five = {
    {0, "G1", "H"}, {0, "_G2", "L"}, {0, "C", "H"}, {0, "B", "L"}, {0, "A", "H"},
};

// Initializer lists cannot be joined, so both are copied into a vector. The shared drives come
// first and the order within each list is kept.
std::vector<ChipBench::Drive> with(std::initializer_list<ChipBench::Drive> first,
                                   std::initializer_list<ChipBench::Drive> more)
{
    std::vector<ChipBench::Drive> drives(first);
    drives.insert(drives.end(), more);
    return drives;
}

}

class Decoder137 : public ::testing::Test {
protected:
    ChipBench chip;
    DM74LS137& decoder = chip.make<DM74LS137>(DM74LS137::default_options());
};

TEST_F(Decoder137, OpenLatchSelectsTheAddressedOutput)
{
    // Address 5 puts the L third from the left, after outputs 7 and 6.
    chip.run(100, with(enabled_at_five, {{0, "_GL", "L"}}));
    EXPECT_EQ(chip.sample("Y", {37, 38}), "37:uuuuuuuu 38:HHLHHHHH");
}

TEST_F(Decoder137, ClosedLatchKeepsTheAddressOfTheLastOpenTime)
{
    // The address changes at 200 and 500 fall while the latch is closed and must not show; opening
    // it at 300 lets through the changes made at 200.
    chip.run(600, with(enabled_at_five, {{0, "_GL", "L"}, {100, "_GL", "H"}, {200, "A", "L"}, {200, "C", "L"},
                                    {300, "_GL", "L"}, {400, "_GL", "H"}, {500, "B", "H"}}));
    // Latched 5 at 100, passes 0 while open from 300, latches 0 at 400.
    EXPECT_EQ(chip.sample("Y", {138, 238, 338, 538}), "138:HHLHHHHH 238:HHLHHHHH 338:HHHHHHHL 538:HHHHHHHL");
}

TEST_F(Decoder137, ALatchClosedForLongStillFindsItsAddress)
{
    // The latch closes at 100 and is read almost 20 million ns later, so its address must not
    // depend on how far back the last open time lies.
    chip.run(20000000, with(enabled_at_five, {{0, "_GL", "L"}, {100, "_GL", "H"}, {10000000, "A", "L"},
                                         {19999000, "B", "H"}}));
    EXPECT_EQ(chip.at("Y", 20000000), "HHLHHHHH");
}

TEST_F(Decoder137, ALatchNeverOpenSinceTheResetKnowsNoAddress)
{
    chip.run(100, with(enabled_at_five, {{0, "_GL", "H"}}));
    EXPECT_EQ(chip.at("Y", 38), "UUUUUUUU");
    // This run latches a 5 so that the next one would show it if anything were carried over.
    chip.run(100, with(enabled_at_five, {{0, "_GL", "L"}}));
    chip.run(100, with(enabled_at_five, {{0, "_GL", "H"}}));
    EXPECT_EQ(chip.at("Y", 38), "UUUUUUUU") << "the reset forgets the latched address";
}

TEST_F(Decoder137, EnablesAndUndefinedLevels)
{
    struct Case {
        const char* g1;
        const char* g2;
        const char* latch;
        const char* a;
        const char* y;
    };
    // An undefined enable makes only the addressed output undefined, here output 5, while an
    // enable that is surely inactive wins: G1 at L gives all H even with _G2 at u. With A
    // undefined, the address H L u is read as 4.
    const Case cases[] = {
        {"L", "L", "L", "H", "HHHHHHHH"},  {"H", "H", "L", "H", "HHHHHHHH"},
        {"H", "u", "L", "H", "HHuHHHHH"},  {"u", "u", "L", "H", "HHuHHHHH"},
        {"u", "L", "L", "H", "HHuHHHHH"},  {"L", "u", "L", "H", "HHHHHHHH"},
        // An undefined address line counts as L; an undefined latch selects nothing.
        {"H", "L", "L", "u", "HHHLHHHH"},  {"H", "L", "u", "H", "HHHHHHHH"},
    };
    for (const Case& c : cases) {
        chip.run(100, {{0, "G1", c.g1}, {0, "_G2", c.g2}, {0, "_GL", c.latch}, {0, "C", "H"}, {0, "B", "L"},
                  {0, "A", c.a}});
        EXPECT_EQ(chip.at("Y", 38), c.y) << "G1=" << c.g1 << " _G2=" << c.g2 << " _GL=" << c.latch << " A=" << c.a;
    }
}

class Decoder154 : public ::testing::Test {
protected:
    ChipBench chip;
    DM74LS154& decoder = chip.make<DM74LS154>(DM74LS154::default_options());
};

TEST_F(Decoder154, PortsAreTheInputsTheWordAndSixteenPins)
{
    std::string pins;
    // The pins follow the word Y in rising order, Y0 to Y15.
    for (int i = 0; i < 16; ++i)
        pins += format_string("Y%d> ", i);
    EXPECT_EQ(port_names(decoder), "A< B< C< D< _G1< _G2< Y> " + pins);
    EXPECT_EQ(decoder.delay(), 23);
}

TEST_F(Decoder154, EnabledChipDrivesTheAddressedOutputLow)
{
    // D is the highest address bit, so L L H H is 3, and the L stands fourth from the right. The
    // single pins must agree with the word.
    chip.run(100, {{0, "_G1", "L"}, {0, "_G2", "L"}, {0, "D", "L"}, {0, "C", "L"}, {0, "B", "H"}, {0, "A", "H"}});
    EXPECT_EQ(chip.sample("Y", {22, 23}), "22:uuuuuuuuuuuuuuuu 23:HHHHHHHHHHHHLHHH");
    EXPECT_EQ(chip.sample("Y3", {22, 23}), "22:u 23:L");
    for (const char* pin : {"Y0", "Y2", "Y4", "Y15"})
        EXPECT_EQ(chip.at(pin, 23), "H") << pin;
}

TEST_F(Decoder154, AnUndefinedInputSpoilsEveryOutputEvenWhenDisabled)
{
    // _G1 at H disables the chip, yet the undefined A still spoils the word and the pins. The
    // second run differs only in A and gives all H.
    chip.run(100, {{0, "_G1", "H"}, {0, "_G2", "L"}, {0, "D", "L"}, {0, "C", "L"}, {0, "B", "L"}, {0, "A", "u"}});
    EXPECT_EQ(chip.at("Y", 23), "UUUUUUUUUUUUUUUU");
    EXPECT_EQ(chip.at("Y9", 23), "U");
    chip.run(100, {{0, "_G1", "H"}, {0, "_G2", "L"}, {0, "D", "L"}, {0, "C", "L"}, {0, "B", "L"}, {0, "A", "L"}});
    EXPECT_EQ(chip.at("Y", 23), "HHHHHHHHHHHHHHHH");
}

TEST_F(Decoder154, TheWordReachesANetOnY)
{
    // The nets are connected before the run so that they record it. Address 15 at time 0 gives the
    // leftmost L at 23; A falling at 50 moves it to output 14 at 73, and pin Y15 returns to H.
    Net& word = chip.bench.connect({decoder.find_port("Y")});
    Net& pin = chip.bench.connect({decoder.find_port("Y15")});
    chip.run(100, {{0, "_G1", "L"}, {0, "_G2", "L"}, {0, "D", "H"}, {0, "C", "H"}, {0, "B", "H"}, {0, "A", "H"},
                   {50, "A", "L"}});
    EXPECT_EQ(entries(word), "23:LHHHHHHHHHHHHHHH 73:HLHHHHHHHHHHHHHH");
    EXPECT_EQ(entries(pin), "23:L 73:H");
}

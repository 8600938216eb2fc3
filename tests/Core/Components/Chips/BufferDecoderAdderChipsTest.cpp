/*
 * Checks four small combinational chips by driving their inputs with level strings and comparing
 * what appears on their outputs, and when. In nearly every test a fresh ChipBench makes the chip,
 * posts timed drives, runs to an end time and is then read back as "time:levels" text. Expected
 * times are the drive time plus the chip's delay, so a change to a default delay breaks these
 * strings even if the logic stays right. The last test repeats simple runs with a delay given as a
 * parameter.
 */
#include "ChipBench.h"
#include "Components/Chips/DM74LS125.h"
#include "Components/Chips/DM74LS139.h"
#include "Components/Chips/DM74LS244.h"
#include "Components/Chips/DM74LS283.h"

#include <gtest/gtest.h>

TEST(DM74LS244, EachHalfBuffersWhileItsEnableIsLow)
{
    struct Case {
        const char* g1;
        const char* a1;
        const char* y1;
    };
    const Case cases[] = {
        {"L", "HLHL", "HLHL"},
        {"H", "HLHL", "zzzz"},
        {nullptr, "HLHL", "uuuu"}, // enable never driven: it reads u
    };
    // A new bench for each row keeps levels and writes of one case out of the next.
    for (const Case& c : cases) {
        ChipBench chip;
        chip.make<DM74LS244>(DM74LS244::default_options());
        if (c.g1)
            chip.run(100, {{0, "1_G", c.g1}, {0, "1A", c.a1}, {0, "2_G", "H"}});
        else
            chip.run(100, {{0, "1A", c.a1}, {0, "2_G", "H"}});
        // The wave lists every write, so this also fails on an extra one before or after 33.
        EXPECT_EQ(chip.wave("1Y"), std::string("33:") + c.y1) << "1_G=" << (c.g1 ? c.g1 : "none");
        EXPECT_EQ(chip.at("2Y", 100), "zzzz");
    }
}

TEST(DM74LS244, EnableAtAnotherLevelPassesTheData)
{
    // A net resolves x to u, so only an unconnected enable can read x.
    DM74LS244 chip("u1", DM74LS244::default_options());
    // Driven on the ports directly, without nets, so the x reaches the enable; the chip is then
    // evaluated by hand at 33, one default delay after the drives.
    drive(chip.find_port("1_G"), "x", 0);
    drive(chip.find_port("1A"), "HLHL", 0);
    chip.evaluate(33);
    EXPECT_EQ(chip.find_port("1Y")->value_at(33), "HLHL");
}

TEST(DM74LS244, SecondHalfWorksAlone)
{
    ChipBench chip;
    chip.make<DM74LS244>(DM74LS244::default_options());
    chip.run(200, {{0, "1_G", "H"}, {0, "2_G", "L"}, {0, "2A", "LLHH"}, {100, "2A", "HHLL"}});
    EXPECT_EQ(chip.wave("2Y"), "33:LLHH 133:HHLL");
    EXPECT_EQ(chip.at("1Y", 200), "zzzz");
}

TEST(DM74LS283, AddsWithCarry)
{
    struct Case {
        const char* a;
        const char* b;
        const char* cin;
        const char* sum;
        const char* cout;
    };
    // The leftmost level is the highest bit. One undefined input bit spoils the sum and the carry
    // alike: HLLu + HLLL is 16 or 17, which carries either way, yet cout is expected to be u.
    const Case cases[] = {
        {"HLLH", "HLLL", "L", "LLLH", "H"}, // 9 + 8 = 17
        {"LLHH", "LHLL", "H", "HLLL", "L"}, // 3 + 4 + 1 = 8
        {"HHHH", "LLLL", "H", "LLLL", "H"}, // 15 + 1 = 16
        {"LLLL", "LLLL", "L", "LLLL", "L"},
        {"HLLu", "HLLL", "L", "UUUU", "u"},
        {"HLLH", "zLLL", "L", "UUUU", "u"},
        {"HLLH", "HLLL", "x", "UUUU", "u"},
    };
    for (const Case& c : cases) {
        ChipBench chip;
        chip.make<DM74LS283>(DM74LS283::default_options());
        chip.run(100, {{0, "A", c.a}, {0, "B", c.b}, {0, "cin", c.cin}});
        const std::string name = std::string(c.a) + "+" + c.b + "+" + c.cin;
        EXPECT_EQ(chip.wave("C"), std::string("24:") + c.sum) << name;
        EXPECT_EQ(chip.wave("cout"), std::string("24:") + c.cout) << name;
    }
}

TEST(DM74LS125, EachBufferHasItsOwnEnable)
{
    ChipBench chip;
    const DM74LS125& made = chip.make<DM74LS125>(DM74LS125::default_options());
    EXPECT_EQ(port_names(made), "A1< C1< Y1> A2< C2< Y2> A3< C3< Y3> A4< C4< Y4> ");
    // At 200 data and enable change together, so Y2 must go from z straight to the new L at 225.
    chip.run(300, {{0, "A2", "H"}, {0, "C2", "L"}, {0, "A3", "L"}, {0, "C3", "u"}, {100, "C2", "H"},
                   {200, "A2", "L"}, {200, "C2", "L"}});
    EXPECT_EQ(chip.sample("Y2", {24, 25, 124, 125, 224, 225}), "24:u 25:H 124:H 125:z 224:z 225:L");
    EXPECT_EQ(chip.at("Y3", 300), "u");
}

TEST(DM74LS139, EachDecoderSelectsOneLowOutput)
{
    ChipBench chip;
    const DM74LS139& made = chip.make<DM74LS139>(DM74LS139::default_options());
    EXPECT_EQ(port_names(made), "E1< A1< O1> E2< A2< O2> ");
    // Address HL is 2, and the outputs run from 3 down to 0, so the low one is second from the
    // left.
    chip.run(300, {{0, "E1", "L"}, {0, "A1", "HL"}, {0, "E2", "H"}, {100, "E1", "H"}, {200, "E1", "u"}});
    EXPECT_EQ(chip.sample("O1", {37, 38, 137, 138, 237, 238}),
              "37:uuuu 38:HLHH 137:HLHH 138:HHHH 237:HHHH 238:UUUU");
    EXPECT_EQ(chip.at("O2", 300), "HHHH");
}

TEST(BufferDecoderAdderChips, DelayParameterMovesEveryOutputInnerPartsIncluded)
{
    // 50 differs from the default delays seen above (33, 24, 25 and 38), so a part that ignored
    // the parameter would show.
    const ParaMap slow("(delay=50)");
    {
        ChipBench chip;
        chip.make<DM74LS244>(slow);
        chip.run(100, {{0, "1_G", "L"}, {0, "1A", "HLHL"}});
        EXPECT_EQ(chip.wave("1Y"), "50:HLHL");
    }
    {
        ChipBench chip;
        chip.make<DM74LS283>(slow);
        chip.run(100, {{0, "A", "HLLH"}, {0, "B", "HLLL"}, {0, "cin", "L"}});
        EXPECT_EQ(chip.wave("C"), "50:LLLH");
        EXPECT_EQ(chip.wave("cout"), "50:H");
    }
    {
        ChipBench chip;
        const DM74LS125& made = chip.make<DM74LS125>(slow);
        // The run below drives only the fourth buffer, so the other three are covered by this loop
        // alone.
        for (const auto& buffer : made.gates())
            EXPECT_EQ(buffer->delay(), 50);
        chip.run(100, {{0, "A4", "H"}, {0, "C4", "L"}});
        EXPECT_EQ(chip.wave("Y4"), "50:H");
    }
    {
        ChipBench chip;
        const DM74LS139& made = chip.make<DM74LS139>(slow);
        for (const auto& decoder : made.gates())
            EXPECT_EQ(decoder->delay(), 50);
        chip.run(100, {{0, "E2", "L"}, {0, "A2", "HH"}});
        EXPECT_EQ(chip.wave("O2"), "50:LHHH");
    }
}

/*
 * Checks four flip-flop and register models for edges, set and clear, and undefined levels. Each
 * test drives inputs at chosen times and looks one delay later: 35 ns for the 74x74 and 74x174, 20
 * ns for the 74LS78A and 27 ns for the 74x273. Samples show the level at a time, while waves list
 * the recorded writes, so a missing time proves that an event wrote nothing. The models differ in
 * how they treat an undefined clock, and the expected values keep those differences apart.
 */
#include "ChipBench.h"
#include "Components/Chips/DM74LS78A.h"
#include "Components/Chips/SN74x174.h"
#include "Components/Chips/SN74x273.h"
#include "Components/Chips/SN74x74.h"

#include <gtest/gtest.h>

TEST(SN74x74, SetAndClearActWithoutTheClock)
{
    struct Case {
        const char* clear;
        const char* set;
        const char* q;
        const char* q_inverted;
    };
    // With set and clear both active, both outputs go H, so _Q1 is not always the inverse of Q1.
    // An undefined set or clear gives u on both, even if the other one is active.
    const Case cases[] = {
        {"L", "H", "L", "H"}, {"L", "L", "H", "H"}, {"L", "u", "u", "u"}, {"H", "L", "H", "L"},
        {"H", "u", "u", "u"}, {"u", "H", "u", "u"}, {"u", "L", "u", "u"},
        // Set and clear inactive with the clock never driven: undefined.
        {"H", "H", "u", "u"},
    };
    for (const Case& c : cases) {
        // A new bench for each case keeps levels and history of the previous case out of the
        // result.
        ChipBench chip;
        chip.make<SN74x74>(SN74x74::default_options());
        chip.run(100, {{0, "_CD1", c.clear}, {0, "_SD1", c.set}, {0, "D1", "H"}});
        const std::string name = std::string("_CD1=") + c.clear + " _SD1=" + c.set;
        EXPECT_EQ(chip.sample("Q1", {34, 35}), std::string("34:u 35:") + c.q) << name;
        EXPECT_EQ(chip.at("_Q1", 35), c.q_inverted) << name;
    }
}

TEST(SN74x74, StoresDOnRisingClockEdgesOnly)
{
    ChipBench chip;
    chip.make<SN74x74>(SN74x74::default_options());
    // Falling at 200 and changing D1 at 250 would have shown at 235 and 285; neither time is in
    // the waves.
    chip.run(500, {{0, "_CD1", "H"}, {0, "_SD1", "H"}, {0, "CP1", "L"}, {0, "D1", "H"}, {100, "CP1", "H"},
                   {200, "CP1", "L"}, {250, "D1", "L"}, {300, "CP1", "H"}, {400, "CP1", "u"}});
    // The first evaluation after the reset finds no clock level before it
    // and writes u; a falling edge and a data change write nothing; an
    // undefined clock writes u.
    EXPECT_EQ(chip.wave("Q1"), "35:u 135:H 335:L 435:u");
    EXPECT_EQ(chip.wave("_Q1"), "35:u 135:L 335:H 435:u");
    EXPECT_EQ(chip.at("Q2", 500), "u") << "the second flip-flop has nothing driven";
}

TEST(SN74x74, ReleasedSetAndClearKeepBothHighUntilTheNextEdge)
{
    ChipBench chip;
    chip.make<SN74x74>(SN74x74::default_options());
    // Both releases at 100 happen with the clock at L, so nothing is written at 135. The edge at
    // 200 then stores the L of D2.
    chip.run(400, {{0, "_CD2", "L"}, {0, "_SD2", "L"}, {0, "CP2", "L"}, {0, "D2", "L"}, {100, "_CD2", "H"},
                   {100, "_SD2", "H"}, {200, "CP2", "H"}});
    EXPECT_EQ(chip.wave("Q2"), "35:H 235:L");
    // The entry at 235 repeats H, since an edge writes both outputs even when one keeps its level.
    EXPECT_EQ(chip.wave("_Q2"), "35:H 235:H");
}

class JKFlipFlop : public ::testing::Test {
protected:
    // Preset to Q = H, then J and K set at 100 and the clock falling at 200.
    void clock_in(const char* j, const char* k)
    {
        // The preset gives a known Q, without which a toggle could not be checked. It must be
        // released before the edge, because an active preset overrides the clock.
        chip.run(300, {{0, "_CLR", "H"}, {0, "_CLK", "H"}, {0, "_1PRE", "L"}, {50, "_1PRE", "H"}, {100, "1J", j},
                       {100, "1K", k}, {200, "_CLK", "L"}});
    }

    ChipBench chip;
    DM74LS78A& flip_flops = chip.make<DM74LS78A>(DM74LS78A::default_options());
};

TEST_F(JKFlipFlop, FallingClockAppliesJAndK)
{
    struct Case {
        const char* j;
        const char* k;
        const char* q;
        const char* q_inverted;
    };
    // Starting from H, L L keeps the level, L H resets, H L sets and H H toggles to L.
    const Case cases[] = {
        {"L", "L", "H", "L"}, {"L", "H", "L", "H"}, {"H", "L", "H", "L"}, {"H", "H", "L", "H"},
        {"L", "u", "u", "u"}, {"u", "L", "u", "u"},
    };
    for (const Case& c : cases) {
        clock_in(c.j, c.k);
        const std::string name = std::string("J=") + c.j + " K=" + c.k;
        // The preset at 0 is still seen at 70, after its release, and 219 and 220 enclose the
        // effect of the edge at 200.
        EXPECT_EQ(chip.sample("1Q", {70, 219, 220}), std::string("70:H 219:H 220:") + c.q) << name;
        EXPECT_EQ(chip.at("_1Q", 220), c.q_inverted) << name;
    }
}

TEST_F(JKFlipFlop, ClearAndPresetOverrideTheClock)
{
    struct Case {
        const char* clear;
        const char* preset;
        const char* q;
        const char* q_inverted;
    };
    // Clear and preset both active give u here, unlike the 74x74, where both outputs go H. The
    // clock stays at H, so the levels alone decide.
    const Case cases[] = {
        {"L", "H", "L", "H"}, {"L", "L", "u", "u"}, {"L", "u", "u", "u"},
        {"H", "L", "H", "L"}, {"H", "u", "u", "u"}, {"u", "H", "u", "u"},
    };
    for (const Case& c : cases) {
        chip.run(100, {{0, "_CLR", c.clear}, {0, "_2PRE", c.preset}, {0, "_CLK", "H"}});
        const std::string name = std::string("_CLR=") + c.clear + " _2PRE=" + c.preset;
        EXPECT_EQ(chip.at("2Q", 20), c.q) << name;
        EXPECT_EQ(chip.at("_2Q", 20), c.q_inverted) << name;
    }
}

TEST_F(JKFlipFlop, ToggleKeepsAnUndefinedStateUndefined)
{
    // There is no preset, so Q is unknown when J and K ask for a toggle; the write at 120 takes
    // place but can only give u.
    chip.run(200, {{0, "_CLR", "H"}, {0, "_1PRE", "H"}, {0, "_CLK", "H"}, {0, "1J", "H"}, {0, "1K", "H"},
                   {100, "_CLK", "L"}});
    EXPECT_EQ(chip.wave("1Q"), "20:u 120:u");
}

TEST_F(JKFlipFlop, UndefinedClockMakesNoEdge)
{
    // J at L and K at H would reset Q on a falling edge, so a Q that stays H shows that neither H
    // to u nor u to L counts as one.
    chip.run(400, {{0, "_CLR", "H"}, {0, "_CLK", "H"}, {0, "_1PRE", "L"}, {0, "1J", "L"}, {0, "1K", "H"},
                   {50, "_1PRE", "H"}, {100, "_CLK", "u"}, {200, "_CLK", "L"}});
    EXPECT_EQ(chip.sample("1Q", {20, 120, 220, 400}), "20:H 120:H 220:H 400:H");
}

TEST_F(JKFlipFlop, OneEdgeSeenByTwoEvaluationsAtOneTimeTogglesOnce)
{
    // The clock and J change together: two evaluations at 120, and only the
    // first sees the edge.
    chip.run(300, {{0, "_CLR", "H"}, {0, "_CLK", "H"}, {0, "_1PRE", "L"}, {0, "1K", "H"}, {0, "1J", "L"},
                   {50, "_1PRE", "H"}, {100, "_CLK", "L"}, {100, "1J", "H"}});
    // With K at H, the edge gives L whether J is read as L or H; a second toggle at the same time
    // would bring Q back to H.
    EXPECT_EQ(chip.sample("1Q", {70, 120}), "70:H 120:L");
}

TEST(SN74x174, CommonClearAndRisingClock)
{
    ChipBench chip;
    chip.make<SN74x174>(SN74x174::default_options());
    // The clear is released together with the falling clock at 300, so no write appears at 335.
    chip.run(500, {{0, "_CLR", "H"}, {0, "CLK", "L"}, {0, "1D", "H"}, {0, "2D", "L"}, {0, "6D", "H"},
                   {100, "CLK", "H"}, {200, "_CLR", "L"}, {300, "_CLR", "H"}, {300, "CLK", "L"},
                   {400, "CLK", "u"}});
    // u after the reset (no clock level before it), the data at the edge, L
    // on clear, nothing on the falling edge, u on an undefined clock.
    EXPECT_EQ(chip.wave("1Q"), "35:u 135:H 235:L 435:u");
    EXPECT_EQ(chip.wave("2Q"), "35:u 135:L 235:L 435:u");
    EXPECT_EQ(chip.wave("6Q"), "35:u 135:H 235:L 435:u");
    EXPECT_EQ(chip.sample("3Q", {135, 435}), "135:u 435:u") << "3D never driven";
}

TEST(SN74x273, IgnoresAnUndefinedClock)
{
    ChipBench chip;
    chip.make<SN74x273>(SN74x273::default_options());
    // An undefined clock leaves the register alone here, where the 74x174 writes u. The first real
    // rising edge is the one at 400, which shows at 427.
    chip.run(500, {{0, "_CLR", "H"}, {0, "clk", "L"}, {0, "D", "HLHLHLHL"}, {100, "clk", "u"}, {200, "clk", "H"},
                   {300, "clk", "L"}, {400, "clk", "H"}});
    // Neither u nor the step from u to H is an edge.
    EXPECT_EQ(chip.sample("Q", {27, 127, 227, 327, 427}),
              "27:UUUUUUUU 127:UUUUUUUU 227:UUUUUUUU 327:UUUUUUUU 427:HLHLHLHL");
}

TEST(SN74x273, LoadsWhileTheClearIsUndefinedAndClears)
{
    ChipBench chip;
    const SN74x273& made = chip.make<SN74x273>(SN74x273::default_options());
    // The edge at 300 stores the new D while the clear is undefined; the output hides it as U at
    // 327 and shows it at 427, once the clear is H again. After the clear at 500, releasing it
    // brings nothing back.
    chip.run(1000, {{0, "_CLR", "H"}, {0, "clk", "L"}, {0, "D", "HLHLHLHL"}, {100, "clk", "H"}, {200, "_CLR", "u"},
                    {200, "clk", "L"}, {250, "D", "LLLLHHHH"}, {300, "clk", "H"}, {400, "_CLR", "H"},
                    {500, "_CLR", "L"}, {600, "_CLR", "H"}});
    EXPECT_EQ(chip.sample("Q", {127, 327, 427, 527, 627}),
              "127:HLHLHLHL 327:UUUUUUUU 427:LLLLHHHH 527:LLLLLLLL 627:LLLLLLLL");
    // The stored state is read as well as the output, since the two can differ while the clear is
    // undefined.
    EXPECT_EQ(made.state(), "LLLLLLLL");
}

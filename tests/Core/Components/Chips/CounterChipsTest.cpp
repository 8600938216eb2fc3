/*
 * Drives two counter models through a test bench and checks their outputs, stored state and log
 * messages. Each test gives run a list of drives, each with a time, a port and a level, and then
 * samples the outputs one delay later: 52 ns for the 74LS191 and 16 ns for the 74AS867. Words are
 * written with the highest bit first, so LHLH is 5. The cases cover wrapping, loading, disabled
 * counting, undefined inputs and several evaluations falling on one time.
 */
#include "ChipBench.h"
#include "Components/Chips/DM74LS191.h"
#include "Components/Chips/SN74AS867.h"
#include "TLog.h"
#include "Support/CapturedOutput.h"

#include <gtest/gtest.h>

// The bench must be declared before the counter, because members are initialised in order and the
// counter's initialiser calls the bench.
class Counter191 : public ::testing::Test {
protected:
    ChipBench chip;
    DM74LS191& counter = chip.make<DM74LS191>(DM74LS191::default_options());
};

TEST_F(Counter191, WrapsFromFifteenToZeroCountingUp)
{
    // Loaded with 15 while counting up, the clock steady L: MAXMIN and the
    // ripple clock mark the end of the count until the edge at 200 wraps.
    chip.run(300, {{0, "_LOAD", "L"}, {0, "DCBA", "HHHH"}, {0, "D_U", "L"}, {0, "_CTEN", "L"}, {0, "CLK", "L"},
                   {100, "_LOAD", "H"}, {200, "CLK", "H"}});
    // The samples at 51 and 52 enclose the delay of the first load, and those at 251 and 252
    // enclose the edge at 200.
    EXPECT_EQ(chip.sample("QDCBA", {51, 52, 152, 251, 252}), "51:uuuu 52:HHHH 152:HHHH 251:HHHH 252:LLLL");
    EXPECT_EQ(chip.sample("MAXMIN", {52, 152, 252}), "52:H 152:H 252:L");
    EXPECT_EQ(chip.sample("_RCO", {52, 152, 252}), "52:L 152:L 252:H");
}

TEST_F(Counter191, WrapsFromZeroToFifteenCountingDown)
{
    // With D_U at H the counter goes down, so 0 is now the end of the count: MAXMIN is H there and
    // drops when the edge at 200 wraps to 15.
    chip.run(300, {{0, "_LOAD", "L"}, {0, "DCBA", "LLLL"}, {0, "D_U", "H"}, {0, "_CTEN", "L"}, {0, "CLK", "L"},
                   {100, "_LOAD", "H"}, {200, "CLK", "H"}});
    EXPECT_EQ(chip.sample("QDCBA", {152, 252}), "152:LLLL 252:HHHH");
    EXPECT_EQ(chip.sample("MAXMIN", {152, 252}), "152:H 252:L");
}

TEST_F(Counter191, CountsOnlyOnEnabledRisingEdges)
{
    // The count is disabled and enabled again while the clock is L or falling, so the rising edge
    // at 400 is the one that must be ignored.
    chip.run(700, {{0, "_LOAD", "L"}, {0, "DCBA", "LHLH"}, {0, "D_U", "L"}, {0, "_CTEN", "L"}, {0, "CLK", "L"},
                   {50, "_LOAD", "H"}, {100, "CLK", "H"}, {200, "CLK", "L"}, {300, "_CTEN", "H"},
                   {400, "CLK", "H"}, {500, "CLK", "L"}, {500, "_CTEN", "L"}, {600, "CLK", "u"}});
    // 5, 6 on the edge at 100, nothing on the falling edge or while the
    // count is disabled, nothing on an undefined clock.
    EXPECT_EQ(chip.sample("QDCBA", {102, 152, 252, 452, 652}), "102:LHLH 152:LHHL 252:LHHL 452:LHHL 652:LHHL");
    EXPECT_EQ(chip.at("_RCO", 652), "u") << "an undefined clock makes the ripple clock undefined";
}

TEST_F(Counter191, LoadFollowsTheDataWhateverTheClock)
{
    // _LOAD stays L throughout, so the data passes straight through: 2 survives the clock edge at
    // 100, and the change to 8 at 200 appears at 252 without an edge.
    chip.run(400, {{0, "_LOAD", "L"}, {0, "DCBA", "LLHL"}, {0, "D_U", "L"}, {0, "_CTEN", "L"}, {0, "CLK", "L"},
                   {100, "CLK", "H"}, {200, "DCBA", "HLLL"}, {300, "CLK", "L"}});
    EXPECT_EQ(chip.sample("QDCBA", {52, 152, 252, 352}), "52:LLHL 152:LLHL 252:HLLL 352:HLLL");
}

TEST_F(Counter191, AnUndefinedDirectionOrStateSpoilsTheCount)
{
    // An undefined direction leaves the loaded 2 readable, since nothing has counted yet, but
    // MAXMIN cannot be told; the edge at 200 then spoils the whole word.
    chip.run(300, {{0, "_LOAD", "L"}, {0, "DCBA", "LLHL"}, {0, "_CTEN", "L"}, {0, "CLK", "L"}, {0, "D_U", "u"},
                   {100, "_LOAD", "H"}, {200, "CLK", "H"}});
    EXPECT_EQ(chip.sample("QDCBA", {152, 252}), "152:LLHL 252:UUUU");
    EXPECT_EQ(chip.at("MAXMIN", 152), "u");
    EXPECT_TRUE(chip.log.lines.empty());

    // Counting from a state never loaded reports a warning 1 ns before the
    // evaluation and leaves the state undefined.
    chip.run(300, {{0, "_LOAD", "H"}, {0, "D_U", "H"}, {0, "_CTEN", "L"}, {0, "CLK", "L"}, {100, "CLK", "H"}});
    EXPECT_EQ(chip.at("QDCBA", 152), "uuuu");
    ASSERT_EQ(chip.log.lines.size(), 1u);
    EXPECT_EQ(chip.log.levels[0], LogLevel::Warning);
    // The edge at 100 is evaluated at 100 + 52 = 152, and the warning carries the time just
    // before, 151.
    EXPECT_EQ(chip.log.lines[0], "[u1(74LS191) in Root | T=151 ns | WARNING] the internal counter state is UNDEFINED "
                                 "when a counter decrement is attempted.");
}

TEST_F(Counter191, TwoEvaluationsAtOneTimeCountOnce)
{
    // The clock and the data change together: two evaluations at 252, both
    // counting from the state at 251.
    chip.run(300, {{0, "_LOAD", "L"}, {0, "DCBA", "LHLH"}, {0, "D_U", "L"}, {0, "_CTEN", "L"}, {0, "CLK", "L"},
                   {100, "_LOAD", "H"}, {200, "CLK", "H"}, {200, "DCBA", "HHHH"}});
    // The result is 6, not 7, and the new data does not get in because _LOAD is H.
    EXPECT_EQ(chip.at("QDCBA", 252), "LHHL");
    // The entry at 152 repeats the value 5: releasing _LOAD caused an evaluation, and the state is
    // recorded even if it did not change.
    EXPECT_EQ(entries(counter.state()), "52:LHLH 152:LHLH 252:LHHL") << "one entry per evaluation time";
}

// The select inputs used below mean: S1 S0 = L L clears, H L loads, L H counts down and H H counts
// up.
class Counter867 : public ::testing::Test {
protected:
    ChipBench chip;
    SN74AS867& counter = chip.make<SN74AS867>(SN74AS867::default_options());
};

TEST_F(Counter867, ClearNeedsNoClock)
{
    // CLK is not driven at all, so the zeros at 16 can only come from the select inputs. The
    // ripple carry stays H although the count is 0.
    chip.run(100, {{0, "S1", "L"}, {0, "S0", "L"}, {0, "_ENT", "H"}});
    EXPECT_EQ(chip.sample("QHA", {15, 16}), "15:uuuuuuuu 16:LLLLLLLL");
    EXPECT_EQ(chip.at("_RCO", 16), "H");
    EXPECT_EQ(counter.state().value_at(16), "LLLLLLLL");
}

TEST_F(Counter867, RippleCarryMarksTheEndOfTheCountWhateverTheEnables)
{
    // The switch to counting up at 200 pulls _RCO to L at 216 without a clock edge. The edge at
    // 500 meets _ENT at H and changes nothing; the one at 800 counts.
    chip.run(900, {{0, "S1", "H"}, {0, "S0", "L"}, {0, "HA", "HHHHHHHH"}, {0, "_ENT", "L"}, {0, "_ENP", "L"},
                   {0, "CLK", "L"}, {100, "CLK", "H"}, {200, "S0", "H"}, {300, "_ENT", "H"}, {400, "CLK", "L"},
                   {500, "CLK", "H"}, {600, "_ENT", "L"}, {700, "CLK", "L"}, {800, "CLK", "H"}});
    // Loaded at 100 (H in load mode), L in count-up mode at 255, kept while
    // counting is inhibited; the next enabled edge wraps to 0.
    EXPECT_EQ(chip.sample("_RCO", {116, 216, 316, 516, 816}), "116:H 216:L 316:L 516:L 816:H");
    EXPECT_EQ(chip.sample("QHA", {116, 516, 816}), "116:HHHHHHHH 516:HHHHHHHH 816:LLLLLLLL");
}

TEST_F(Counter867, CountsDownAndLoadsIgnoringTheEnables)
{
    // The value 1 is loaded while _ENT is H. From 150 the chip counts down, so the edge at 300
    // gives 0 with _RCO at L, and the edge at 450 wraps to 255 with _RCO back at H.
    chip.run(500, {{0, "S1", "H"}, {0, "S0", "L"}, {0, "HA", "LLLLLLLH"}, {0, "_ENT", "H"}, {0, "_ENP", "L"},
                   {0, "CLK", "L"}, {100, "CLK", "H"}, {150, "S1", "L"}, {150, "S0", "H"}, {150, "_ENT", "L"},
                   {200, "CLK", "L"}, {300, "CLK", "H"}, {400, "CLK", "L"}, {450, "CLK", "H"}});
    EXPECT_EQ(chip.sample("QHA", {116, 316, 466}), "116:LLLLLLLH 316:LLLLLLLL 466:HHHHHHHH");
    EXPECT_EQ(chip.sample("_RCO", {316, 466}), "316:L 466:H");
}

TEST_F(Counter867, CountingBeforeAClearOrLoadReportsTheUnknownValue)
{
    chip.run(200, {{0, "S1", "H"}, {0, "S0", "H"}, {0, "_ENT", "L"}, {0, "_ENP", "L"}, {0, "CLK", "L"},
                   {100, "CLK", "H"}});
    EXPECT_EQ(chip.at("QHA", 200), "UUUUUUUU");
    // Only the edge at 100 tries to count, so one line is expected; the start-up evaluations at 16
    // must not report.
    ASSERT_EQ(chip.log.lines.size(), 1u);
    EXPECT_EQ(chip.log.levels[0], LogLevel::Error);
    EXPECT_EQ(chip.log.lines[0], "[u1(74AS867) in Root | T=116 ns | ERROR] Evaluation error: trying to increment "
                                 "internal unknown value 'UUUUUUUU'.\n");
}

TEST_F(Counter867, UndefinedSelectTracesAndSpoilsTheState)
{
    // Tracing is a global switch, so it is turned off again before the checks; left on, it would
    // affect the tests that run afterwards. The text is read first, while the capture is still in
    // place.
    TLog::enable();
    CapturedTraces traces;
    chip.run(100, {{0, "S1", "u"}, {0, "S0", "H"}, {0, "_ENT", "L"}, {0, "_ENP", "L"}, {0, "CLK", "L"}});
    const std::string trace = traces.text();
    TLog::disable();
    // One line per evaluation at 16; the first finds no clock level before it.
    EXPECT_EQ(trace.substr(0, trace.find('\n') + 1),
              "867: some input is undefined at t=16/it=0: clk0=u, clk1=L, s0=H, s1=u, _ent=L, _enp=L\n");
    EXPECT_EQ(chip.at("QHA", 16), "UUUUUUUU");
    EXPECT_EQ(chip.at("_RCO", 16), "u");
    EXPECT_EQ(counter.state().value_at(16), "UUUUUUUU");
}

TEST_F(Counter867, TwoEvaluationsAtOneTimeSeeOneEdge)
{
    // The edge and the new HA at 200 both lead to evaluations at 216. The 5 loaded at 50 must
    // become 6: a second count would give 7, and a load would give 255.
    chip.run(300, {{0, "S1", "H"}, {0, "S0", "L"}, {0, "HA", "LLLLLHLH"}, {0, "_ENT", "L"}, {0, "_ENP", "L"},
                   {0, "CLK", "L"}, {50, "CLK", "H"}, {100, "CLK", "L"}, {100, "S0", "H"}, {200, "CLK", "H"},
                   {200, "HA", "HHHHHHHH"}});
    EXPECT_EQ(chip.sample("QHA", {66, 216}), "66:LLLLLHLH 216:LLLLLHHL");
}

/*
 * Checks what a scoped timer writes and how it moves the static depth and lap tables that timers
 * share. Timers live in inner blocks because their end lines and the statistics are written on
 * destruction, so the captured text is read after the block closes. The depth rests at -1 and the
 * first live timer raises it to 0; a test that left it elsewhere would disturb the next one.
 */
#include "Support/ScopedTimer.h"
#include "TLog.h"

#include "Support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

class ScopedTimerTest : public testing::Test {
protected:
    void SetUp() override
    {
        TLog::enable();
        TLog::set_indent("   ");
    }
    std::string output() const { return _traces.text(); }

private:
    CapturedTraces _traces;
};

TEST_F(ScopedTimerTest, NamedTimerTracesStartAndEndWithLapAndTotal)
{
    {
        ScopedTimer timer("save");
        std::this_thread::sleep_for(std::chrono::microseconds(2500));
    }
    const std::string text = output();
    EXPECT_EQ(text.rfind("save: start\n", 0), 0u) << text;
    const auto end = text.find("save:end: ");
    ASSERT_NE(end, std::string::npos) << text;
    // Both times in the one-decimal form, the total in parentheses.
    EXPECT_NE(text.find(" ms (", end), std::string::npos) << text;
    // The last five characters are compared, so nothing may follow the total on the end line.
    EXPECT_EQ(text.substr(text.size() - 5), " ms)\n") << text;
    EXPECT_EQ(ScopedTimer::s_depth, -1);
}

TEST_F(ScopedTimerTest, SilentTimerOnlyMovesTheDepth)
{
    {
        ScopedTimer timer("");
        EXPECT_EQ(ScopedTimer::s_depth, 0);
    }
    EXPECT_EQ(output(), "");
    EXPECT_EQ(ScopedTimer::s_depth, -1);
}

TEST_F(ScopedTimerTest, AccumulatedLapsAreReportedWhenTheOutermostTimerEnds)
{
    {
        ScopedTimer outer("");
        {
            ScopedTimer inner("");
            inner.lap("step", true);
        }
        // The outer timer is still alive here, so the count can be read before the report is
        // written.
        EXPECT_EQ(ScopedTimer::s_calls["step"], 1);
    }
    const std::string text = output();
    const auto heading = text.find("====== Accumulated statistics ====\n");
    ASSERT_NE(heading, std::string::npos) << text;
    const auto line = text.find("step: tot= ", heading);
    ASSERT_NE(line, std::string::npos) << text;
    // One lap: the average equals the total.
    const std::string rest = text.substr(line + 11);
    // "step: tot= " is 11 characters long, so rest starts at the total and the text up to its
    // first comma is the figure that avg must repeat.
    const std::string total = rest.substr(0, rest.find(','));
    EXPECT_NE(rest.find(", calls=1, avg=" + total + "\n"), std::string::npos) << text;
    // A later outermost timer starts with fresh statistics.
    { ScopedTimer again(""); }
    EXPECT_TRUE(ScopedTimer::s_totals.empty());
}

TEST_F(ScopedTimerTest, NestedTimersIndentTheirLines)
{
    {
        ScopedTimer outer("a");
        // Locals are destroyed in reverse order, so b ends before a and its end line follows
        // directly on its start line.
        ScopedTimer inner("b");
    }
    const std::string text = output();
    EXPECT_NE(text.find("a: start\n|  b: start\n|  b:end: "), std::string::npos) << text;
}

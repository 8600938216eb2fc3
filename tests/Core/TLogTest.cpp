/*
 * Checks how trace scopes indent, what disabling does, how long lines are cut, and how threads
 * share the output. Each live TLog object deepens the depth of its own thread by one, starting
 * from -1, and a line gets one indent unit per level above 0. Lines reach the fixture's captured
 * text, which the tests compare exactly, so any change in spacing shows up.
 */
#include "TLog.h"

#include "Support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <thread>

// Tracing state is process-wide; every test starts from the defaults and
// leaves them behind.
class TLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        TLog::enable();
        TLog::set_indent("   ");
        // An assertion, because a scope left open by an earlier test would shift every indent
        // checked here.
        ASSERT_EQ(TLog::depth(), -1);
    }
    void TearDown() override
    {
        TLog::enable();
        TLog::set_indent("   ");
    }
    std::string output() const { return _traces.text(); }

private:
    CapturedTraces _traces;
};

TEST_F(TLogTest, NestedScopesIndentOneUnitPerLevel)
{
    {
        TLog outer("A");
        {
            TLog inner("B");
            inner.log_message("in %s", "B");
        }
        outer.log_message("back in %s", "A");
    }
    EXPECT_EQ(output(), "A\n"
                        "   B\n"
                        "   in B\n"
                        "back in A\n");
}

TEST_F(TLogTest, ScopeWithoutHeadingOnlyIndentsWhatFollows)
{
    TLog outer("top");
    {
        TLog group;
        group.log_message("x=%d", 1);
    }
    EXPECT_EQ(output(), "top\n"
                        "   x=1\n");
}

TEST_F(TLogTest, DisabledTracingStillMovesTheDepth)
{
    // The three scopes still raise the depth to 2 while nothing is written. The one line traced
    // after enabling is therefore indented by two units of three blanks, six in all.
    TLog::disable();
    TLog outer("hidden");
    TLog middle;
    TLog inner("hidden too");
    inner.log_message("hidden as well");
    TLog::enable();
    inner.log_message("seen");
    EXPECT_EQ(TLog::depth(), 2);
    EXPECT_EQ(output(), "      seen\n");
}

TEST_F(TLogTest, IndentUnitCanBeReplaced)
{
    TLog::set_indent("\xc2\xa6  ");
    TLog outer("A");
    TLog inner("B");
    inner.log_message("C");
    EXPECT_EQ(output(), "A\n"
                        "\xc2\xa6  B\n"
                        "\xc2\xa6  C\n");
}

TEST_F(TLogTest, LinesAreCutAt2047Characters)
{
    std::string long_text(3000, 'a');
    {
        TLog outer;
        outer.log_message("%s", long_text.c_str());
    }
    // The line feed comes on top of the 2047 characters and survives the cut.
    EXPECT_EQ(output(), long_text.substr(0, 2047) + "\n");
}

TEST_F(TLogTest, EachThreadHasItsOwnDepth)
{
    TLog outer("main");
    TLog inner;
    int worker_depth = 0;
    std::thread worker([&] {
        TLog scope;
        worker_depth = TLog::depth();
    });
    // Joining first makes the worker's write to worker_depth visible here, without a data race.
    worker.join();
    EXPECT_EQ(worker_depth, 0);
    EXPECT_EQ(TLog::depth(), 1);
}

TEST_F(TLogTest, LinesOfTwoThreadsStayWholeAndNullRestoresStandardOutput)
{
    const std::string worker_line(300, 'w');
    const std::string main_line(300, 'm');
    std::thread worker([&] {
        // The temporary scope lasts until the end of the statement, so each line is written at
        // depth 0 without indent and can be compared whole.
        for (int i = 0; i < 200; ++i)
            TLog().log_message("%s", worker_line.c_str());
    });
    for (int i = 0; i < 200; ++i)
        TLog().log_message("%s", main_line.c_str());
    worker.join();

    const std::string text = output();
    int lines = 0;
    // Each pass takes one line and moves start past its line feed. A line mixed from both threads
    // would match neither text, and a lost one would make the count fall short of 400.
    for (std::size_t start = 0; start < text.size(); ++lines) {
        const std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        EXPECT_TRUE(line == worker_line || line == main_line) << line.substr(0, 20);
        start = end + 1;
    }
    EXPECT_EQ(lines, 400);

    // The stream is kept so that it can be put back after the switch to standard output.
    std::FILE* replaced = TLog::output();
    TLog::set_output(nullptr);
    EXPECT_EQ(TLog::output(), stdout);
    TLog::set_output(replaced);
}

/*
 * Checks the logging interface through a sink that records what reaches it. log_message takes
 * printf-style arguments and hands them as a va_list to the virtual log, where the sink formats
 * and stores the line.
 */
#include "SimLog.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// A sink that keeps its lines, honouring the enabled flag as every sink must.
class RecordingSimLog : public SimLog {
public:
    void log(LogLevel level, const char* format, va_list args) override
    {
        // Counted before the flag is looked at, so a test can tell a dropped line from a call that
        // never came.
        ++calls;
        if (enabled())
            lines.emplace_back(level, format_message_v(format, args));
    }
    void clear() override { lines.clear(); }

    int calls = 0;
    std::vector<std::pair<LogLevel, std::string>> lines;
};

TEST(LogLevel, WordsAndUnknownLevelsCountAsErrors)
{
    const struct {
        int level;
        const char* word;
    } cases[] = {{0, "INFO"}, {1, "WARNING"}, {2, "ERROR"}, {3, "ERROR"}, {-1, "ERROR"}};
    // The cast lets 3 and -1, which lie outside the named levels, reach the fallback word.
    for (const auto& c : cases)
        EXPECT_STREQ(log_level_word(static_cast<LogLevel>(c.level)), c.word) << "level " << c.level;
}

TEST(SimLog, LogMessageHandsLevelAndArgumentsToTheSink)
{
    RecordingSimLog sink;
    EXPECT_TRUE(sink.enabled());
    sink.log_message(LogLevel::Warning, "Loaded %d bytes from file '%s' into address 0x%04x in '%s'.", 16,
                     "rom.bin", 0xe000, "u3");
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].first, LogLevel::Warning);
    EXPECT_EQ(sink.lines[0].second, "Loaded 16 bytes from file 'rom.bin' into address 0xe000 in 'u3'.");
}

TEST(SimLog, DisabledSinkReceivesCallsButShowsNothing)
{
    RecordingSimLog sink;
    sink.set_enabled(false);
    sink.log_message(LogLevel::Error, "%s", "lost");
    // log_message does not filter by itself; dropping the line is left to the sink.
    EXPECT_EQ(sink.calls, 1);
    EXPECT_TRUE(sink.lines.empty());

    sink.set_enabled(true);
    sink.log_message(LogLevel::Info, "%s", "shown");
    ASSERT_EQ(sink.lines.size(), 1u);
    sink.clear();
    EXPECT_TRUE(sink.lines.empty());
}

#include "StdOutSimLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Printed {
    std::string out;
    std::string err;
};

Printed log_line(SimLog& log, LogLevel level, const char* text)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    log.log_message(level, "%s", text);
    return {testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

TEST(StdOutSimLog, EachLevelHasItsColourAndStream)
{
    struct Case {
        const char* name;
        LogLevel level;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {"info", LogLevel::Info, "\033[0;30mtext\033[0m\n", ""},
        {"warning", LogLevel::Warning, "\033[1;35mtext\033[0m\n", ""},
        {"error", LogLevel::Error, "", "\033[1;31mtext\033[0m\n"},
        {"a level above the table", static_cast<LogLevel>(3), "\033[0;34mtext\033[0m\n", ""},
        {"a negative level", static_cast<LogLevel>(-1), "\033[0;34mtext\033[0m\n", ""},
    };
    StdOutSimLog log;
    for (const Case& c : cases) {
        const Printed printed = log_line(log, c.level, "text");
        EXPECT_EQ(printed.out, c.out) << c.name;
        EXPECT_EQ(printed.err, c.err) << c.name;
    }
}

TEST(StdOutSimLog, LongMessagesAreCutAndADisabledSinkPrintsNothing)
{
    StdOutSimLog log;
    const std::string long_text(2000, 'x');
    EXPECT_EQ(log_line(log, LogLevel::Info, long_text.c_str()).out,
              "\033[0;30m" + std::string(1023, 'x') + "\033[0m\n");
    log.set_enabled(false);
    const Printed printed = log_line(log, LogLevel::Error, "text");
    EXPECT_EQ(printed.out + printed.err, "");
}

} // namespace

/*
 * Checks the colour codes, the stream and the length limit of what StdOutSimLog prints. ConsoleLog
 * holds the sink on two memory streams, and its line method logs one message and returns only what
 * that call added to each stream.
 */
#include "StdOutSimLog.h"

#include "Support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Printed {
    std::string out;
    std::string err;
};

// A console sink on memory streams, with what it printed on each.
class ConsoleLog {
    MemoryStream _out;
    MemoryStream _err;

public:
    // Declared after the streams because members are built in order: the sink needs both files
    // open, and it is destroyed before they close.
    StdOutSimLog log{_out.file(), _err.file()};

    Printed line(LogLevel level, const char* text)
    {
        // The streams keep growing over several calls, so the earlier lengths mark where this
        // message starts.
        const std::size_t out_before = _out.text().size();
        const std::size_t err_before = _err.text().size();
        log.log_message(level, "%s", text);
        return {_out.text().substr(out_before), _err.text().substr(err_before)};
    }
};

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
    ConsoleLog console;
    for (const Case& c : cases) {
        const Printed printed = console.line(c.level, "text");
        EXPECT_EQ(printed.out, c.out) << c.name;
        EXPECT_EQ(printed.err, c.err) << c.name;
    }
}

TEST(StdOutSimLog, LongMessagesAreCutAndADisabledSinkPrintsNothing)
{
    ConsoleLog console;
    const std::string long_text(2000, 'x');
    // Of the 2000 characters 1023 remain; the colour code, the reset and the newline come on top
    // of that limit.
    EXPECT_EQ(console.line(LogLevel::Info, long_text.c_str()).out,
              "\033[0;30m" + std::string(1023, 'x') + "\033[0m\n");
    console.log.set_enabled(false);
    const Printed printed = console.line(LogLevel::Error, "text");
    EXPECT_EQ(printed.out + printed.err, "");
}

} // namespace

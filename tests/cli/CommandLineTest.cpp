/*
 * Feeds argument lists built in memory to parse_options and checks the exit code, the options it
 * fills in and the text on the error stream. Both tests go through parse, which puts a program
 * name in front and restarts getopt, so one case leaves no scanning position to the next.
 */
#include "CommandLine.h"

#include "Support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
    std::optional<int> exit_code;
    VerifierOptions options;
    std::string err;
};

Parsed parse(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "tavrion");
    // These pointers aim into the strings of `arguments`, so the program name is inserted first
    // and the vector must not change until parsing is over.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    optind = 0; // a full restart of glibc's getopt
    Parsed parsed;
    MemoryStream out;
    MemoryStream err;
    parsed.exit_code =
        parse_options(static_cast<int>(arguments.size()), argv.data(), parsed.options, out.file(), err.file());
    parsed.err = err.text();
    return parsed;
}

TEST(CommandLine, TheTimeStepReadsLeadingDigitsWithinRange)
{
    struct Case {
        const char* argument;
        std::optional<int> exit_code;
        int step;
        const char* message;
    };
    const Case cases[] = {
        {"10ns", std::nullopt, 10, ""},
        {" +7", std::nullopt, 7, ""},
        {"-3", std::nullopt, -3, ""},
        {"2147483647", std::nullopt, 2147483647, ""},
        {"abc", 1, 0, "Error: time resolution must be numeric.\n"},
        {"", 1, 0, "Error: time resolution must be numeric.\n"},
        {"2147483648", 1, 0, "Error: time resolution is out of range.\n"},
        {"-99999999999", 1, 0, "Error: time resolution is out of range.\n"},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse({"-R", c.argument, "a.ctc", "b.tv"});
        EXPECT_EQ(parsed.exit_code, c.exit_code) << c.argument;
        EXPECT_EQ(parsed.options.print_time_step, c.step) << c.argument;
        // Only the first line is compared. With nothing printed, find gives npos, npos + 1 wraps
        // to 0 and the substring is empty, which matches "".
        EXPECT_EQ(parsed.err.substr(0, parsed.err.find('\n') + 1), c.message) << c.argument;
    }
}

TEST(CommandLine, OptionsAndOperandsMayBeMixed)
{
    // Flags come bundled (-vx), a value attached (-nn1 gives n1) or apart (-p u1.q), and the two
    // files stand among them.
    const Parsed parsed = parse({"a.ctc", "-vx", "-nn1", "b.tv", "-p", "u1.q", "-q", "-P", "c.txt"});
    ASSERT_FALSE(parsed.exit_code);
    const VerifierOptions& o = parsed.options;
    EXPECT_EQ(o.circuit_file_path, "a.ctc");
    EXPECT_EQ(o.test_file_path, "b.tv");
    EXPECT_EQ(o.nets_to_print, "n1");
    EXPECT_EQ(o.pins_to_print, "u1.q");
    EXPECT_TRUE(o.verify && o.print_suppressed && o.hex && o.force_print);
    EXPECT_FALSE(o.warn_unconnected);
}

} // namespace

/*
 * Turns the argument vector into VerifierOptions by way of getopt, and prints the usage text. An
 * empty result tells the caller to go on, 0 follows a request for help and 1 a fault. Options are
 * stored as they are met, so a fault can leave earlier ones already set.
 */
#include "CommandLine.h"

#include "BuildInfo.h"

#include <cctype>
#include <charconv>
#include <string_view>
#include <unistd.h>

namespace {

enum class StepParse { Ok, NotNumeric, OutOfRange };

// Reads a time step the way "%d" would (leading blanks, a sign, then as many
// digits as there are: "10ns" is 10), but refuses a number outside int
// instead of leaving it undefined.
StepParse parse_time_step(std::string_view text, int& step)
{
    std::size_t i = 0;
    // The cast matters because isspace is undefined for a negative char, which a non-ASCII byte
    // can be.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // from_chars takes a minus sign but not a plus, so the plus is stepped over by hand.
    if (i < text.size() && text[i] == '+')
        ++i;
    const char* first = text.data() + i;
    // On failure from_chars leaves step as it was, so the option keeps its earlier value.
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), step);
    if (error == std::errc::result_out_of_range)
        return StepParse::OutOfRange;
    // Text without a leading number, such as "abc" or an empty argument, ends up as NotNumeric.
    return error == std::errc() ? StepParse::Ok : StepParse::NotNumeric;
}

// Returns the exit code itself, so that a caller can report and leave in one statement.
int usage_fault(const char* message, std::FILE* err)
{
    std::fputs(message, err);
    print_usage(err);
    return 1;
}

} // namespace

// The literals join into one format string whose four %s take the build values in the order given
// at the end; a percent sign added to the text must be doubled.
void print_usage(std::FILE* stream)
{
    std::fprintf(stream,
                 "Tavrion, version %s (built %s) Commit: %s %s.\n"
                 "Usage: tavrion [-hPqvx] [-n <nets>] [-p <pins>] [-R<print time step>] <CTC file> <TV file> \n"
                 "<CTC file>:       [Mandatory] The circuit file.\n"
                 "<TV file>:        [Mandatory] The test vector file.\n"
                 "-h:               [Optional]  Print this help text.\n"
                 "-n <nets>:        [Optional]  Also print the values of these nets.\n"
                 "-p <pins>:        [Optional]  Also print the values of these pins/ports.\n"
                 "-P:               [Optional]  Force printing of the event log. Overrides -v silence.\n"
                 "-q:               [Optional]  Suppress circuit warnings otherwise printed on stderr.\n"
                 "-R <resolution>:  [Optional]  The time resolution which results are printed width.\n"
                 "                              A value of 0 means the specified times in the TV file.\n"
                 "                              Default: 0.\n"
                 "-v:               [Optional]  Verify that the outputs assumes the values\n"
                 "                              specified in the TV file. Inhibits sim. log printing.\n"
                 "-x:               [Optional]  Print values in hexadecimal, if possible.\n",
                 TAVRION_VERSION, TAVRION_BUILD_DATE, TAVRION_GIT_COMMIT_COUNT, TAVRION_GIT_COMMIT);
}

std::optional<int> parse_options(int argc, char* argv[], VerifierOptions& options, std::FILE* out, std::FILE* err)
{
    int option;
    // A colon marks an option that takes an argument, so optarg is set for n, p and R.
    while ((option = getopt(argc, argv, "hn:p:PqR:vx")) != -1) {
        switch (option) {
        case 'h':
            print_usage(out);
            // Help wins at once: later options are not read and the two files are not asked for.
            return 0;
        case 'n':
            options.nets_to_print = optarg;
            break;
        case 'p':
            options.pins_to_print = optarg;
            break;
        case 'P':
            options.force_print = true;
            break;
        case 'q':
            options.warn_unconnected = false;
            break;
        case 'R':
            switch (parse_time_step(optarg, options.print_time_step)) {
            case StepParse::Ok:
                break;
            case StepParse::NotNumeric:
                return usage_fault("Error: time resolution must be numeric.\n", err);
            case StepParse::OutOfRange:
                return usage_fault("Error: time resolution is out of range.\n", err);
            }
            break;
        case 'v':
            options.verify = true;
            // Kept apart from force_print, so -P and -v give the same options in either order.
            options.print_suppressed = true;
            break;
        case 'x':
            options.hex = true;
            break;
        default:
            // getopt has already written its own diagnostic.
            print_usage(err);
            return 1;
        }
    }
    // optind now indexes the first argument that is not an option. For "tavrion -x a.ctc b.tv"
    // argc is 4 and optind 2, which leaves exactly the two files; arguments beyond two are
    // ignored.
    if (argc - optind < 2)
        return usage_fault("ERROR: Must specify both a circuit (CTC) file and a test (TV) file.\n", err);
    options.circuit_file_path = argv[optind];
    options.test_file_path = argv[optind + 1];
    return std::nullopt;
}

/*
 * Turns the command line into options and starts either the verification or the printing run.
 */
#include "TavrionProgram.h"

#include "CommandLine.h"
#include "VerifierOptions.h"

#include <algorithm>
#include <cstdio>

int run_tavrion(int argc, char* argv[], DesignAfterRun after)
{
    VerifierOptions options;
    if (const auto exit_code = parse_options(argc, argv, options, stdout, stderr))
        return *exit_code;
    options.keep_design_until_exit = after == DesignAfterRun::left_to_exit;
    // An exit status keeps eight bits, so 256 mismatches would otherwise read as 0, success.
    if (options.verify)
        return std::min(options.run_verification(), 255);
    return options.run_and_print();
}

#include "CommandLine.h"
#include "VerifierOptions.h"

int main(int argc, char* argv[])
{
    VerifierOptions options;
    if (const auto exit_code = parse_options(argc, argv, options))
        return *exit_code;
    return 0;
}

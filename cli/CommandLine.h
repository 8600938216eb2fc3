#pragma once

#include "VerifierOptions.h"

#include <cstdio>
#include <optional>

// Fills the options from the command line. When the process should end
// instead (help asked for, or a fault reported on standard error), returns
// its exit code.
std::optional<int> parse_options(int argc, char* argv[], VerifierOptions& options);

void print_usage(std::FILE* stream);

#pragma once

#include "VerifierOptions.h"

#include <cstdio>
#include <optional>

// Fills the options from the command line. When the process should end
// instead (help asked for on `out`, or a fault reported on `err`), returns its
// exit code. getopt itself complains about an unknown option or a missing
// argument on standard error.
std::optional<int> parse_options(int argc, char* argv[], VerifierOptions& options, std::FILE* out, std::FILE* err);

void print_usage(std::FILE* stream);

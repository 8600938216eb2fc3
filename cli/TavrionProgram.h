#pragma once

// The whole console program short of the process: options, then verification
// or simulation with printing. Returns the exit code. Callable more than once
// in one process when getopt's optind is set back to 0 in between.
int run_tavrion(int argc, char* argv[]);

#pragma once

// The whole console program short of the process: options, then verification
// or simulation with printing. Returns the exit code. Callable more than once
// in one process when getopt's optind is set back to 0 in between; only a
// process that ends with the run leaves the design it built to the system.
enum class DesignAfterRun { freed, left_to_exit };
int run_tavrion(int argc, char* argv[], DesignAfterRun after = DesignAfterRun::freed);

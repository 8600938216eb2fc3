#pragma once

#include <fstream>

#include <unistd.h>

// The process's resident memory in megabytes, from /proc: the GUI benchmarks
// watch Qt's own allocations too, which a count of our operator new misses.
inline double resident_megabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

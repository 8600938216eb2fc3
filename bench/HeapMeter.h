#pragma once

// Counts the heap a benchmark program holds, through replacements of the
// global operator new and delete. Include it in exactly one source file of a
// benchmark program; the program runs its measurements on one thread.
//
// History entries live in the block pool's slabs, which operator new does
// not see, so a memory figure adds the slabs the pool holds.

#include "Kernel/WordBlockPool.h"

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace heap_meter {

inline std::size_t live_bytes = 0;
inline std::size_t peak_bytes = 0;

// Out of line, so that the compiler does not pair our malloc and free with
// the operators it sees inlined around them.
[[gnu::noinline]] inline void note_allocation(void* p)
{
    live_bytes += malloc_usable_size(p);
    peak_bytes = std::max(peak_bytes, live_bytes);
}

[[gnu::noinline]] inline void release(void* p)
{
    live_bytes -= malloc_usable_size(p);
    std::free(p);
}

// The peak growth of heap and slabs from the moment it is made: the memory a
// run adds to what was there before it (the circuit itself).
class Growth {
public:
    Growth()
        : _heap_before(live_bytes)
        , _slabs_before(WordBlockPool::bytes_held())
    {
        peak_bytes = live_bytes;
    }
    // Slabs only grow during runs, so their count now is their peak.
    std::size_t peak() const { return peak_bytes - _heap_before + WordBlockPool::bytes_held() - _slabs_before; }

private:
    std::size_t _heap_before;
    std::size_t _slabs_before;
};

}

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    heap_meter::note_allocation(p);
    return p;
}

void operator delete(void* p) noexcept
{
    if (p)
        heap_meter::release(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

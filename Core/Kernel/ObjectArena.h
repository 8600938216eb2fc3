#pragma once

#include <cstddef>
#include <new>

// Memory for the objects that a run visits on every event: ports, nets and
// parts. They are cut one after the other from chunks of 2 MiB (a huge page
// where the system offers them) in the order they are made, apart from the
// names, attributes and lists they own, so a circuit's gates lie in memory
// much as its file builds them: a signal running through a design walks
// memory forward, over few pages and cache lines. From the general heap
// they lay scattered among those satellites, and a gate design larger than
// the core's cache ran about twice as long (see the kernel's MEASUREMENTS.md).
//
// Freed memory is kept by size and handed out again for the same size; it
// is not given back to the system, as a program that closes a circuit
// mostly opens another. Any thread may allocate and free; one lock guards
// both, and a run's events do neither.
class ObjectArena {
public:
    // Memory for an object of `bytes`, aligned for any fundamental type;
    // throws std::bad_alloc when none can be had.
    static void* allocate(std::size_t bytes);
    // Gives back what `allocate` of the same `bytes` returned.
    static void release(void* memory, std::size_t bytes);
    // The bytes handed out and not given back, for tests and measurements.
    static std::size_t bytes_in_use();
};

// A base that makes `new` and `delete` of a class take its objects from the
// arena. Under AddressSanitizer each object comes from the general heap
// instead, so that the sanitizer checks its bounds, its lifetime and leaks.
class ArenaAllocated {
public:
    static void* operator new(std::size_t bytes);
    static void operator delete(void* memory, std::size_t bytes);
    // The arena aligns for fundamental types only: a class aligned beyond
    // that would otherwise be placed misaligned without a word.
    static void* operator new(std::size_t bytes, std::align_val_t alignment) = delete;
};

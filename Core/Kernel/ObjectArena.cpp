#include "Kernel/ObjectArena.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include <sys/mman.h>

namespace {

constexpr std::size_t granule = alignof(std::max_align_t);
// Larger objects (few, and none on a run's hot path) come from the heap.
constexpr std::size_t largest = 4096;
// One huge page: a design of thousands of gates then takes a few
// translation entries instead of one per 4 KiB of its objects.
constexpr std::size_t chunk_bytes = std::size_t(2) << 20;

struct FreeBlock {
    FreeBlock* next;
};

struct Arena {
    std::mutex mutex;
    char* next = nullptr;
    char* end = nullptr;
    std::size_t in_use = 0;
    FreeBlock* free[largest / granule + 1] = {};
};

// Never destroyed: objects of static lifetime may be freed after any
// static arena would have been.
Arena& arena()
{
    static Arena* const instance = new Arena;
    return *instance;
}

// A chunk aligned to its size, which the kernel is asked to back with a huge
// page where it offers them. The history slabs are not mapped so: asked for
// a huge page at every 2 MiB of a long run, the kernel compacted memory on
// the way and the system time grew more than the run gained.
char* new_chunk()
{
    void* raw = mmap(nullptr, 2 * chunk_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (begin + chunk_bytes - 1) & ~(std::uintptr_t(chunk_bytes) - 1);
    if (aligned > begin)
        munmap(raw, aligned - begin);
    const std::uintptr_t end = begin + 2 * chunk_bytes;
    if (end > aligned + chunk_bytes)
        munmap(reinterpret_cast<void*>(aligned + chunk_bytes), end - (aligned + chunk_bytes));
    madvise(reinterpret_cast<void*>(aligned), chunk_bytes, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

std::size_t rounded(std::size_t bytes)
{
    return (std::max(bytes, sizeof(FreeBlock)) + granule - 1) & ~(granule - 1);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool checked_by_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool checked_by_sanitizer = true;
#else
constexpr bool checked_by_sanitizer = false;
#endif
#else
constexpr bool checked_by_sanitizer = false;
#endif

}

void* ObjectArena::allocate(std::size_t bytes)
{
    const std::size_t size = rounded(bytes);
    if (size > largest)
        return ::operator new(size);
    Arena& a = arena();
    const std::lock_guard lock(a.mutex);
    FreeBlock*& head = a.free[size / granule];
    void* memory = head;
    if (head) {
        head = head->next;
    } else {
        if (static_cast<std::size_t>(a.end - a.next) < size) {
            // The rest of the old chunk stays unused: less than one object.
            a.next = new_chunk();
            a.end = a.next + chunk_bytes;
        }
        memory = a.next;
        a.next += size;
    }
    a.in_use += size;
    return memory;
}

void ObjectArena::release(void* memory, std::size_t bytes)
{
    if (!memory)
        return;
    const std::size_t size = rounded(bytes);
    if (size > largest) {
        ::operator delete(memory);
        return;
    }
    Arena& a = arena();
    const std::lock_guard lock(a.mutex);
    FreeBlock*& head = a.free[size / granule];
    head = new (memory) FreeBlock{head};
    a.in_use -= size;
}

std::size_t ObjectArena::bytes_in_use()
{
    Arena& a = arena();
    const std::lock_guard lock(a.mutex);
    return a.in_use;
}

void* ArenaAllocated::operator new(std::size_t bytes)
{
    if constexpr (checked_by_sanitizer)
        return ::operator new(bytes);
    return ObjectArena::allocate(bytes);
}

void ArenaAllocated::operator delete(void* memory, std::size_t bytes)
{
    if constexpr (checked_by_sanitizer)
        ::operator delete(memory);
    else
        ObjectArena::release(memory, bytes);
}

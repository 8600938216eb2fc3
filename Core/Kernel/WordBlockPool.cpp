#include "Kernel/WordBlockPool.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t block_bytes = WordBlockPool::block_words * sizeof(std::uint64_t);
// Aligned to its size, so the slab of a block is found from its address.
constexpr std::size_t slab_bytes = std::size_t(1) << 20;
// The first block of a slab holds its header.
constexpr std::size_t blocks_per_slab = slab_bytes / block_bytes - 1;

std::atomic<std::size_t> slabs_held{0};

struct Slab {
    // Blocks not yet released, counting those not yet cut: the count needs
    // no update when a block is cut, only when the cutting thread leaves
    // the slab with blocks uncut.
    std::atomic<std::size_t> pending{blocks_per_slab};
};

void drop(Slab* slab, std::size_t blocks)
{
    if (blocks != 0 && slab->pending.fetch_sub(blocks, std::memory_order_acq_rel) == blocks) {
        slab->~Slab();
        std::free(slab);
        slabs_held.fetch_sub(1, std::memory_order_relaxed);
    }
}

// The slab a thread cuts from; it gives back the blocks it never cut when
// it moves to a new slab or the thread ends.
struct Cutter {
    Slab* slab = nullptr;
    char* next = nullptr;
    char* end = nullptr;

    ~Cutter() { leave(); }
    void leave()
    {
        if (slab)
            drop(slab, static_cast<std::size_t>(end - next) / block_bytes);
        slab = nullptr;
    }
    void open()
    {
        void* memory = std::aligned_alloc(slab_bytes, slab_bytes);
        if (!memory)
            throw std::bad_alloc();
        slabs_held.fetch_add(1, std::memory_order_relaxed);
        leave();
        slab = new (memory) Slab;
        next = static_cast<char*>(memory) + block_bytes;
        end = static_cast<char*>(memory) + slab_bytes;
    }
};

thread_local Cutter cutter;

}

std::uint64_t* WordBlockPool::acquire(std::size_t blocks)
{
    const std::size_t bytes = blocks * block_bytes;
    if (static_cast<std::size_t>(cutter.end - cutter.next) < bytes)
        cutter.open();
    auto* first = reinterpret_cast<std::uint64_t*>(cutter.next);
    cutter.next += bytes;
    return first;
}

void WordBlockPool::release(std::uint64_t* first, std::size_t blocks)
{
    const auto address = reinterpret_cast<std::uintptr_t>(first);
    drop(reinterpret_cast<Slab*>(address & ~(std::uintptr_t(slab_bytes) - 1)), blocks);
}

std::size_t WordBlockPool::bytes_held()
{
    return slabs_held.load(std::memory_order_relaxed) * slab_bytes;
}

#pragma once

#include <cstddef>
#include <cstdint>

// Blocks of 32 words (256 bytes) for the value histories, cut one after the
// other from large slabs; a history's block of 128 words takes one to four
// of them, as its words are kept in 16, 32 or 64 bits. In a run every history appends at its own pace, so with
// blocks from one heap each history's tail lies on its own page; cut in the
// order they are asked for, the blocks that the histories are filling at any
// moment lie side by side, in few pages and cache lines, and the memory a
// run fills is written nearly in order.
//
// A slab counts its blocks still in use and is freed when that count reaches
// zero, so releasing a block touches only the slab's count, never the block:
// a history of a long run gives back hundreds of thousands of blocks when a
// circuit is closed. Each thread cuts from a slab of its own, so acquiring
// takes no lock; any thread may release.
class WordBlockPool {
public:
    static constexpr std::size_t block_words = 32;

    // `blocks` adjacent blocks (at most a few) of uninitialised words;
    // throws std::bad_alloc when no slab can be had.
    static std::uint64_t* acquire(std::size_t blocks = 1);
    // Gives back what one `acquire` of that many blocks returned.
    static void release(std::uint64_t* first, std::size_t blocks = 1);
    // The memory of the slabs the process holds, for measurements.
    static std::size_t bytes_held();
};

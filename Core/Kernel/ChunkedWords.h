#pragma once

#include "Kernel/WordBlockPool.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

// A growable array of 64-bit words whose storage never moves: it grows by
// adding blocks, and a block, once allocated, stays where it is until the
// store is destroyed. One thread writes; other threads may read words that
// the writer has published (see ValueHistory) without a lock, because no
// word they can reach is ever reallocated or freed under them.
//
// The first blocks double in size (8, 8, 16 and 32 words), so that the many
// stores that hold a few words stay small; after 64 words every block has
// 64 words and comes from the WordBlockPool, which keeps the blocks that a
// run is filling close together. A directory of block addresses, itself
// made of pages that double in size and never move, finds a block by its
// number.
//
// Every word is accessed atomically with acquire/release ordering, which
// costs nothing over plain loads and stores on the machines we run on and
// keeps concurrent reads free of data races. The words of a block are left
// uninitialised until written.
class ChunkedWords {
public:
    ChunkedWords() = default;
    ChunkedWords(const ChunkedWords&) = delete;
    ChunkedWords& operator=(const ChunkedWords&) = delete;
    ~ChunkedWords();

    // Makes room for `count` words (writer only). Throws std::bad_alloc when
    // the count exceeds what the directory can address.
    void reserve(std::size_t count)
    {
        if (count > _capacity.load(std::memory_order_relaxed))
            _grow(count);
    }

    // Whether word `index` lies in allocated storage; a reader checks this
    // before following an index that it did not get from the published size.
    bool holds(std::size_t index) const { return index < _capacity.load(std::memory_order_acquire); }

    std::uint64_t load(std::size_t index) const
    {
        const Location at = _locate(index);
        return Word(_block(at.block)[at.offset]).load(std::memory_order_acquire);
    }
    void store(std::size_t index, std::uint64_t word)
    {
        // Writes are mostly appends: they land in the block of the previous
        // write, reached without the directory.
        if (index - _cursor_begin >= _cursor_size)
            _move_cursor(index);
        Word(_cursor[index - _cursor_begin]).store(word, std::memory_order_release);
    }

    // Stores word `index` of a store that holds exactly `index` words
    // written in order: the common append, whose block is mostly at hand.
    void append(std::size_t index, std::uint64_t word)
    {
        if (index - _cursor_begin >= _cursor_size)
            _reach(index);
        Word(_cursor[index - _cursor_begin]).store(word, std::memory_order_release);
    }

    // The first broken invariant of the blocks, the directory and the
    // cursor; empty when all hold (writer only). It walks every block: for
    // tests, never for a run.
    std::string check() const;

private:
    using Word = std::atomic_ref<std::uint64_t>;
    using Block = std::uint64_t*;

    static constexpr std::size_t pooled_words = WordBlockPool::block_words;
    // Blocks 0 to 3 are the small ones, before the first pooled block.
    static constexpr std::size_t small_blocks = 4;
    static constexpr unsigned first_page_log2 = 4;
    static constexpr unsigned max_pages = 32;

    struct Location {
        std::size_t block;
        std::size_t offset;
    };
    static Location _locate(std::size_t index)
    {
        if (index >= pooled_words)
            return {small_blocks - 1 + index / pooled_words, index % pooled_words};
        // Small block b > 0 starts at word 4 * 2^b.
        const std::size_t block = static_cast<std::size_t>(std::bit_width(index >> 3));
        return {block, index - (block ? std::size_t(4) << block : 0)};
    }
    static std::size_t _block_start(std::size_t block)
    {
        if (block >= small_blocks)
            return (block - small_blocks + 1) * pooled_words;
        return block ? std::size_t(4) << block : 0;
    }
    static std::size_t _block_size(std::size_t block)
    {
        return block >= small_blocks ? pooled_words : std::size_t(8) << (block ? block - 1 : 0);
    }
    // Page p of the directory holds 16 * 2^p block addresses.
    struct Page {
        unsigned page;
        std::size_t slot;
    };
    static Page _page_of(std::size_t block)
    {
        const std::size_t j = (block >> first_page_log2) + 1;
        const unsigned page = static_cast<unsigned>(std::bit_width(j)) - 1;
        return {page, block - (((std::size_t(1) << page) - 1) << first_page_log2)};
    }
    // The directory is allocated with the first block, so a store that
    // never holds a word costs little.
    struct Directory {
        std::atomic<std::atomic<Block>*> pages[max_pages] = {};
    };
    Block _block(std::size_t block) const
    {
        const Page at = _page_of(block);
        const Directory* directory = _directory.load(std::memory_order_acquire);
        const std::atomic<Block>* page = directory->pages[at.page].load(std::memory_order_acquire);
        return page[at.slot].load(std::memory_order_acquire);
    }
    std::size_t _block_count() const;
    void _move_cursor(std::size_t index);
    // Makes room for word `index` and moves the cursor to it.
    [[gnu::noinline]] void _reach(std::size_t index);
    [[gnu::noinline]] void _grow(std::size_t count);
    void _add_block(std::size_t block);
    std::atomic<Block>* _new_page(unsigned page);

    // The block written last (writer only); kept first, as every append reads it.
    std::uint64_t* _cursor = nullptr;
    std::size_t _cursor_begin = 0;
    std::size_t _cursor_size = 0;
    // Words in the allocated blocks; every append checks it (reserve).
    std::atomic<std::size_t> _capacity{0};
    std::atomic<Directory*> _directory{nullptr};
    // The directory page that holds the last block's address (writer only).
    // Blocks are added in order, so the next one goes to this page unless
    // it starts a new one: adding a block then reads no directory, which a
    // long run has long since pushed out of the caches.
    std::atomic<Block>* _last_page = nullptr;
};

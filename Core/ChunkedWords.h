#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

// A growable array of 64-bit words whose storage never moves: it grows by
// adding chunks of doubling size, and a chunk, once allocated, stays where it
// is until the store is destroyed. One thread writes; other threads may read
// words that the writer has published (see ValueHistory) without a lock,
// because no word they can reach is ever reallocated or freed under them.
//
// Every word is accessed atomically with acquire/release ordering, which
// costs nothing over plain loads and stores on the machines we run on and
// keeps concurrent reads free of data races. The words of a chunk are left
// uninitialised until written: a chunk is up to half empty after it is
// added, and memory that is never touched costs neither page faults nor
// resident memory.
class ChunkedWords {
public:
    ChunkedWords() = default;
    ChunkedWords(const ChunkedWords&) = delete;
    ChunkedWords& operator=(const ChunkedWords&) = delete;
    ~ChunkedWords();

    // Makes room for `count` words (writer only). Throws std::bad_alloc when
    // the count exceeds what the chunk directory can address.
    void reserve(std::size_t count)
    {
        if (count > _capacity)
            _grow(count);
    }

    // Whether word `index` lies in allocated storage; a reader checks this
    // before following an index that it did not get from the published size.
    bool holds(std::size_t index) const;

    std::uint64_t load(std::size_t index) const { return Word(_word(index)).load(std::memory_order_acquire); }
    void store(std::size_t index, std::uint64_t word)
    {
        // Writes are mostly appends: they land in the chunk of the previous
        // write, reached without the directory.
        if (index - _cursor_begin >= _cursor_size)
            _move_cursor(index);
        Word(_cursor[index - _cursor_begin]).store(word, std::memory_order_release);
    }

private:
    using Word = std::atomic_ref<std::uint64_t>;

    static constexpr unsigned first_chunk_log2 = 3;
    static constexpr unsigned max_chunks = 34;

    struct Location {
        unsigned chunk;
        std::size_t offset;
    };
    // The directory is allocated with the first chunk, so a store that never
    // holds a word costs one pointer.
    struct Directory {
        std::atomic<std::uint64_t*> chunks[max_chunks] = {};
    };
    static Location _locate(std::size_t index)
    {
        // Chunk k starts at word (2^k - 1) * first chunk size.
        const std::size_t j = (index >> first_chunk_log2) + 1;
        const unsigned chunk = static_cast<unsigned>(std::bit_width(j)) - 1;
        const std::size_t start = ((std::size_t(1) << chunk) - 1) << first_chunk_log2;
        return {chunk, index - start};
    }
    static std::size_t _chunk_size(unsigned chunk) { return std::size_t(1) << (chunk + first_chunk_log2); }

    std::uint64_t& _word(std::size_t index) const
    {
        const Location at = _locate(index);
        Directory* directory = _directory.load(std::memory_order_acquire);
        return directory->chunks[at.chunk].load(std::memory_order_acquire)[at.offset];
    }
    // The chunks allocated so far: the capacity is the sum of their sizes,
    // first chunk size times 2^count - 1.
    unsigned _chunk_count() const
    {
        return static_cast<unsigned>(std::bit_width(_capacity >> first_chunk_log2));
    }
    void _move_cursor(std::size_t index);
    void _grow(std::size_t count);

    // The chunk written last (writer only); kept first, as every append reads it.
    std::uint64_t* _cursor = nullptr;
    std::size_t _cursor_begin = 0;
    std::size_t _cursor_size = 0;
    // Every append checks it (reserve).
    std::size_t _capacity = 0;
    std::atomic<Directory*> _directory{nullptr};
};

/*
 * Adds, finds and frees the chunks behind the word array. The writer publishes each chunk's
 * pointer with a release store that pairs with the readers' acquire loads, while its own loads can
 * be relaxed.
 */
#include "ChunkedWords.h"

#include <new>

ChunkedWords::~ChunkedWords()
{
    Directory* directory = _directory.load(std::memory_order_relaxed);
    if (!directory)
        return;
    const unsigned count = _chunk_count();
    for (unsigned k = 0; k < count; ++k)
        delete[] directory->chunks[k].load(std::memory_order_relaxed);
    delete directory;
}

void ChunkedWords::_move_cursor(std::size_t index)
{
    // Index 30 lies in chunk 2 at offset 6, so the cursor covers words 24 to 55. The chunk must
    // have been reserved.
    const Location at = _locate(index);
    _cursor = _directory.load(std::memory_order_relaxed)->chunks[at.chunk].load(std::memory_order_relaxed);
    _cursor_begin = index - at.offset;
    _cursor_size = _chunk_size(at.chunk);
}

bool ChunkedWords::holds(std::size_t index) const
{
    const Directory* directory = _directory.load(std::memory_order_acquire);
    if (!directory)
        return false;
    const Location at = _locate(index);
    // The bound is tested first, so that a huge index does not read past the directory.
    return at.chunk < max_chunks && directory->chunks[at.chunk].load(std::memory_order_acquire) != nullptr;
}

void ChunkedWords::_grow(std::size_t count)
{
    // From a capacity of 8, a count of 30 adds chunks of 16 and 32 words, making 56.
    for (unsigned chunk = _chunk_count(); _capacity < count; ++chunk) {
        if (chunk == max_chunks)
            throw std::bad_alloc();
        Directory* directory = _directory.load(std::memory_order_relaxed);
        if (!directory) {
            directory = new Directory;
            _directory.store(directory, std::memory_order_release);
        }
        const std::size_t size = _chunk_size(chunk);
        // Default-initialised: no word is touched before it is written.
        auto* words = new std::uint64_t[size];
        directory->chunks[chunk].store(words, std::memory_order_release);
        // Counted chunk by chunk, so that if a later allocation throws, the destructor still frees
        // those already made.
        _capacity += size;
    }
}

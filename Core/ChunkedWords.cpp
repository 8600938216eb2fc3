#include "ChunkedWords.h"

#include <bit>
#include <new>

ChunkedWords::~ChunkedWords()
{
    Directory* directory = _directory.load(std::memory_order_relaxed);
    if (!directory)
        return;
    for (unsigned k = 0; k < _chunk_count; ++k)
        delete[] directory->chunks[k].load(std::memory_order_relaxed);
    delete directory;
}

ChunkedWords::Location ChunkedWords::_locate(std::size_t index)
{
    // Chunk k starts at word (2^k - 1) * first chunk size.
    const std::size_t j = (index >> first_chunk_log2) + 1;
    const unsigned chunk = static_cast<unsigned>(std::bit_width(j)) - 1;
    const std::size_t start = ((std::size_t(1) << chunk) - 1) << first_chunk_log2;
    return {chunk, index - start};
}

ChunkedWords::Word& ChunkedWords::_word(std::size_t index) const
{
    const Location at = _locate(index);
    Directory* directory = _directory.load(std::memory_order_acquire);
    return directory->chunks[at.chunk].load(std::memory_order_acquire)[at.offset];
}

void ChunkedWords::_move_cursor(std::size_t index)
{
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
    return at.chunk < max_chunks && directory->chunks[at.chunk].load(std::memory_order_acquire) != nullptr;
}

void ChunkedWords::reserve(std::size_t count)
{
    while (_capacity < count) {
        if (_chunk_count == max_chunks)
            throw std::bad_alloc();
        Directory* directory = _directory.load(std::memory_order_relaxed);
        if (!directory) {
            directory = new Directory;
            _directory.store(directory, std::memory_order_release);
        }
        const std::size_t size = _chunk_size(_chunk_count);
        Word* chunk = new Word[size];
        directory->chunks[_chunk_count].store(chunk, std::memory_order_release);
        ++_chunk_count;
        _capacity += size;
    }
}

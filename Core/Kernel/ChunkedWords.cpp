#include "Kernel/ChunkedWords.h"

#include <new>

ChunkedWords::~ChunkedWords()
{
    const std::size_t blocks = _block_count();
    for (std::size_t b = 0; b < blocks; ++b) {
        Block block = _block(b);
        if (b >= small_blocks)
            WordBlockPool::release(block);
        else
            delete[] block;
    }
    Directory* directory = _directory.load(std::memory_order_relaxed);
    if (!directory)
        return;
    for (auto& page : directory->pages)
        delete[] page.load(std::memory_order_relaxed);
    delete directory;
}

std::size_t ChunkedWords::_block_count() const
{
    const std::size_t capacity = _capacity.load(std::memory_order_relaxed);
    return capacity == 0 ? 0 : _locate(capacity - 1).block + 1;
}

void ChunkedWords::_move_cursor(std::size_t index)
{
    const Location at = _locate(index);
    _cursor = _block(at.block);
    _cursor_begin = index - at.offset;
    _cursor_size = _block_size(at.block);
}

void ChunkedWords::_reach(std::size_t index)
{
    reserve(index + 1);
    _move_cursor(index);
}

void ChunkedWords::_grow(std::size_t count)
{
    for (std::size_t block = _block_count(); _capacity.load(std::memory_order_relaxed) < count; ++block)
        _add_block(block);
}

void ChunkedWords::_add_block(std::size_t block)
{
    const Page at = _page_of(block);
    if (at.slot == 0)
        _last_page = _new_page(at.page);
    // Default-initialised: no word is touched before it is written.
    const std::size_t size = _block_size(block);
    Block words = block >= small_blocks ? WordBlockPool::acquire() : new std::uint64_t[size];
    _last_page[at.slot].store(words, std::memory_order_release);
    const std::size_t start = _block_start(block);
    _capacity.store(start + size, std::memory_order_release);
    // The next write is the append that needed the block.
    _cursor = words;
    _cursor_begin = start;
    _cursor_size = size;
}

std::atomic<ChunkedWords::Block>* ChunkedWords::_new_page(unsigned page)
{
    if (page >= max_pages)
        throw std::bad_alloc();
    Directory* directory = _directory.load(std::memory_order_relaxed);
    if (!directory) {
        directory = new Directory;
        _directory.store(directory, std::memory_order_release);
    }
    // A page made before a block allocation failed is still there.
    if (std::atomic<Block>* made = directory->pages[page].load(std::memory_order_relaxed))
        return made;
    auto* words = new std::atomic<Block>[std::size_t(1) << (page + first_page_log2)];
    directory->pages[page].store(words, std::memory_order_release);
    return words;
}

std::string ChunkedWords::check() const
{
    const std::size_t capacity = _capacity.load(std::memory_order_relaxed);
    const std::size_t blocks = _block_count();
    if (capacity != (blocks == 0 ? 0 : _block_start(blocks - 1) + _block_size(blocks - 1)))
        return "the capacity is not the end of a block";
    const Directory* directory = _directory.load(std::memory_order_relaxed);
    if (blocks > 0 && !directory)
        return "blocks, but no directory";
    for (std::size_t b = 0; b < blocks; ++b) {
        const Page at = _page_of(b);
        const std::atomic<Block>* page = directory->pages[at.page].load(std::memory_order_relaxed);
        if (!page)
            return "no directory page for block " + std::to_string(b);
        if (!page[at.slot].load(std::memory_order_relaxed))
            return "block " + std::to_string(b) + " is missing";
    }
    // After an allocation that failed, the page of the next block may be
    // made already.
    if (blocks > 0) {
        const unsigned next = _page_of(blocks).page;
        const std::atomic<Block>* next_page =
            next < max_pages ? directory->pages[next].load(std::memory_order_relaxed) : nullptr;
        if (_last_page != directory->pages[_page_of(blocks - 1).page].load(std::memory_order_relaxed)
            && _last_page != next_page)
            return "the last page is not the one of the last block";
    }
    if (_cursor_size == 0)
        return _cursor ? "a cursor without size" : std::string();
    const Location at = _locate(_cursor_begin);
    if (at.offset != 0 || _cursor_size != _block_size(at.block) || _cursor_begin + _cursor_size > capacity
        || _cursor != _block(at.block))
        return "the cursor is not on a block";
    return {};
}

#include "Kernel/ChunkedWords.h"

#include "Kernel/PlainKernel.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Pool blocks of a pooled block of each form.
constexpr std::size_t narrow_pool_blocks = 1;
constexpr std::size_t wide_pool_blocks = 2;
// The most new blocks that start wide after a narrow block widened.
constexpr std::uint8_t max_wide_run = 64;

}

ChunkedWords::~ChunkedWords()
{
    const std::size_t blocks = _block_count();
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::uintptr_t block = _slot(b).block.load(std::memory_order_relaxed);
        if (b == 0)
            continue;
        if (b < small_blocks && (block & narrow_tag))
            delete[] _narrow_words(block);
        else if (b < small_blocks)
            delete[] reinterpret_cast<Block>(block);
        else if (block & narrow_tag)
            WordBlockPool::release(reinterpret_cast<Block>(_narrow_words(block)), narrow_pool_blocks);
        else
            WordBlockPool::release(reinterpret_cast<Block>(block), wide_pool_blocks);
    }
    Directory* directory = _directory.load(std::memory_order_relaxed);
    if (!directory)
        return;
    if (LaterPages* later = directory->later.load(std::memory_order_relaxed)) {
        for (std::uint32_t* narrow : later->retired)
            WordBlockPool::release(reinterpret_cast<Block>(narrow), narrow_pool_blocks);
        for (std::uint32_t* narrow : later->retired_small)
            delete[] narrow;
        for (unsigned page = 1; page < max_pages; ++page)
            delete[] later->pages[page].load(std::memory_order_relaxed);
        delete later;
    }
    delete directory;
}

void ChunkedWords::set_narrow_low_bits(unsigned bits)
{
    _narrow_low_bits.store(bits, std::memory_order_relaxed);
    _narrow_shift = static_cast<std::uint8_t>(32 - bits);
    const std::uint64_t offset_misfit = ~((std::uint64_t(1) << (32 - bits)) - 1) << 32;
    _narrow_misfit = offset_misfit | (0xFFFFFFFFu & ~((1u << bits) - 1));
    // The next write finds its block anew, in the new form.
    _cursor = nullptr;
    _cursor_begin = 0;
    _cursor_narrow_size = 0;
    _cursor_wide_size = 0;
}

void ChunkedWords::swap(ChunkedWords& other)
{
    std::swap(_cursor, other._cursor);
    std::swap(_cursor_begin, other._cursor_begin);
    std::swap(_cursor_narrow_size, other._cursor_narrow_size);
    std::swap(_cursor_wide_size, other._cursor_wide_size);
    std::swap(_cursor_base, other._cursor_base);
    std::swap(_narrow_misfit, other._narrow_misfit);
    std::swap(_narrow_shift, other._narrow_shift);
    std::swap(_wide_blocks_ahead, other._wide_blocks_ahead);
    std::swap(_wide_run, other._wide_run);
    const unsigned low_bits = _narrow_low_bits.load(std::memory_order_relaxed);
    _narrow_low_bits.store(other._narrow_low_bits.load(std::memory_order_relaxed), std::memory_order_relaxed);
    other._narrow_low_bits.store(low_bits, std::memory_order_relaxed);
    std::swap(_last_page, other._last_page);
    const std::size_t capacity = _capacity.load(std::memory_order_relaxed);
    _capacity.store(other._capacity.load(std::memory_order_relaxed), std::memory_order_release);
    other._capacity.store(capacity, std::memory_order_release);
    Directory* directory = _directory.load(std::memory_order_relaxed);
    _directory.store(other._directory.load(std::memory_order_relaxed), std::memory_order_release);
    other._directory.store(directory, std::memory_order_release);
}

std::size_t ChunkedWords::_block_count() const
{
    const std::size_t capacity = _capacity.load(std::memory_order_relaxed);
    return capacity == 0 ? 0 : _locate(capacity - 1).block + 1;
}

void ChunkedWords::_set_cursor(std::size_t block, const Slot& slot, std::size_t offset)
{
    const std::uintptr_t address = slot.block.load(std::memory_order_relaxed);
    _cursor_begin = _block_start(block);
    if (!(address & narrow_tag)) {
        _cursor = reinterpret_cast<Block>(address);
        _cursor_narrow_size = 0;
        _cursor_wide_size = static_cast<std::uint32_t>(_block_size(block));
        return;
    }
    const std::size_t first = offset - offset % _narrow_span(block);
    _cursor = reinterpret_cast<Block>(_narrow_words(address) + first);
    _cursor_base = std::uint64_t(_base_at(slot.base.load(std::memory_order_relaxed),
                                          slot.quarters.load(std::memory_order_relaxed), first))
        << 32;
    _cursor_begin += first;
    _cursor_narrow_size = static_cast<std::uint32_t>(_narrow_span(block));
    _cursor_wide_size = 0;
}

void ChunkedWords::_move_cursor(std::size_t index)
{
    const Location at = _locate(index);
    _set_cursor(at.block, _slot(at.block), at.offset);
}

void ChunkedWords::_reach(std::size_t index, std::uint64_t word)
{
    const Location at = _locate(index);
    const bool fits = (word & _narrow_misfit & 0xFFFFFFFFu) == 0;
    if (index < _capacity.load(std::memory_order_relaxed)) {
        Slot& slot = _slot(at.block);
        // An append that begins a narrow block or quarter (the next
        // quarter, or a run after a clear) sets its base: no later word
        // there is left.
        if (at.offset % _narrow_span(at.block) == 0 && fits
            && (slot.block.load(std::memory_order_relaxed) & narrow_tag))
            _set_base(slot, at.offset, _base_for(word));
        _set_cursor(at.block, slot, at.offset);
    } else if (at.block < small_blocks) {
        // The first block lies in the directory, wide; the others are
        // narrow as a pooled block is, with one base each: a history's
        // first 64 entries take half the memory, which a gate-level design
        // of many short histories feels most.
        const bool narrow = at.block > 0 && fits && !plain_kernel;
        _add_block(at.block, narrow, narrow ? _base_for(word) : 0);
    } else {
        // Appends fill the store in order, so the word begins a new block.
        if (_slot(at.block - 1).block.load(std::memory_order_relaxed) & narrow_tag)
            _wide_run = 0;
        bool narrow = fits && !plain_kernel;
        if (_wide_blocks_ahead > 0) {
            --_wide_blocks_ahead;
            narrow = false;
        }
        _add_block(at.block, narrow, _base_for(word));
    }
    _put_at_cursor(index, word);
}

void ChunkedWords::_set_base(Slot& slot, std::size_t offset, std::uint32_t base)
{
    if (offset == 0) {
        slot.quarters.store(0, std::memory_order_release);
        slot.base.store(base, std::memory_order_release);
        return;
    }
    // Appends come in time order, so the rise is never negative; one too
    // large for its bits leaves the quarter's words to widen the block.
    const std::uint32_t rise = std::min((base - slot.base.load(std::memory_order_relaxed))
                                            >> rise_unit_bits,
                                        max_rise);
    const unsigned shift = rise_bits * static_cast<unsigned>(offset / quarter_words - 1);
    const std::uint32_t quarters = slot.quarters.load(std::memory_order_relaxed);
    slot.quarters.store((quarters & ~(max_rise << shift)) | (rise << shift), std::memory_order_release);
}

void ChunkedWords::_widen(std::size_t offset, std::uint64_t word)
{
    const Location at = _locate(_cursor_begin);
    Slot& slot = _slot(at.block);
    const std::uint32_t base = slot.base.load(std::memory_order_relaxed);
    const std::uint32_t quarters = slot.quarters.load(std::memory_order_relaxed);
    std::uint32_t* narrow = _narrow_words(slot.block.load(std::memory_order_relaxed));
    // Copied whole: the copy of a word never written is never read.
    const bool small = at.block < small_blocks;
    const std::size_t size = _block_size(at.block);
    Block wide = small ? new std::uint64_t[size] : WordBlockPool::acquire(wide_pool_blocks);
    for (std::size_t i = 0; i < size; ++i)
        Word(wide[i]).store(_widened(_base_at(base, quarters, i), Narrow(narrow[i]).load(std::memory_order_relaxed)),
                            std::memory_order_relaxed);
    Word(wide[at.offset + offset]).store(word, std::memory_order_relaxed);
    (small ? _later_pages().retired_small : _later_pages().retired).push_back(narrow);
    slot.block.store(reinterpret_cast<std::uintptr_t>(wide), std::memory_order_release);
    _wide_run = std::min(static_cast<std::uint8_t>(_wide_run == 0 ? 1 : 2 * _wide_run), max_wide_run);
    _wide_blocks_ahead = _wide_run;
    _set_cursor(at.block, slot, at.offset + offset);
}

void ChunkedWords::_grow(std::size_t count)
{
    for (std::size_t block = _block_count(); _capacity.load(std::memory_order_relaxed) < count; ++block)
        _add_block(block, false, 0);
}

void ChunkedWords::_add_block(std::size_t block, bool narrow, std::uint32_t base)
{
    const Page at = _page_of(block);
    if (at.slot == 0)
        _last_page = _new_page(at.page);
    // Default-initialised: no word is touched before it is written.
    std::uintptr_t address = 0;
    if (block == 0)
        address = reinterpret_cast<std::uintptr_t>(_directory.load(std::memory_order_relaxed)->first_block);
    else if (block < small_blocks && narrow)
        address = reinterpret_cast<std::uintptr_t>(new std::uint32_t[_block_size(block)]) | narrow_tag;
    else if (block < small_blocks)
        address = reinterpret_cast<std::uintptr_t>(new std::uint64_t[_block_size(block)]);
    else if (narrow)
        address = reinterpret_cast<std::uintptr_t>(WordBlockPool::acquire(narrow_pool_blocks)) | narrow_tag;
    else
        address = reinterpret_cast<std::uintptr_t>(WordBlockPool::acquire(wide_pool_blocks));
    Slot& slot = _last_page[at.slot];
    slot.base.store(base, std::memory_order_relaxed);
    slot.quarters.store(0, std::memory_order_relaxed);
    slot.block.store(address, std::memory_order_release);
    _capacity.store(_block_start(block) + _block_size(block), std::memory_order_release);
    // The next write is the append that needed the block.
    _set_cursor(block, slot, 0);
}

ChunkedWords::Slot* ChunkedWords::_new_page(unsigned page)
{
    if (page >= max_pages)
        throw std::bad_alloc();
    if (page == 0) {
        Directory* directory = _directory.load(std::memory_order_relaxed);
        if (!directory) {
            directory = new Directory;
            _directory.store(directory, std::memory_order_release);
        }
        return directory->first_page;
    }
    LaterPages& later = _later_pages();
    // A page made before a block allocation failed is still there.
    if (Slot* made = later.pages[page].load(std::memory_order_relaxed))
        return made;
    auto* slots = new Slot[_page_slots(page)];
    later.pages[page].store(slots, std::memory_order_release);
    return slots;
}

ChunkedWords::LaterPages& ChunkedWords::_later_pages()
{
    Directory* directory = _directory.load(std::memory_order_relaxed);
    LaterPages* later = directory->later.load(std::memory_order_relaxed);
    if (!later) {
        later = new LaterPages;
        directory->later.store(later, std::memory_order_release);
    }
    return *later;
}

std::string ChunkedWords::check() const
{
    const std::size_t capacity = _capacity.load(std::memory_order_relaxed);
    const std::size_t blocks = _block_count();
    if (capacity != (blocks == 0 ? 0 : _block_start(blocks - 1) + _block_size(blocks - 1)))
        return "the capacity is not the end of a block";
    Directory* directory = _directory.load(std::memory_order_relaxed);
    if (blocks > 0 && !directory)
        return "blocks, but no directory";
    for (std::size_t b = 0; b < blocks; ++b) {
        const Page at = _page_of(b);
        const Slot* page = _page(*directory, at.page);
        if (!page)
            return "no directory page for block " + std::to_string(b);
        const std::uintptr_t block = page[at.slot].block.load(std::memory_order_relaxed);
        if (!block)
            return "block " + std::to_string(b) + " is missing";
        const bool narrow = (block & narrow_tag) != 0;
        if (narrow && b == 0)
            return "the first block is narrow";
    }
    if (_wide_blocks_ahead > _wide_run || _wide_run > max_wide_run)
        return "more blocks wait to start wide than the last widening made";
    // After an allocation that failed, the page of the next block may be
    // made already.
    if (blocks > 0) {
        const unsigned next = _page_of(blocks).page;
        const Slot* next_page = next < max_pages ? _page(*directory, next) : nullptr;
        if (_last_page != _page(*directory, _page_of(blocks - 1).page)
            && _last_page != next_page)
            return "the last page is not the one of the last block";
    }
    const std::size_t cursor_size = _cursor_narrow_size + _cursor_wide_size;
    if (cursor_size == 0)
        return _cursor ? "a cursor without size" : std::string();
    if (_cursor_narrow_size != 0 && _cursor_wide_size != 0)
        return "the cursor is both narrow and wide";
    if (_cursor_begin + cursor_size > capacity)
        return "the cursor lies beyond the blocks";
    const Location at = _locate(_cursor_begin);
    const Slot& slot = _slot(at.block);
    const std::uintptr_t address = slot.block.load(std::memory_order_relaxed);
    if (((address & narrow_tag) != 0) != (_cursor_narrow_size != 0))
        return "the cursor's form is not its block's";
    if (_cursor_wide_size != 0) {
        if (at.offset != 0 || _cursor_wide_size != _block_size(at.block)
            || _cursor != reinterpret_cast<const std::uint64_t*>(address))
            return "the cursor is not on a wide block";
        return {};
    }
    if (at.offset % _narrow_span(at.block) != 0 || _cursor_narrow_size != _narrow_span(at.block)
        || reinterpret_cast<const std::uint32_t*>(_cursor) != _narrow_words(address) + at.offset)
        return "the cursor is not on a narrow block or quarter";
    if (_cursor_base != std::uint64_t(_base_at(slot.base.load(std::memory_order_relaxed),
                                               slot.quarters.load(std::memory_order_relaxed), at.offset))
            << 32)
        return "the cursor's base is not its block's";
    return {};
}

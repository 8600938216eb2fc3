/*
 * Stores 64-bit words in blocks of 16, 32 or 64 bits a word, the smaller two forms holding each
 * word relative to a base for its high half. A cursor covers the block or quarter in use; _reach
 * moves it, adding a block when the index lies past the capacity, and _widen copies a block to a
 * wider form to take a word its own cannot. The blocks' slots lie in pages, the first inside the
 * directory. Addresses and capacity are published with release stores after the data they cover,
 * and replaced blocks are kept until destruction.
 */
#include "Kernel/ChunkedWords.h"

#include "Kernel/PlainKernel.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <utility>

namespace {

// The most new blocks held to a wider form after a block moved to it.
constexpr std::uint8_t max_held_run = 64;

// The storage of a block, as `_add_block` and `_widen` allocate it.
void free_words(void* words, std::size_t pool_blocks)
{
    if (pool_blocks == 0)
        ::operator delete(words);
    else
        WordBlockPool::release(static_cast<std::uint64_t*>(words), pool_blocks);
}

}

// Blocks go first, because their addresses and forms are read from slots that lie in the pages.
// Block 0 and page 0 are skipped, as both are part of the directory. Blocks that _widen replaced
// are no longer in a slot and are freed from the retired list.
ChunkedWords::~ChunkedWords()
{
    const std::size_t blocks = _block_count();
    for (std::size_t b = 1; b < blocks; ++b) {
        const std::uintptr_t block = _slot(b).block.load(std::memory_order_relaxed);
        free_words(_words_of<void>(block), b < small_blocks ? 0 : pool_blocks[std::size_t(_form_of(block))]);
    }
    Directory* directory = _directory.load(std::memory_order_relaxed);
    if (!directory)
        return;
    if (LaterPages* later = directory->later.load(std::memory_order_relaxed)) {
        for (const Retired& retired : later->retired)
            free_words(retired.words, retired.pool_blocks);
        for (unsigned page = 1; page < max_pages; ++page)
            delete[] later->pages[page].load(std::memory_order_relaxed);
        delete later;
    }
    delete directory;
}

void ChunkedWords::set_narrow_low_bits(unsigned bits)
{
    _narrow_low_bits.store(static_cast<std::uint8_t>(bits), std::memory_order_relaxed);
    _narrow_shift = static_cast<std::uint8_t>(32 - bits);
    // A relative word fits 32 bits when it has no bit in this mask. With 8 low bits the offset has
    // 24, so the parts are 0xFF00000000000000 and 0xFFFFFF00, together 0xFF000000FFFFFF00. `bits`
    // must be below 32, where 1u << bits would be undefined.
    const std::uint64_t offset_misfit = ~((std::uint64_t(1) << (32 - bits)) - 1) << 32;
    _narrow_misfit = offset_misfit | (0xFFFFFFFFu & ~((1u << bits) - 1));
    // The next write finds its block anew, in the new form.
    _cursor = nullptr;
    _cursor_begin = 0;
    _cursor_narrow_size = 0;
    _cursor_half_size = 0;
    _cursor_wide_size = 0;
}

// The cursor and _last_page point into heap memory that changes hands with the directory pointer,
// so they stay valid as plain copies. The fields are exchanged one after another, so neither store
// may be used meanwhile: a reader could pair one store's capacity with the other's directory.
void ChunkedWords::swap(ChunkedWords& other)
{
    std::swap(_cursor, other._cursor);
    std::swap(_cursor_begin, other._cursor_begin);
    std::swap(_cursor_narrow_size, other._cursor_narrow_size);
    std::swap(_cursor_wide_size, other._cursor_wide_size);
    std::swap(_cursor_base, other._cursor_base);
    std::swap(_narrow_misfit, other._narrow_misfit);
    std::swap(_narrow_shift, other._narrow_shift);
    std::swap(_cursor_half_size, other._cursor_half_size);
    std::swap(_held_blocks, other._held_blocks);
    std::swap(_held_run, other._held_run);
    std::swap(_held_form, other._held_form);
    const std::uint8_t low_bits = _narrow_low_bits.load(std::memory_order_relaxed);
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

// Puts the cursor on the whole block when it is wide, otherwise on the span around `offset` that
// shares one base. All three sizes are zeroed first, so that just the one of the block's form is
// left non-zero, as check() requires.
void ChunkedWords::_set_cursor(std::size_t block, const Slot& slot, std::size_t offset)
{
    const std::uintptr_t address = slot.block.load(std::memory_order_relaxed);
    const Form form = _form_of(address);
    _cursor_begin = _block_start(block);
    _cursor_narrow_size = 0;
    _cursor_half_size = 0;
    _cursor_wide_size = 0;
    if (form == Form::wide) {
        _cursor = reinterpret_cast<Block>(address);
        _cursor_wide_size = static_cast<std::uint32_t>(_block_size(block));
        return;
    }
    const std::size_t span = _narrow_span(block, form);
    // Rounds down to the start of the span: with a span of 64, offset 100 gives 64.
    const std::size_t first = offset - offset % span;
    _cursor = form == Form::half ? reinterpret_cast<Block>(_words_of<std::uint16_t>(address) + first)
                                   : reinterpret_cast<Block>(_words_of<std::uint32_t>(address) + first);
    _cursor_base = std::uint64_t(_base_at(slot.base.load(std::memory_order_relaxed),
                                          slot.quarters.load(std::memory_order_relaxed), first))
        << 32;
    _cursor_begin += first;
    if (form == Form::half)
        _cursor_half_size = static_cast<std::uint8_t>(span);
    else
        _cursor_narrow_size = static_cast<std::uint32_t>(span);
}

void ChunkedWords::_move_cursor(std::size_t index)
{
    const Location at = _locate(index);
    _set_cursor(at.block, _slot(at.block), at.offset);
}

// Tests only the low half of the word, since callers take a new base from the same word, which
// covers its high half. Forms compare by width, half < narrow < wide, which _reach relies on.
ChunkedWords::Form ChunkedWords::_form_for(std::uint64_t word) const
{
    if constexpr (plain_kernel)
        return Form::wide;
    if (_narrow_shift == 32 - half_store_low_bits && (word & half_misfit & 0xFFFFFFFFu) == 0)
        return Form::half;
    return (word & _narrow_misfit & 0xFFFFFFFFu) == 0 ? Form::narrow : Form::wide;
}

// Brings the cursor to `index` and writes the word there. An index below the capacity uses the
// block it has; any other adds a single block and leaves the cursor at its start, so appends may
// not skip ahead.
void ChunkedWords::_reach(std::size_t index, std::uint64_t word)
{
    const Location at = _locate(index);
    if (index < _capacity.load(std::memory_order_relaxed)) {
        Slot& slot = _slot(at.block);
        // An append that begins a narrow block or quarter (the next
        // quarter, or a run after a clear) sets its base, when it fits
        // there: no later word there is left.
        const Form form = _form_of(slot.block.load(std::memory_order_relaxed));
        if (form != Form::wide && at.offset % _narrow_span(at.block, form) == 0 && _form_for(word) <= form)
            _set_base(slot, at.offset, _base_for(word, form));
        _set_cursor(at.block, slot, at.offset);
    } else if (at.block < small_blocks) {
        // The first block lies in the directory, wide; the others are
        // narrow as a pooled block is, with one base each: a history's
        // first 64 entries take half the memory, which a gate-level design
        // of many short histories feels most.
        const Form form = at.block > 0 ? _form_for(word) : Form::wide;
        _add_block(at.block, form, _base_for(word, form));
    } else {
        // Appends fill the store in order, so the word begins a new block.
        // A block before it filled in a form narrower than the one held
        // ends the run of holds.
        if (_form_of(_slot(at.block - 1).block.load(std::memory_order_relaxed)) < _held_form)
            _held_run = 0;
        Form form = _form_for(word);
        if (_held_blocks > 0) {
            // While a hold lasts, a new block is at least as wide as the held form, which saves
            // starting narrow and copying again.
            --_held_blocks;
            form = std::max(form, _held_form);
        }
        _add_block(at.block, form, _base_for(word, form));
    }
    _put_at_cursor(index, word);
}

// A base at offset 0 restarts the block and clears the rises left from earlier use; at a later
// quarter just that quarter's field changes. The block's own base must be set first, as the rises
// are measured from it.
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
    // Quarter 0 uses the base itself, so quarter 1 has the field at shift 0, quarter 2 at
    // rise_bits and quarter 3 at twice that.
    const unsigned shift = rise_bits * static_cast<unsigned>(offset / quarter_words - 1);
    const std::uint32_t quarters = slot.quarters.load(std::memory_order_relaxed);
    slot.quarters.store((quarters & ~(max_rise << shift)) | (rise << shift), std::memory_order_release);
}

// Builds a full copy of the cursor's block in a wider form with the new word already in it, then
// switches the slot to the copy. `offset` counts from the start of the cursor, which may be a
// later quarter, so at.offset is added to index the block.
void ChunkedWords::_widen(std::size_t offset, std::uint64_t word)
{
    const Location at = _locate(_cursor_begin);
    Slot& slot = _slot(at.block);
    const std::uint32_t base = slot.base.load(std::memory_order_relaxed);
    const std::uint32_t quarters = slot.quarters.load(std::memory_order_relaxed);
    const std::uintptr_t old_block = slot.block.load(std::memory_order_relaxed);
    const Form from = _form_of(old_block);
    const std::size_t size = _block_size(at.block);
    const auto old_word = [&](std::size_t i) {
        if (from == Form::half)
            return _half_widened(base, Half(_words_of<std::uint16_t>(old_block)[i]).load(std::memory_order_relaxed));
        return _widened(_base_at(base, quarters, i),
                        Narrow(_words_of<std::uint32_t>(old_block)[i]).load(std::memory_order_relaxed));
    };
    // A 16-bit block moves to 32 bits, with the same base, when the word
    // fits there; its own words all do.
    const std::uint64_t relative = word - (std::uint64_t(base) << 32);
    const Form to = from == Form::half && !(relative & _narrow_misfit) ? Form::narrow : Form::wide;
    const bool small = at.block < small_blocks;
    const std::size_t bytes = size * (to == Form::narrow ? sizeof(std::uint32_t) : sizeof(std::uint64_t));
    void* words = small ? ::operator new(bytes) : WordBlockPool::acquire(pool_blocks[std::size_t(to)]);
    // Copied whole: the copy of a word never written is never read.
    if (to == Form::narrow) {
        auto* narrow = static_cast<std::uint32_t*>(words);
        for (std::size_t i = 0; i < size; ++i)
            Narrow(narrow[i]).store(_narrow_word(old_word(i) - (std::uint64_t(base) << 32)),
                                    std::memory_order_relaxed);
        Narrow(narrow[at.offset + offset]).store(_narrow_word(relative), std::memory_order_relaxed);
    } else {
        auto* wide = static_cast<std::uint64_t*>(words);
        for (std::size_t i = 0; i < size; ++i)
            Word(wide[i]).store(old_word(i), std::memory_order_relaxed);
        Word(wide[at.offset + offset]).store(word, std::memory_order_relaxed);
    }
    // The old block is not freed here: an address loaded before the switch stays readable until
    // the store is destroyed. Base and quarters are left untouched, as the old words are decoded
    // with them.
    _later_pages().retired.push_back({_words_of<void>(old_block), small ? 0 : pool_blocks[std::size_t(from)]});
    // The tag travels in the address, so this one store changes place and form together, and its
    // release order makes the copied words visible to whoever acquires it.
    slot.block.store(reinterpret_cast<std::uintptr_t>(words) | _tag(to), std::memory_order_release);
    // Moves in a row double the hold: 1, 2, 4 and so on up to 64. Doubling 64 gives 128, which
    // still fits eight bits before the minimum cuts it back.
    _held_run = std::min(static_cast<std::uint8_t>(_held_run == 0 ? 1 : 2 * _held_run), max_held_run);
    _held_blocks = _held_run;
    _held_form = to;
    _set_cursor(at.block, slot, at.offset + offset);
}

// Each _add_block raises the capacity by one block, so the loop ends once `count` words fit. The
// blocks are wide because no word is at hand to judge a narrower form by.
void ChunkedWords::_grow(std::size_t count)
{
    for (std::size_t block = _block_count(); _capacity.load(std::memory_order_relaxed) < count; ++block)
        _add_block(block, Form::wide, 0);
}

// Blocks have to be added in order: a page is made only for the block that takes its slot 0, and
// _last_page serves the blocks after that. Page 0 comes with block 0, so the directory exists
// before first_block is read.
void ChunkedWords::_add_block(std::size_t block, Form form, std::uint32_t base)
{
    const Page at = _page_of(block);
    if (at.slot == 0)
        _last_page = _new_page(at.page);
    // Uninitialised: no word is touched before it is written.
    std::uintptr_t address = 0;
    if (block == 0) {
        address = reinterpret_cast<std::uintptr_t>(_directory.load(std::memory_order_relaxed)->first_block);
    } else if (block < small_blocks) {
        const std::size_t unit = form == Form::half ? 2 : form == Form::narrow ? 4 : 8;
        address = reinterpret_cast<std::uintptr_t>(::operator new(_block_size(block) * unit)) | _tag(form);
    } else {
        address = reinterpret_cast<std::uintptr_t>(WordBlockPool::acquire(pool_blocks[std::size_t(form)])) | _tag(form);
    }
    Slot& slot = _last_page[at.slot];
    slot.base.store(base, std::memory_order_relaxed);
    slot.quarters.store(0, std::memory_order_relaxed);
    // Base and quarters are written before the address and the capacity last, so a reader that
    // acquires either finds the slot filled. An allocation that throws leaves the capacity, and so
    // the block count, as it was.
    slot.block.store(address, std::memory_order_release);
    _capacity.store(_block_start(block) + _block_size(block), std::memory_order_release);
    // The next write is the append that needed the block.
    _set_cursor(block, slot, 0);
}

// Page 0 is part of the directory, which is created here on first use; later pages are separate
// arrays. Running out of page numbers is reported as std::bad_alloc, like a failed allocation.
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

// Created at the first later page or the first replaced block, so short stores can go without it.
// The directory must exist, which holds for both callers: page 0 is made before other pages, and a
// block to widen already has one.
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
        const Form form = _form_of(block);
        if (form != Form::wide && b == 0)
            return "the first block is narrow";
        if (form == Form::half && _narrow_low_bits.load(std::memory_order_relaxed) != half_store_low_bits)
            return "a block of 16-bit words in a store of " + std::to_string(_narrow_low_bits.load()) + " low bits";
        if (form == Form::half && page[at.slot].quarters.load(std::memory_order_relaxed) != 0)
            return "a block of 16-bit words has bases of its quarters";
        if ((block & form_tags) == form_tags)
            return "block " + std::to_string(b) + " is marked both 16-bit and 32-bit";
    }
    if (_held_blocks > _held_run || _held_run > max_held_run)
        return "more blocks are held to a form than the last move made";
    // After an allocation that failed, the page of the next block may be
    // made already.
    if (blocks > 0) {
        const unsigned next = _page_of(blocks).page;
        const Slot* next_page = next < max_pages ? _page(*directory, next) : nullptr;
        if (_last_page != _page(*directory, _page_of(blocks - 1).page)
            && _last_page != next_page)
            return "the last page is not the one of the last block";
    }
    // The order follows the values of Form, so that sizes[form] below is the size for that form.
    const std::size_t sizes[] = {_cursor_half_size, _cursor_narrow_size, _cursor_wide_size};
    const std::size_t cursor_size = sizes[0] + sizes[1] + sizes[2];
    if (cursor_size == 0)
        return _cursor ? "a cursor without size" : std::string();
    if (std::count(std::begin(sizes), std::end(sizes), 0) != 2)
        return "the cursor has the sizes of more than one form";
    if (_cursor_begin + cursor_size > capacity)
        return "the cursor lies beyond the blocks";
    const Location at = _locate(_cursor_begin);
    const Slot& slot = _slot(at.block);
    const std::uintptr_t address = slot.block.load(std::memory_order_relaxed);
    const Form form = _form_of(address);
    if (sizes[std::size_t(form)] == 0)
        return "the cursor's form is not its block's";
    if (form == Form::wide) {
        if (at.offset != 0 || _cursor_wide_size != _block_size(at.block)
            || _cursor != reinterpret_cast<const std::uint64_t*>(address))
            return "the cursor is not on a wide block";
        return {};
    }
    const std::size_t span = _narrow_span(at.block, form);
    const void* first = form == Form::half ? static_cast<const void*>(_words_of<std::uint16_t>(address) + at.offset)
                                           : static_cast<const void*>(_words_of<std::uint32_t>(address) + at.offset);
    if (at.offset % span != 0 || cursor_size != span || static_cast<const void*>(_cursor) != first)
        return "the cursor is not on a narrow block or quarter";
    // The cursor keeps a copy of the base, so a slot's base changed without setting the cursor
    // again would show here.
    if (_cursor_base != std::uint64_t(_base_at(slot.base.load(std::memory_order_relaxed),
                                               slot.quarters.load(std::memory_order_relaxed), at.offset))
            << 32)
        return "the cursor's base is not its block's";
    return {};
}

#pragma once

#include "Kernel/WordBlockPool.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A growable array of 64-bit words whose storage never moves: it grows by
// adding blocks, and a block, once allocated, stays where it is until the
// store is destroyed. One thread writes; other threads may read words that
// the writer has published (see ValueHistory) without a lock, because no
// word they can reach is ever reallocated or freed under them.
//
// The first blocks double in size (8, 8, 16 and 32 words), so that the many
// stores that hold a few words stay small; after 64 words every block holds
// 128 words and comes from the WordBlockPool, which keeps the blocks that a
// run is filling close together. A directory of block addresses, itself
// made of pages that double in size and never move, finds a block by its
// number; it holds the first block and the first page itself.
//
// A block begun by an append (but the first) is narrow while its words
// allow: a word whose high half lies less than 2^24 above the block's base
// and whose low half is below 256 (a history entry of a one- or two-bit
// value: time and levels) is kept in 32 bits, which halves the memory of the
// histories that dominate a gate-level run. A store may trade offset for low
// half instead (`set_narrow_low_bits`: 12 bits for the entries of a bus of a
// few bits, up to 17 for an address bus, with offsets of 20 to 15 bits).
// From 13 low bits on, each quarter of a pooled block has a base of its own,
// so that the shorter offset spans a quarter of the words; the quarters'
// bases are kept as rises above the block's, rounded down to a unit of 1024.
// A store of eight low bits keeps a block in 16 bits instead while its
// words allow: a low half below 8 (the code of L, H or a lower-case level)
// and 13 bits of offset above the block's one base. The entries of a gate
// that changes every 50 ns or so fit, those of a slower clock do not; a
// misfit moves such a block to the 32-bit form or, failing that, to the
// wide one.
// A base lies a sixteenth of the offset's range below the high half of the
// first word appended there, so that a word moved up from the block or
// quarter before (a history inserting an earlier entry) still fits. The
// first word that does not fit moves the block to a wider copy; the old one
// is kept until destruction, as a reader may still be in it. The next
// pooled blocks then start no narrower than that copy, one after the first
// such move and twice as many after each next one (up to 64), until a block
// is filled in a narrower form. An owner that writes its words again from
// the first (a history cleared for a new run) appends into its narrow
// blocks anew: each takes a new base from its new first word.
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
        const Slot& slot = _slot(at.block);
        return _load_at(slot, slot.block.load(std::memory_order_acquire), at.offset);
    }
    // Words `index` and `index + 1` with one look-up of their block, where
    // both lie in it; false where `index` ends its block. A reader moving
    // forward through laid-out entries asks for an entry and the next.
    bool load_two(std::size_t index, std::uint64_t& first, std::uint64_t& second) const
    {
        const Location at = _locate(index);
        if (at.offset + 1 >= _block_size(at.block))
            return false;
        const Slot& slot = _slot(at.block);
        // Both words were published before the size the caller read, and so
        // after any move of their block that this address already shows.
        const std::uintptr_t block = slot.block.load(std::memory_order_acquire);
        first = _load_at(slot, block, at.offset);
        second = _load_at(slot, block, at.offset + 1);
        return true;
    }
    void store(std::size_t index, std::uint64_t word)
    {
        // Writes are mostly appends: they land in the block of the previous
        // write, reached without the directory.
        if (!_put_at_cursor(index, word)) {
            _move_cursor(index);
            _put_at_cursor(index, word);
        }
    }

    // Stores word `index` of a store that holds exactly `index` words
    // written in order: the common append, whose block is mostly at hand.
    void append(std::size_t index, std::uint64_t word)
    {
        if (!_put_at_cursor(index, word))
            _reach(index, word);
    }
    // The same where it needs no call: the word fits the cursor's block as
    // it is. False, with nothing stored, elsewhere (append then stores it).
    // A caller whose other calls are all its last can then save no
    // registers.
    bool append_without_call(std::size_t index, std::uint64_t word) { return _put_at_cursor<false>(index, word); }

    // Exchanges the storage of the two stores (writer only, with no reader
    // of either): a history that goes away leaves its words to another.
    void swap(ChunkedWords& other);

    // How many low bits a narrow word keeps, 8 (the default) to 17; the
    // offset takes the rest; only with 8 may a block be kept in 16 bits.
    // Set while no word is published (the store is new or its owner writes
    // it again from the first).
    void set_narrow_low_bits(unsigned bits);

    // The first broken invariant of the blocks, the directory and the
    // cursor; empty when all hold (writer only). It walks every block: for
    // tests, never for a run.
    std::string check() const;

private:
    using Word = std::atomic_ref<std::uint64_t>;
    using Narrow = std::atomic_ref<std::uint32_t>;
    using Half = std::atomic_ref<std::uint16_t>;
    using Block = std::uint64_t*;

    static constexpr std::size_t pooled_words = 4 * WordBlockPool::block_words;
    static constexpr std::size_t quarter_words = pooled_words / 4;
    // The rise of each of the quarters 1 to 3 above the block's base.
    static constexpr unsigned rise_bits = 10;
    static constexpr std::uint32_t max_rise = (1u << rise_bits) - 1;
    static constexpr unsigned rise_unit_bits = 10;
    // Blocks 0 to 3 are the small ones, before the first pooled block.
    static constexpr std::size_t small_blocks = 4;
    static constexpr std::size_t small_words = 64;
    static constexpr std::size_t first_block_words = 8;
    // The first page holds the small blocks and four pooled ones (1,088
    // words); 26 pages address some 2^37 words, beyond any memory.
    static constexpr std::size_t first_page_slots = 8;
    static constexpr unsigned max_pages = 26;
    // A 16-bit word: a code of 3 bits below an offset of 13.
    static constexpr unsigned half_low_bits = 3;
    static constexpr unsigned half_shift = 32 - half_low_bits;
    static constexpr std::uint64_t half_misfit = 0xFFFFE000'FFFFFFF8ull;
    // What a store's narrow words keep for it to keep 16-bit blocks too.
    static constexpr unsigned half_store_low_bits = 8;
    // The forms of a block, narrowest first; the pool blocks each takes.
    enum class Form : std::uint8_t { half, narrow, wide };
    static constexpr std::size_t pool_blocks[] = {1, 2, 4};
    // Mark a block's form in its directory slot; blocks are aligned to 8.
    static constexpr std::uintptr_t narrow_tag = 1;
    static constexpr std::uintptr_t half_tag = 2;
    static constexpr std::uintptr_t form_tags = narrow_tag | half_tag;
    static Form _form_of(std::uintptr_t block)
    {
        return block & half_tag ? Form::half : block & narrow_tag ? Form::narrow : Form::wide;
    }
    static std::uintptr_t _tag(Form form)
    {
        return form == Form::half ? half_tag : form == Form::narrow ? narrow_tag : 0;
    }
    template <typename Unit>
    static Unit* _words_of(std::uintptr_t block)
    {
        return reinterpret_cast<Unit*>(block & ~form_tags);
    }
    std::uint64_t _widened(std::uint32_t base, std::uint32_t narrow) const
    {
        const unsigned low_bits = _narrow_low_bits.load(std::memory_order_relaxed);
        const std::uint32_t low = narrow & ((1u << low_bits) - 1);
        return (std::uint64_t(base + (narrow >> low_bits)) << 32) | (low ^ (low >> (32 - low_bits)));
    }
    static std::uint64_t _half_widened(std::uint32_t base, std::uint16_t word)
    {
        return (std::uint64_t(base + (word >> half_low_bits)) << 32) | (word & ((1u << half_low_bits) - 1));
    }
    // The base of the narrow words at `offset` of a block with this base
    // and these rises of its quarters (all 0 where a base spans the block,
    // as for every 16-bit block).
    std::uint32_t _base_at(std::uint32_t base, std::uint32_t quarters, std::size_t offset) const
    {
        if (quarters == 0)
            return base;
        const auto quarter = static_cast<unsigned>(offset / quarter_words);
        const auto rise = static_cast<std::uint32_t>((std::uint64_t(quarters) << rise_bits) >> (rise_bits * quarter));
        return base + ((rise & max_rise) << rise_unit_bits);
    }

    struct Location {
        std::size_t block;
        std::size_t offset;
    };
    static Location _locate(std::size_t index)
    {
        if (index >= small_words)
            return {small_blocks + (index - small_words) / pooled_words, (index - small_words) % pooled_words};
        // Small block b > 0 starts at word 4 * 2^b.
        const std::size_t block = static_cast<std::size_t>(std::bit_width(index >> 3));
        return {block, index - (block ? std::size_t(4) << block : 0)};
    }
    static std::size_t _block_start(std::size_t block)
    {
        if (block >= small_blocks)
            return small_words + (block - small_blocks) * pooled_words;
        return block ? std::size_t(4) << block : 0;
    }
    static std::size_t _block_size(std::size_t block)
    {
        return block >= small_blocks ? pooled_words : first_block_words << (block ? block - 1 : 0);
    }
    // Pages 0 and 1 of the directory hold 8 slots each; page p > 1 holds
    // 8 * 2^p, from block 16 * (2^(p - 1) - 1) on, so that a page is added
    // at the same block counts as when the first page held 16 slots.
    struct Page {
        unsigned page;
        std::size_t slot;
    };
    static Page _page_of(std::size_t block)
    {
        if (block < 2 * first_page_slots)
            return {static_cast<unsigned>(block / first_page_slots), block % first_page_slots};
        const std::size_t j = (block >> 4) + 1;
        const unsigned page = static_cast<unsigned>(std::bit_width(j));
        return {page, block - (((std::size_t(1) << (page - 1)) - 1) << 4)};
    }
    static std::size_t _page_slots(unsigned page) { return page > 1 ? std::size_t(8) << page : first_page_slots; }
    // A block's address, tagged when narrow, the high half its narrow words
    // add to, and the rises of its quarters 1 to 3 above it (`rise_bits`
    // each, from the lowest), each set before the first word that adds to
    // it is written.
    struct Slot {
        std::atomic<std::uintptr_t> block{0};
        std::atomic<std::uint32_t> base{0};
        std::atomic<std::uint32_t> quarters{0};
    };
    // The word at `offset` of the block that `slot` holds at the address
    // `block`. Forced inline, so that `load` is the size it was for the
    // inliner: left alone, GCC stopped inlining a memory part's output
    // drive, which costs more than the searches gain.
    [[gnu::always_inline]] std::uint64_t _load_at(const Slot& slot, std::uintptr_t block, std::size_t offset) const
    {
        // The word first: a word written after a new base was set (see
        // _reach) comes with that base.
        if (block & narrow_tag) {
            const std::uint32_t narrow = Narrow(_words_of<std::uint32_t>(block)[offset]).load(std::memory_order_acquire);
            return _widened(_base_at(slot.base.load(std::memory_order_acquire),
                                     slot.quarters.load(std::memory_order_acquire), offset),
                            narrow);
        }
        if (block & half_tag) {
            const std::uint16_t word = Half(_words_of<std::uint16_t>(block)[offset]).load(std::memory_order_acquire);
            return _half_widened(slot.base.load(std::memory_order_acquire), word);
        }
        return Word(reinterpret_cast<std::uint64_t*>(block)[offset]).load(std::memory_order_acquire);
    }
    // What only a store of more than the first page's blocks, or one whose
    // narrow block widened, needs: the later pages (indexed by page number,
    // so slot 0 stays empty) and the narrow blocks replaced by wide copies
    // (writer only).
    struct Retired {
        void* words;
        // 0 for a small block, which is not the pool's.
        std::size_t pool_blocks;
    };
    struct LaterPages {
        std::atomic<Slot*> pages[max_pages] = {};
        std::vector<Retired> retired;
    };
    // The directory is allocated with the first block, which it holds, so a
    // store that never holds a word costs little. It holds the first page
    // itself too, and the rest only once needed: a gate-level design has a
    // history per gate, nearly all of them within the first page, and the
    // later pages' table cost each of them 224 bytes.
    struct Directory {
        Slot first_page[first_page_slots];
        std::atomic<LaterPages*> later{nullptr};
        // Block 0, uninitialised until written as every block is.
        std::uint64_t first_block[first_block_words];
    };
    static Slot* _page(Directory& directory, unsigned page)
    {
        if (page == 0)
            return directory.first_page;
        const LaterPages* later = directory.later.load(std::memory_order_acquire);
        return later ? later->pages[page].load(std::memory_order_acquire) : nullptr;
    }
    LaterPages& _later_pages();
    Slot& _slot(std::size_t block) const
    {
        const Page at = _page_of(block);
        return _page(*_directory.load(std::memory_order_acquire), at.page)[at.slot];
    }
    // Stores the word when its index lies in the cursor's block. Of the
    // three sizes only that of the block's form is set, so the form costs
    // no test of its own: the 32-bit words, which most appends of a run
    // with buses meet, come first, a 16-bit or wide word one test later.
    // `widening`: a word that does not fit the block's form widens it;
    // without, the store is refused.
    template <bool widening = true>
    bool _put_at_cursor(std::size_t index, std::uint64_t word)
    {
        const std::size_t offset = index - _cursor_begin;
        if (offset < _cursor_narrow_size) {
            const std::uint64_t relative = word - _cursor_base;
            if (relative & _narrow_misfit) {
                if constexpr (!widening)
                    return false;
                _widen(offset, word);
            } else
                Narrow(reinterpret_cast<std::uint32_t*>(_cursor)[offset])
                    .store(_narrow_word(relative), std::memory_order_release);
            return true;
        }
        if (offset < _cursor_half_size) {
            const std::uint64_t relative = word - _cursor_base;
            if (relative & half_misfit) {
                if constexpr (!widening)
                    return false;
                _widen(offset, word);
            } else
                Half(reinterpret_cast<std::uint16_t*>(_cursor)[offset])
                    .store(static_cast<std::uint16_t>((relative >> half_shift) | relative), std::memory_order_release);
            return true;
        }
        if (offset < _cursor_wide_size) {
            Word(_cursor[offset]).store(word, std::memory_order_release);
            return true;
        }
        return false;
    }
    std::size_t _block_count() const;
    void _move_cursor(std::size_t index);
    // Makes room for word `index`, moves the cursor to it and stores it.
    void _reach(std::size_t index, std::uint64_t word);
    // The 32-bit word of a word less the cursor's base, when it fits.
    std::uint32_t _narrow_word(std::uint64_t relative) const
    {
        return static_cast<std::uint32_t>((relative >> _narrow_shift) ^ relative);
    }
    void _widen(std::size_t offset, std::uint64_t word);
    void _grow(std::size_t count);
    // The narrowest form whose words can begin with this word.
    Form _form_for(std::uint64_t word) const;
    void _add_block(std::size_t block, Form form, std::uint32_t base);
    // Sets the base of the narrow block or quarter that begins at `offset`.
    void _set_base(Slot& slot, std::size_t offset, std::uint32_t base);
    // The cursor on the block, or for a narrow block with quarter bases on
    // the quarter that holds `offset`.
    void _set_cursor(std::size_t block, const Slot& slot, std::size_t offset);
    // The base for a word that begins a block or a quarter of this form.
    std::uint32_t _base_for(std::uint64_t word, Form form) const
    {
        const unsigned offset_bits = form == Form::half ? 16 - half_low_bits : _narrow_shift;
        return static_cast<std::uint32_t>(word >> 32) - (std::uint32_t(1) << (offset_bits - 4));
    }
    // How many words of a block of this form share a base: a quarter of a
    // pooled block of 32-bit words whose offset is shorter than 20 bits,
    // else the whole block.
    std::size_t _narrow_span(std::size_t block, Form form) const
    {
        if (block < small_blocks || form == Form::half)
            return _block_size(block);
        return _narrow_shift < 20 ? quarter_words : pooled_words;
    }
    Slot* _new_page(unsigned page);

    // Before the cursor, which every append reads, so that the cursor lies
    // next to the history's own hot fields (see ValueHistory).
    // Words in the allocated blocks; every reserve checks it.
    std::atomic<std::size_t> _capacity{0};
    std::atomic<Directory*> _directory{nullptr};
    // The directory page that holds the last block's slot (writer only).
    // Blocks are added in order, so the next one goes to this page unless
    // it starts a new one: adding a block then reads no directory, which a
    // long run has long since pushed out of the caches.
    Slot* _last_page = nullptr;
    // The block, or the quarter of a narrow block, written last (writer only).
    std::uint64_t* _cursor = nullptr;
    std::size_t _cursor_begin = 0;
    // A block holds at most `pooled_words`: 32 bits for its sizes, and the
    // small fields below side by side, keep the store, which every port and
    // net holds, at 72 bytes.
    std::uint32_t _cursor_narrow_size = 0;
    std::uint32_t _cursor_wide_size = 0;
    // For a narrow cursor: its base in the high half.
    std::uint64_t _cursor_base = 0;
    // The bits of (word - base << 32) that must be clear for a narrow word,
    // and the shift that brings its offset next to its low bits (writer
    // only). Over 16 low bits, the shift also brings their top bits down
    // onto their lowest: those are exclusive-ored in, so that a reader
    // takes them out again.
    std::uint64_t _narrow_misfit = 0xFF000000'FFFFFF00ull;
    // The low bits of a 32-bit word, read by every reader of one.
    std::atomic<std::uint8_t> _narrow_low_bits{8};
    std::uint8_t _narrow_shift = 24;
    // The size of a cursor of 16-bit words, at most `pooled_words`.
    std::uint8_t _cursor_half_size = 0;
    // New pooled blocks that start no narrower than `_held_form` after a
    // block had to move to that form, and how many the last such move held
    // (writer only).
    std::uint8_t _held_blocks = 0;
    std::uint8_t _held_run = 0;
    Form _held_form = Form::wide;
};

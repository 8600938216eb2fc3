#pragma once

#include "ChunkedWords.h"
#include "Circuit/PortDirection.h"
#include "PackedLevels.h"
#include "Value.h"
#include "ValueChangeSubscriber.h"

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The time-ordered record of the values a port, net or item of part state has
// had. Components read their inputs from it at any past time, the verifier
// reads outputs after a run and the GUI draws traces from it while a run is in
// progress.
//
// Threads: one thread records (the simulation thread) while others may read.
// An entry is one 64-bit word (time and packed value) in storage that never
// moves, and the number of entries is published with release ordering after
// the entry is written, so a reader sees only complete entries. Replacing an
// entry (same time again, or an earlier time inserted) rewrites words in
// place; a reader racing with that sees either the old or the new word and
// never an unordered history. `clear` keeps the storage for the next run, so
// a reader that still holds an old size never touches freed memory.
//
// Memory: a value of up to eight bits made of levels costs one word; wider
// values, and values holding characters that are not levels, keep their
// text in a side store, referenced from the entry word.
class ValueHistory {
public:
    static constexpr int no_time = INT_MIN;

    explicit ValueHistory(int width = 0);
    ValueHistory(const ValueHistory&) = delete;
    ValueHistory& operator=(const ValueHistory&) = delete;
    virtual ~ValueHistory();

    // Records the value at the time (replacing an entry at that time). When
    // it differs from the value in force there, the subscribers are told
    // before it is stored. A width other than the history's is refused.
    virtual void record(const Value& value, int time);
    // The value of the latest entry at or before the time; all u before the
    // first entry.
    virtual Value value_at(int time) const;
    virtual int width() const;

    std::size_t size() const { return _size.load(std::memory_order_acquire); }
    // Entry i in time order (i below size()), for readers that walk a trace.
    int time_of_entry(std::size_t i) const;
    Value value_of_entry(std::size_t i) const;
    void clear();

    void add_subscriber(ValueChangeSubscriber* subscriber);
    void remove_subscriber(ValueChangeSubscriber* subscriber);

    // Width 1 only: L at t - 1 and H at t (H then L for a falling edge).
    bool rising_edge(int t) const;
    bool falling_edge(int t) const;
    bool changed_at(int t) const;
    // Whether the latest entry lies at or before the time and holds this very
    // text, case included (writer side: a record of it would only repeat it).
    bool latest_repeats(const Value& value, int time) const
    {
        if (size() == 0 || value.width() != _bits())
            return false;
        const Entry latest = _unpack(_latest.load(std::memory_order_relaxed));
        if (latest.time > time)
            return false;
        std::uint32_t packed = 0;
        if (_is_packed(latest.payload) && value.width() <= PackedLevels::max_width)
            return PackedLevels::pack(value.c_str(), value.width(), packed) && packed == latest.payload;
        return _latest_text_is(value, latest.payload);
    }
    // Every entry within [min(a, b), max(a, b)] equals the value in force at the
    // lower end (and, for the second, that value is v).
    bool stable_between(int a, int b) const;
    bool stable_at_value(int a, int b, const Value& v) const;
    // The first time of the run of entries that ends in the value in force at
    // t; no_time when there is nothing at t or the signal never left all u.
    int last_change_time(int t) const;
    // Whether a value typed by the user fits a port of this width: a hex
    // number up to 2^width - 1, or a level text no longer than the width
    // (H, L, U, Z; X too for outputs and inouts). A hex number beyond 64
    // bits throws std::out_of_range.
    bool accepts_value_text(const std::string& text, PortDirection direction) const;
    // One trace line per entry: "time: levels".
    void print() const;

protected:
    // Sets the width of a history that has learnt it later (a net takes the
    // width of its first port); the entries recorded so far are dropped.
    void _set_width(int width);

private:
    struct Entry {
        int time;
        std::uint32_t payload;
    };
    // The entry in force at a time and its index (-1 before the first one).
    struct Found {
        std::ptrdiff_t index;
        Entry entry;
    };
    static std::uint64_t _word(int time, std::uint32_t payload)
    {
        return (std::uint64_t(static_cast<std::uint32_t>(time)) << 32) | payload;
    }
    static Entry _unpack(std::uint64_t word)
    {
        return {static_cast<int>(static_cast<std::uint32_t>(word >> 32)), static_cast<std::uint32_t>(word)};
    }
    Entry _entry(std::size_t i) const { return _unpack(_entries.load(i)); }
    Found _find(int time, std::size_t size) const
    {
        if (size == 0)
            return {-1, {}};
        // Most reads ask for a time at or after the latest entry.
        const Entry latest = _unpack(_latest.load(std::memory_order_acquire));
        if (latest.time <= time)
            return {static_cast<std::ptrdiff_t>(size) - 1, latest};
        return _search(time, size);
    }
    Found _search(int time, std::size_t size) const;
    // How a recorded value fits an entry word: packed, or through the side store.
    struct Packing {
        bool packed = false;
        std::uint32_t payload = 0;
    };
    std::uint32_t _side_payload(const Value& value);
    bool _is_packed(std::uint32_t payload) const
    {
        return _bits() <= PackedLevels::max_width && (payload & 0xF) != PackedLevels::no_level_code;
    }
    // The text of a payload into `text` (width characters); false when a
    // reader met a stale reference after a clear.
    bool _decode(std::uint32_t payload, char* text) const
    {
        if (!_is_packed(payload))
            return _decode_side(payload, text);
        PackedLevels::unpack(payload, _bits(), text);
        return true;
    }
    bool _decode_side(std::uint32_t payload, char* text) const;
    // All u where the text is lost to a clear.
    Value _value_of_payload(std::uint32_t payload) const
    {
        Value value(_bits());
        _decode(payload, value.data());
        return value;
    }
    bool _differs(const Value& value, const Packing& packing, const Found& in_force) const;
    bool _payloads_equal(std::uint32_t a, std::uint32_t b) const;
    // The width without a virtual call, for the hot paths inside.
    int _bits() const { return _width.load(std::memory_order_relaxed); }
    std::size_t _side_words() const { return (static_cast<std::size_t>(_bits()) + 7) / 8; }
    ChunkedWords& _side_store();
    // A new entry at `position` of `size`; nearly always the end.
    void _insert(std::size_t position, std::size_t size, std::uint64_t word)
    {
        _entries.reserve(size + 1);
        if (position != size) {
            _insert_before_end(position, size, word);
            return;
        }
        _entries.store(size, word);
        _latest.store(word, std::memory_order_release);
        _size.store(size + 1, std::memory_order_release);
    }
    void _insert_before_end(std::size_t position, std::size_t size, std::uint64_t word);
    void _notify(const Value& value, const Found& in_force, int time);
    Value _value_before(int t) const;
    bool _latest_text_is(const Value& value, std::uint32_t payload) const;

    std::atomic<int> _width;
    std::atomic<std::size_t> _size{0};
    // A copy of the latest entry: most reads and every record look at it, and
    // here they need not reach into the chunks.
    std::atomic<std::uint64_t> _latest{0};
    ChunkedWords _entries;
    // Nearly every history has at most one subscriber (the component of an
    // input); it is kept in the object, the rest in a list. No first, no others.
    ValueChangeSubscriber* _first_subscriber = nullptr;
    std::vector<ValueChangeSubscriber*> _other_subscribers;
    // Texts that do not pack into an entry word; created on first need.
    std::atomic<ChunkedWords*> _side{nullptr};
    std::size_t _side_size = 0;
};

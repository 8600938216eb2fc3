#pragma once

#include "Kernel/ChunkedWords.h"
#include "LogicLevel.h"
#include "Kernel/PackedLevels.h"
#include "Kernel/PlainKernel.h"
#include "Value.h"
#include "Kernel/ValueChangeSubscriber.h"
#include "Support/SmallVector.h"

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The time-ordered record of the values a port, net or item of part state has
// had. Components read their inputs from it at any past time, the verifier
// reads outputs after a run and the GUI draws traces from it while a run is in
// progress.
//
// Threads (see ThreadContract.h): one thread records (the simulation thread)
// while others may read; subscribers are told on the recording thread.
// An entry is one 64-bit word (time and packed value) in storage that never
// moves, and the number of entries is published with release ordering after
// the entry is written, so a reader sees only complete entries. Replacing an
// entry (same time again, or an earlier time inserted) rewrites words in
// place; a reader racing with that sees either the old or the new word and
// never an unordered history. `clear` keeps the storage for the next run, so
// a reader that still holds an old size never touches freed memory.
//
// Memory: a value that packs into 32 bits (PackedLevels: up to eight bits of
// levels, a wider bus all of one level or up to 30 bits of L and H) costs one
// word; other values keep their text in a side store, referenced from the
// entry word.
//
// Sharing: a history whose every record repeats another's (an input that
// only takes what its net records, or a net's one driver whose every record
// the net makes too) may follow that leader's record instead of keeping a
// copy. Every read of a follower answers from the leader's record; its own
// subscribers are told what its own record would have told them; its first
// record of its own first gives it a copy of its own. A
// record into the leader other than through `_record_shared`, or a clear of
// the leader alone, first hands the record on: the first follower takes a
// copy and leads the others. The owner of the leader decides which
// histories follow it (see Net) and brings their records in through
// `_share_with`.
class ValueHistory {
public:
    static constexpr int no_time = INT_MIN;

    explicit ValueHistory(int width = 0); // simulation thread
    ValueHistory(const ValueHistory&) = delete;
    ValueHistory& operator=(const ValueHistory&) = delete;
    virtual ~ValueHistory(); // simulation thread

    // Records the value at the time (replacing an entry at that time). When
    // it differs from the value in force there, the subscribers are told
    // before it is stored. A width other than the history's is refused.
    virtual void record(const Value& value, int time) // simulation thread
    {
        if (_leads)
            _release_followers();
        _store(value, time, false);
    }
    // Records as `record` does, unless the latest entry lies at or before the
    // time and holds this very text, case included: such a record would only
    // repeat it. Returns whether it recorded.
    virtual bool record_unless_repeat(const Value& value, int time) // simulation thread
    {
        if (_leads)
            _release_followers();
        return _store(value, time, true);
    }
    // The value of the latest entry at or before the time; all u before the
    // first entry.
    Value value_at(int time) const { return _record_of()._own_value_at(time); } // any thread
    // Whether value_at would give a value of high impedance in every bit,
    // answered from the packed word where it can be.
    bool floats_at(int time) const; // any thread
    // One-bit histories only: the level value_at gives, without building the
    // value. Gates read their inputs through it on every event.
    char level_at(int time) const { return _record_of()._own_level_at(time); } // any thread
    int width() const { return _bits(); } // any thread
    // A value already packed for this history's width (PackedLevels), which
    // parts and nets record and hand on without building its text.
    struct Packed {
        std::uint32_t payload;
    };
    // The packed value value_at gives; false when no entry is in force or
    // its text is stored aside. Nets read their drivers through it, whose
    // parts have often laid out the next entries already.
    bool packed_at(int time, std::uint32_t& payload) const // any thread
    {
        // The plain kernel keeps every value as text: its readers take the
        // general path through the value.
        if constexpr (plain_kernel)
            return false;
        const ValueHistory& record = _record_of();
        return record._packed_in_force(time, record._own_size(), payload);
    }
    // packed_at asking the latest entry first: a bus's resolution at the
    // present finds most of its drivers' words there (a memory's output),
    // where packed_at looks behind the entries laid out ahead first.
    bool packed_at_latest_first(int time, std::uint32_t& payload) const // simulation thread
    {
        if constexpr (plain_kernel)
            return false;
        const ValueHistory& record = _record_of();
        const std::size_t size = record._own_size();
        const Entry latest = _unpack(record._latest.load(std::memory_order_relaxed));
        if (size == 0 || latest.time > time)
            return record._packed_in_force(time, size, payload);
        payload = latest.payload;
        return _is_packed(latest.payload);
    }
    // packed_at where the entry in force is the latest or the one before
    // it, whose copies the history keeps: true, with `packed` set to what
    // packed_at returns (and `payload` where it is true); false, with
    // nothing read, where packed_at would look further back. A reader whose
    // only call is the one it makes then saves no registers.
    bool packed_at_in_copies(int time, std::uint32_t& payload, bool& packed) const // any thread
    {
        if constexpr (plain_kernel)
            return false;
        const ValueHistory& record = _record_of();
        const std::size_t size = record._own_size();
        Found found;
        if (size == 0 || !record._find_in_copies(time, size, found))
            return false;
        packed = _is_packed(found.entry.payload);
        if (packed)
            payload = found.entry.payload;
        return true;
    }
    // The level `_own_level_at` reads of this history's own record where
    // the entry in force is the latest or the one before it and holds a
    // packed level: true, with `level` set; false, with nothing read,
    // elsewhere. A gate reading its inputs through it saves no registers.
    bool own_level_in_copies(int time, char& level) const // any thread
    {
        if constexpr (plain_kernel)
            return false;
        const std::size_t size = _own_size();
        Found found;
        if (size == 0 || !_find_in_copies(time, size, found) || !PackedLevels::is_packed(found.entry.payload, 1))
            return false;
        level = packed_level_chars[found.entry.payload & 0xF];
        return true;
    }
    // Whether record_unless_repeat of this one-bit level at the time would
    // leave the history as it is (a packed latest entry at or before it).
    bool repeats_level(char level, int time) const // simulation thread
    {
        return _record_of()._own_repeats_level(packed_level_codes[static_cast<unsigned char>(level)], time);
    }
    // The same for a level's code (packed_level_codes), for a history that
    // reads as `leader` does when it follows it: true at once, without
    // looking at the record they share.
    bool repeats_level_unless_following(const ValueHistory& leader, std::uint8_t code, int time) const // simulation thread
    {
        const ValueHistory* followed = _leader.load(std::memory_order_relaxed);
        if (followed == &leader)
            return true;
        return (followed ? *followed : *this)._own_repeats_level(code, time);
    }
    // Whether the latest entry lies at or before the time and is word for
    // word the latest entry of `other`, of this width: recording other's
    // latest value here unless it repeats would leave this history as it is.
    bool repeats_latest_of(const ValueHistory& other, int time) const // simulation thread
    {
        const ValueHistory& record = _record_of();
        const ValueHistory& others_record = other._record_of();
        if (record._size.load(std::memory_order_relaxed) == 0
            || others_record._size.load(std::memory_order_relaxed) == 0 || _bits() != other._bits())
            return false;
        const Entry latest = _unpack(record._latest.load(std::memory_order_relaxed));
        const Entry others = _unpack(others_record._latest.load(std::memory_order_relaxed));
        return latest.time <= time && latest.payload == others.payload && _is_packed(latest.payload);
    }

    std::size_t size() const { return _record_of()._own_size(); } // any thread
    // The time of the latest entry of this history's own record, which
    // must have one.
    int latest_time() const { return _unpack(_latest.load(std::memory_order_relaxed)).time; } // simulation thread
    // Entry i in time order (i below size()), for readers that walk a trace.
    int time_of_entry(std::size_t i) const; // any thread
    Value value_of_entry(std::size_t i) const; // any thread
    void clear(); // simulation thread

    // Subscribers are called on the simulation thread, as it records.
    void add_subscriber(ValueChangeSubscriber* subscriber); // simulation thread
    void remove_subscriber(ValueChangeSubscriber* subscriber); // simulation thread
    bool has_subscribers() const { return _first_subscriber != nullptr; } // simulation thread
    // Whether this history follows another's record (see the class comment).
    bool follows_another() const { return _leader.load(std::memory_order_acquire) != nullptr; } // any thread
    // Whether this history follows `leader`'s record: it then reads as `leader` does.
    bool follows(const ValueHistory& leader) const { return _leader.load(std::memory_order_relaxed) == &leader; } // simulation thread

    // Width 1 only: L at t - 1 and H at t (H then L for a falling edge).
    bool rising_edge(int t) const; // any thread
    bool falling_edge(int t) const; // any thread
    bool changed_at(int t) const; // any thread
    // Every entry within [min(a, b), max(a, b)] equals the value in force at the
    // lower end (and, for the second, that value is v).
    bool stable_between(int a, int b) const; // any thread
    bool stable_at_value(int a, int b, const Value& v) const; // any thread
    // The first time of the run of entries that ends in the value in force at
    // t; no_time when there is nothing at t or the signal never left all u.
    int last_change_time(int t) const; // any thread
    // Whether a value typed by the user fits a port of this width: a hex
    // number up to 2^width - 1, or a level text no longer than the width whose
    // levels, in either case, are all among the lower-case `levels` (an
    // upper-case U, Z, X, P or N counts as four). A hex number beyond 64 bits
    // throws std::out_of_range.
    bool accepts_value_text(const std::string& text, std::string_view levels) const; // any thread
    // One trace line per entry: "time: levels".
    void print() const; // any thread
    // The first broken invariant of the entries, the copies of the last two,
    // the packed values, the side store and the subscribers; empty when all
    // hold (recording thread only). It walks every entry: for tests, never
    // for a run.
    std::string check() const; // simulation thread

protected:
    // The reads of value_at and level_at on this history's own record, for
    // an owner that never follows another (a net reads its own on every
    // input read).
    Value _own_value_at(int time) const
    {
        const Found found = _find(time, _own_size());
        if (found.index < 0)
            return Value(_bits());
        return _value_of_payload(found.entry.payload);
    }
    char _own_level_at(int time) const
    {
        const Found found = _find(time, _own_size());
        if (found.index < 0)
            return LogicLevel::undefined;
        const std::uint32_t payload = found.entry.payload;
        if (PackedLevels::is_packed(payload, 1))
            return packed_level_chars[payload & 0xF];
        return _side_level(payload);
    }
    // repeats_level on this history's own record, of a level's code
    // (packed_level_codes). Forced inline: a call of it in the check of a
    // wire's repeated level (Net::take_repeated_level) makes that check
    // save and restore registers.
    [[gnu::always_inline]] bool _own_repeats_level(std::uint8_t code, int time) const
    {
        return code != 0xFF && _own_repeats_word(code, time);
    }
    // The same for a word packed for this history's width: the latest
    // entry lies at or before the time and is that word, so a record of it
    // unless it repeats would leave the history as it is. Forced inline,
    // as the one above.
    [[gnu::always_inline]] bool _own_repeats_word(std::uint32_t payload, int time) const
    {
        if (_size.load(std::memory_order_relaxed) == 0)
            return false;
        const Entry latest = _unpack(_latest.load(std::memory_order_relaxed));
        return latest.time <= time && latest.payload == payload;
    }
    // Whether the latest entry of this history's own record lies at or
    // before the time and holds a packed value: what repeats_latest_of asks
    // of a history that another follows, for the two records it shares.
    bool _own_latest_packed_by(int time) const
    {
        if (_size.load(std::memory_order_relaxed) == 0)
            return false;
        const Entry latest = _unpack(_latest.load(std::memory_order_relaxed));
        return latest.time <= time && _is_packed(latest.payload);
    }
    // `record` and `record_unless_repeat` of a one-bit value made of this
    // level, without building the value unless a subscriber is told.
    bool _record_level(char level, int time, bool unless_repeat)
    {
        if (_leads)
            _release_followers();
        return _store_level(level, time, unless_repeat);
    }
    template <bool noting_repeat = false>
    bool _store_level(char level, int time, bool unless_repeat, bool* repeated = nullptr)
    {
        const std::uint8_t code = packed_level_codes[static_cast<unsigned char>(level)];
        if (_bits() != 1 || code == 0xFF)
            return _store_anywhere_noting<noting_repeat>(level, time, unless_repeat, repeated);
        return _store_packed<noting_repeat>(code, 1, time, unless_repeat, level, repeated);
    }
    // Records as `record` (or `_record_level(level, time, false)`) does, in
    // one pass, and returns what `record_unless_repeat` (or
    // `_record_level(level, time, true)`) would have: false for a record
    // that only repeats the latest entry.
    bool _record_noting_repeat(const Value& value, int time)
    {
        if (_leads)
            _release_followers();
        bool repeated = false;
        _store<true>(value, time, false, &repeated);
        return !repeated;
    }
    bool _record_noting_repeat(char level, int time)
    {
        if (_leads)
            _release_followers();
        bool repeated = false;
        _store_level<true>(level, time, false, &repeated);
        return !repeated;
    }
    // `_record_noting_repeat` of a one-bit level, or of a word packed for
    // this width, where that needs no call: nobody follows this record, a
    // change is told to nobody, the record lands after a packed latest
    // entry (or repeats a level at its time, which stores nothing) and its
    // word fits the block at hand. Sets `changed` to what
    // `_record_noting_repeat` returns; false, with nothing recorded,
    // elsewhere. A caller whose every other call is its last then saves no
    // registers.
    bool _record_noting_repeat_without_call(char level, int time, bool& changed)
    {
        const std::uint8_t code = packed_level_codes[static_cast<unsigned char>(level)];
        if (_bits() != 1 || code == 0xFF)
            return false;
        return _record_packed_without_call<true>(code, 1, time, changed);
    }
    bool _record_noting_repeat_without_call(Packed packed, int time, bool& changed)
    {
        return _record_packed_without_call<false>(packed.payload, _bits(), time, changed);
    }
    // Both, for a payload packed for the width (`_store_packed`'s rules).
    template <bool level>
    bool _record_packed_without_call(std::uint32_t payload, int width, int time, bool& changed)
    {
        if constexpr (plain_kernel)
            return false;
        const std::size_t size = _size.load(std::memory_order_relaxed);
        if (_leads || size == 0)
            return false;
        const Entry latest = _unpack(_latest.load(std::memory_order_relaxed));
        if (latest.time > time || !PackedLevels::is_packed(latest.payload, width))
            return false;
        changed = payload != latest.payload;
        if constexpr (level)
            if (latest.time == time && !changed)
                return true;
        if (latest.time == time || (_tells && !PackedLevels::same_levels(payload, latest.payload, width)))
            return false;
        const std::uint64_t word = _word(time, payload);
        if (!_entries.append_without_call(size, _in_storage(word, width)))
            return false;
        _publish_appended(size, word, _word(latest.time, latest.payload));
        return true;
    }
    // Whether `_record_noting_repeat(level, time)` of the level's code
    // (packed_level_codes) would note a repeat of the latest entry of this
    // one-bit history, and where that entry lies: at the time, where the
    // word is already there (see _store_packed), or before it, where the
    // repeat appends a word (`_append_level`). A processor drives
    // its clock phases again on every evaluation. A history that follows
    // another finds the latest entry there: a repeat at that entry's own
    // time stores nothing in either record; a later one is its own.
    enum class LevelRepeat { none, at_latest_time, later };
    LevelRepeat _level_repeat(std::uint8_t code, int time) const
    {
        if constexpr (plain_kernel)
            return LevelRepeat::none;
        const ValueHistory& record = _record_of();
        const std::uint64_t latest = record._latest.load(std::memory_order_relaxed);
        if (static_cast<std::uint32_t>(latest) != code || code == 0xFF
            || record._size.load(std::memory_order_relaxed) == 0 || _leads || _bits() != 1)
            return LevelRepeat::none;
        const int latest_time = _unpack(latest).time;
        if (latest_time > time)
            return LevelRepeat::none;
        if (latest_time == time)
            return LevelRepeat::at_latest_time;
        return &record == this ? LevelRepeat::later : LevelRepeat::none;
    }
    // A one-bit entry of a level's code after the latest entry: a repeat
    // (see `_level_repeat`), or a change where `_appends_level_changes`.
    void _append_level(std::uint8_t code, int time)
    {
        _append(_size.load(std::memory_order_relaxed), _word(time, code), _latest.load(std::memory_order_relaxed), 1);
    }
    // `_append_level` of the levels after the first of a wave where
    // `_appends_level_changes(first, second, time)`: `second` at `time +
    // gap`, `first` at `time + period`, and so on, `count` levels with the
    // latest entry (0 < gap < period, every time within the time range).
    // The history keeps the wave's description, so that a read of a time
    // within it finds its entry by arithmetic (a clock's wire reads the
    // clock's laid-out edges at every update).
    void _append_wave(std::uint8_t first, std::uint8_t second, int time, int gap, int period, std::int64_t count);
    // The same where it needs no call (ChunkedWords::append_without_call);
    // false, with nothing stored, elsewhere.
    bool _append_level_without_call(std::uint8_t code, int time)
    {
        const std::size_t size = _size.load(std::memory_order_relaxed);
        const std::uint64_t word = _word(time, code);
        if (!_entries.append_without_call(size, _in_storage(word, 1)))
            return false;
        _publish_appended(size, word, _latest.load(std::memory_order_relaxed));
        return true;
    }
    // Whether `_record_noting_repeat` of one-bit levels alternating between
    // the codes `latest` and `next` (packed_level_codes), `next` first, at
    // rising times after `time` would append each as a change told to
    // nobody: this history's own record, whose latest entry holds `latest`
    // at `time`, with no subscriber and no follower.
    bool _appends_level_changes(std::uint8_t latest, std::uint8_t next, int time) const
    {
        if constexpr (plain_kernel)
            return false;
        if (_size.load(std::memory_order_relaxed) == 0 || _tells || _leads || follows_another() || _bits() != 1
            || latest == 0xFF || next == 0xFF || latest == next)
            return false;
        const Entry entry = _unpack(_latest.load(std::memory_order_relaxed));
        return entry.time == time && entry.payload == latest;
    }
    // The same for a value whose packed form for this width the caller
    // already holds, which the common case records without packing it;
    // `recorded` is the value, or the packed form alone where the value's
    // text is built only if needed.
    template <typename Recorded>
    bool _record_noting_repeat(const Recorded& recorded, Packed packed, int time)
    {
        if (_leads)
            _release_followers();
        bool repeated = false;
        _store_packed<true>(packed.payload, _bits(), time, false, recorded, &repeated);
        return !repeated;
    }
    // Sets the width of a history that has learnt it later (a net takes the
    // width of its first port); the entries recorded so far are dropped.
    void _set_width(int width);

    // The records of a leader whose followers take them too: the owner calls
    // `_share_with` for each follower afterwards. A value, or the char of a
    // one-bit level.
    bool _record_shared(const Value& value, int time, bool unless_repeat)
    {
        _news.told = false;
        return _store(value, time, unless_repeat);
    }
    bool _record_shared(Packed packed, int time, bool unless_repeat)
    {
        _news.told = false;
        return _store_packed(packed.payload, _bits(), time, unless_repeat, packed);
    }
    bool _record_level_shared(char level, int time, bool unless_repeat)
    {
        _news.told = false;
        return _store_level(level, time, unless_repeat);
    }
    // After a record of this leader through `_record_shared`, what `reader`
    // would record from it in the same way: a reader that follows this
    // history only tells its subscribers what its own record would have
    // told them, and an empty reader begins to follow when this history's
    // whole record is the one entry its own record would make. Returns
    // whether the reader took the record so; if not, the owner records it
    // into the reader as before. The owner calls this only for a reader
    // whose every record comes from this history's records.
    template <typename Recorded>
    bool _share_with(ValueHistory& reader, const Recorded& recorded, int time)
    {
        if constexpr (plain_kernel)
            return false;
        if (reader._leader.load(std::memory_order_relaxed) == this) {
            if (_news.told && reader._first_subscriber)
                reader._tell<Passed<Recorded>>(*this, _news.had_entry, _news.payload, recorded, time);
            return true;
        }
        if (reader._size.load(std::memory_order_relaxed) != 0 || _own_size() != 1)
            return false;
        return _begin_sharing(reader, recorded, time);
    }
    // Whether `reader`, told of this record's changes after `earlier` in the
    // same pass, would only post again what `earlier`'s tell posts: both
    // follow this record (so `_share_with` tells both from the same news),
    // `reader` leads nobody, and each tells one and the same subscriber,
    // which posts its part's evaluation itself (keyed by the part, the
    // same time and delay); the step runs one of equal evaluations. Asked
    // before either is told: a reader that begins to follow in the pass is
    // told otherwise.
    bool _tells_like(const ValueHistory& reader, const ValueHistory& earlier) const
    {
        if constexpr (plain_kernel)
            return false;
        const ValueChangeSubscriber* const subscriber = reader._first_subscriber;
        return subscriber && subscriber == earlier._first_subscriber && subscriber->_posted_part
            && !reader._more_subscribers && !earlier._more_subscribers && !reader._leads
            && reader._leader.load(std::memory_order_relaxed) == this
            && earlier._leader.load(std::memory_order_relaxed) == this;
    }
    // Whether two histories now tell their changes to the same first
    // subscriber (a part with two inputs on one net).
    static bool _first_told_alike(const ValueHistory& a, const ValueHistory& b)
    {
        return a._first_subscriber && a._first_subscriber == b._first_subscriber;
    }
    // A driver whose every record its owner makes here too, right after it
    // and in the same way (a gate's output that alone drives a wire taking
    // its changes at once, see Net), follows this record as readers do.
    // `_lead_from_start` makes `follower` follow while both records are
    // empty; false where either has entries or sharing already ties them.
    bool _lead_from_start(ValueHistory& follower);
    // The same in the middle of a run, for a follower whose record is
    // this one's, entry for entry, all packed, and short (it is compared
    // whole): it follows from now on, its own record kept as it is for a
    // reader still in it. False where that does not hold, with nothing
    // changed.
    bool _lead_from_now(ValueHistory& follower);
    // Long enough for the drives in turn at the start of a run.
    static constexpr std::size_t _most_led_from_now = 8;
    // Whether other histories follow this one's record.
    bool _has_followers() const { return _leads; }
    // Records this one-bit level (its code, packed_level_codes) at the time
    // as `_record_level_shared(level, time, true)` would, where that changes
    // the record just as `follower`'s own record would; the follower has
    // told its subscribers first what its own record would have told them.
    // False, with nothing told or recorded, where `follower` does not
    // follow this history or its own record would differ: a repeat, which
    // it stores and this history leaves out (see `_level_repeat` for the
    // one at the latest entry's time, which stores nothing in either), or a
    // latest entry after the time. A one-bit history only. Inline: a gate
    // event of a gate-level design passes here.
    bool _lead_level(ValueHistory& follower, char level, std::uint8_t code, int time)
    {
        return code != 0xFF && _lead_record(follower, level, code, 1, time);
    }
    // `_lead_level` where it needs no call: a follower that tells nobody,
    // this history subscribed by nobody, the record landing after its
    // latest entry in the block at hand. False, with nothing told or
    // recorded, elsewhere; the caller then asks `_lead_level`. Apart, so
    // that a wire's update for a gate's output keeps no frame for the
    // rare calls.
    bool _lead_level_without_call(const ValueHistory& follower, std::uint8_t code, int time)
    {
        if constexpr (plain_kernel)
            return false;
        if (follower._leader.load(std::memory_order_relaxed) != this || follower._tells || _first_subscriber
            || code == 0xFF)
            return false;
        const std::size_t size = _size.load(std::memory_order_relaxed);
        if (size == 0)
            return false;
        const Entry latest = _unpack(_latest.load(std::memory_order_relaxed));
        if (latest.time >= time || latest.payload == code || !PackedLevels::is_packed(latest.payload, 1))
            return false;
        const std::uint64_t word = _word(time, code);
        if (!_entries.append_without_call(size, _in_storage(word, 1)))
            return false;
        // What `_store_at_end` notes for the followers, told to nobody else.
        _news.told = false;
        if (_tells && !PackedLevels::same_levels(code, latest.payload, 1))
            _news = {true, true, latest.payload};
        _publish_appended(size, word, _word(latest.time, latest.payload));
        return true;
    }
    // Whether `_share_with(reader, ...)` after a record of this history
    // would at most post the part of the reader's one subscriber: the
    // reader follows this record, leads nobody and tells no more than one
    // subscriber, which posts its part itself (what `_tell` then does).
    // `_share_by_post` is that share.
    bool _shares_by_post(const ValueHistory& reader) const
    {
        if constexpr (plain_kernel)
            return false;
        const ValueChangeSubscriber* const first = reader._first_subscriber;
        return reader._leader.load(std::memory_order_relaxed) == this && !reader._leads
            && !reader._more_subscribers && (!first || first->_posted_part);
    }
    void _share_by_post(const ValueHistory& reader, int time) const
    {
        if (const ValueChangeSubscriber* const first = reader._first_subscriber; first && _news.told)
            _post_evaluation(first->_posted_part, first->_posted_delay, time);
    }
    // The same for a word packed for this history's width, recorded as
    // `_record_shared(packed, time, true)` would (a bus's one driver).
    bool _lead_word(ValueHistory& follower, Packed packed, int time)
    {
        const int width = _bits();
        return PackedLevels::is_packed(packed.payload, width)
            && _lead_record(follower, packed, packed.payload, width, time);
    }
    // Both, for a payload packed for the width.
    template <typename Recorded>
    bool _lead_record(ValueHistory& follower, Recorded recorded, std::uint32_t payload, int width, int time)
    {
        if (follower._leader.load(std::memory_order_relaxed) != this)
            return false;
        // The follower's own record would be this one's: the rules of
        // `_store_packed` (and, into an empty record, `_store_anywhere`),
        // which tell before they store. Once they hold, the checks of this
        // history's own store have their answers: it lands at the end.
        const std::size_t size = _size.load(std::memory_order_relaxed);
        if (size == 0) {
            _lead_first_record(follower, recorded, time);
            _news.told = false;
            _store_anywhere(recorded, time, true);
            return true;
        }
        const Entry latest = _unpack(_latest.load(std::memory_order_relaxed));
        if (latest.time > time || latest.payload == payload || !PackedLevels::is_packed(latest.payload, width))
            return false;
        if (follower._tells && !PackedLevels::same_levels(payload, latest.payload, width))
            follower._notify<Recorded>(recorded, Found{static_cast<std::ptrdiff_t>(size) - 1, latest}, time);
        _news.told = false;
        _store_at_end(payload, width, time, recorded, size, latest);
        return true;
    }
    template <typename Recorded>
    void _lead_first_record(ValueHistory& follower, Recorded recorded, int time);
    // What `record_unless_repeat` of the value in force at the time, and a
    // plain `record` after a repeat, leave in the history, done by copying
    // the entry in force with the new time instead of decoding and packing
    // its value (a part re-sending what it drives). `done` is false where
    // that path does not apply (nothing in force, a history that shares
    // records).
    struct Resent {
        bool done = false;
        std::uint32_t payload = 0;
    };
    Resent _record_in_force_again(int time);
    // The value of a payload of this history, as value_at gives it.
    Value _value_of(std::uint32_t payload) const { return _value_of_payload(payload); }
    // A follower of this history keeps a copy of its record from now on:
    // the reader stops taking this history's records (it leaves a net).
    void _unshare(ValueHistory& follower)
    {
        if (follower._leader.load(std::memory_order_relaxed) == this)
            follower._keep_own_record();
    }
    // This history gives up its record to its followers, as it is going
    // away with no reader left: the first takes the storage itself and
    // leads the others.
    void _hand_over_record();
    // A follower takes a copy of its leader's record and stops following
    // (its direction changes, so its records may stop being its leader's).
    void _keep_own_record();
    // A follower stops following without a copy, as it is going away.
    void _stop_following();

private:
    friend class ValueChange;

    // The history whose record this one reads: its leader's, or its own.
    const ValueHistory& _record_of() const
    {
        const ValueHistory* leader = _leader.load(std::memory_order_acquire);
        return leader ? *leader : *this;
    }
    std::size_t _own_size() const { return _size.load(std::memory_order_acquire); }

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
    // An entry word as the entries keep it, and back (see
    // PackedLevels::stored_form and stored_wide_form); `width` is the
    // history's.
    static std::uint64_t _in_storage(std::uint64_t word, int width)
    {
        if constexpr (plain_kernel)
            return word;
        if (width < 3 || width > PackedLevels::max_width) {
            if (width < _first_address_width || width > _last_address_width)
                return word;
            return (word & 0xFFFFFFFF'00000000ull)
                | PackedLevels::stored_wide_form(static_cast<std::uint32_t>(word), width);
        }
        return (word & 0xFFFFFFFF'00000000ull) | PackedLevels::stored_form(static_cast<std::uint32_t>(word), width);
    }
    static std::uint64_t _out_of_storage(std::uint64_t word, int width)
    {
        if constexpr (plain_kernel)
            return word;
        if (width >= _first_address_width && width <= _last_address_width)
            return (word & 0xFFFFFFFF'00000000ull)
                | PackedLevels::from_stored_wide_form(static_cast<std::uint32_t>(word), width);
        return _in_storage(word, width);
    }
    std::uint64_t _load(std::size_t i) const { return _out_of_storage(_entries.load(i), _bits()); }
    void _put(std::size_t i, std::uint64_t word) { _entries.store(i, _in_storage(word, _bits())); }
    // The narrow entries that suit the width (see ChunkedWords): buses of up
    // to ten bits keep twelve bits of value, address buses (11 to 16 bits)
    // one bit more than their width, every other width eight.
    static constexpr int _first_address_width = 11;
    static constexpr int _last_address_width = 16;
    void _suit_entries_to_width(int width)
    {
        if (width >= _first_address_width && width <= _last_address_width)
            _entries.set_narrow_low_bits(static_cast<unsigned>(width) + 1);
        else
            _entries.set_narrow_low_bits(width >= 3 && width <= 10 ? 12 : 8);
    }
    Entry _entry(std::size_t i) const { return _unpack(_load(i)); }
    // The time of entry i alone: the storage form never changes it.
    int _time_of(std::size_t i) const { return static_cast<int>(static_cast<std::uint32_t>(_entries.load(i) >> 32)); }
    Found _find(int time, std::size_t size) const
    {
        if constexpr (plain_kernel)
            return _search(time, size);
        if (size == 0)
            return {-1, {}};
        // Most reads ask for a time at or after the latest entry.
        const Entry latest = _unpack(_latest.load(std::memory_order_acquire));
        if (latest.time <= time)
            return {static_cast<std::ptrdiff_t>(size) - 1, latest};
        // Next, the entry before it: a part reads its inputs one delay back,
        // and a net that another part changed in the same time step has
        // just got a newer entry. A reader racing with an append may see a
        // newer copy here, later than the time, and then searches.
        if (size >= 2) {
            const Entry before = _unpack(_before_latest.load(std::memory_order_acquire));
            if (before.time <= time)
                return {static_cast<std::ptrdiff_t>(size) - 2, before};
        }
        return _search(time, size);
    }
    // The first two ways of `_find` (of a size above 0) alone: the entry in
    // force where it is the latest or the one before it, whose copies the
    // history keeps; false where `_find` would search. `_find` keeps its
    // own form: written through this, it compiled worse into some of its
    // many inlined readers (see the kernel's MEASUREMENTS.md).
    bool _find_in_copies(int time, std::size_t size, Found& found) const
    {
        const Entry latest = _unpack(_latest.load(std::memory_order_acquire));
        if (latest.time <= time) {
            found = {static_cast<std::ptrdiff_t>(size) - 1, latest};
            return true;
        }
        if (size >= 2) {
            const Entry before = _unpack(_before_latest.load(std::memory_order_acquire));
            if (before.time <= time) {
                found = {static_cast<std::ptrdiff_t>(size) - 2, before};
                return true;
            }
        }
        return false;
    }
    Found _search(int time, std::size_t size) const;
    // The entry in force at the time within a wave that `_append_wave`
    // described and no record has changed since: the history's size is
    // still the wave's end, its latest entry the wave's last. False
    // elsewhere, and for a reader that met the recording thread describing
    // another wave.
    bool _wave_entry(int time, std::size_t size, Found& found) const;
    // The wave's description goes: the record changes in place.
    void _forget_wave();
    // _find for a time that often lies before the last two entries and at
    // or after the third from the end.
    Found _find_before_end(int time, std::size_t size) const
    {
        if (!plain_kernel && size >= 3 && _unpack(_before_latest.load(std::memory_order_acquire)).time > time) {
            const Entry third = _entry(size - 3);
            if (third.time <= time)
                return {static_cast<std::ptrdiff_t>(size) - 3, third};
        }
        return _find(time, size);
    }
    // packed_at of this record of `size` entries.
    bool _packed_in_force(int time, std::size_t size, std::uint32_t& payload) const
    {
        const Found found = _find_before_end(time, size);
        if (found.index < 0 || !_is_packed(found.entry.payload))
            return false;
        payload = found.entry.payload;
        return true;
    }
    // How a recorded value fits an entry word: packed, or through the side store.
    struct Packing {
        bool packed = false;
        std::uint32_t payload = 0;
    };
    std::uint32_t _side_payload(const Value& value);
    // Whether a payload holds the levels themselves rather than a side store reference.
    bool _is_packed(std::uint32_t payload) const { return PackedLevels::is_packed(payload, _bits()); }
    // The text of a payload into `text` (width characters); false when a
    // reader met a stale reference after a clear.
    bool _decode(std::uint32_t payload, char* text) const
    {
        const int w = _bits();
        if (!PackedLevels::is_packed(payload, w))
            return _decode_side(payload, text);
        PackedLevels::unpack(payload, w, text);
        return true;
    }
    bool _decode_side(std::uint32_t payload, char* text) const;
    // level_at of a one-bit payload that refers to the side store.
    char _side_level(std::uint32_t payload) const;
    // All u where the text is lost to a clear.
    Value _value_of_payload(std::uint32_t payload) const
    {
        Value value(_bits());
        _decode(payload, value.data());
        return value;
    }
    // The one recording path of `record` and `record_unless_repeat`. Nearly
    // every record in a run packs into its entry word and lands at or after
    // a packed latest entry: that case is settled here against the latest
    // word alone, by the rules of `_store_anywhere`, which takes the rest.
    // Values of up to eight bits are packed here; wider ones out of line,
    // so that the path of a gate's one bit stays short.
    template <bool noting_repeat = false>
    bool _store(const Value& value, int time, bool unless_repeat, bool* repeated = nullptr)
    {
        const int w = value.width();
        std::uint32_t payload = 0;
        if (w != _bits() || w > PackedLevels::max_width || !PackedLevels::pack(value.c_str(), w, payload))
            return _store_noting<noting_repeat>([&](bool unless) { return _store_wide(value, time, unless); },
                                                unless_repeat, repeated);
        return _store_packed<noting_repeat>(payload, w, time, unless_repeat, value, repeated);
    }
    // `_store` of a value wider than eight bits, or of one it cannot pack.
    bool _store_wide(const Value& value, int time, bool unless_repeat);
    // The fast path for a value that packs into `payload` of this width
    // (which the caller passes, so that a level's path knows it is 1);
    // `recorded` is the Value itself, or the char of a one-bit level, whose
    // value is built only out of line, where it is needed. `noting_repeat`
    // sets `repeated` to whether the record only repeats the latest entry
    // (what `unless_repeat` leaves out); it is stored all the same.
    template <bool noting_repeat = false, typename Recorded>
    bool _store_packed(std::uint32_t payload, int width, int time, bool unless_repeat, const Recorded& recorded,
                       bool* repeated = nullptr)
    {
        const std::size_t size = _size.load(std::memory_order_relaxed);
        if (plain_kernel || size == 0)
            return _store_anywhere_noting<noting_repeat>(recorded, time, unless_repeat, repeated);
        const Entry latest = _unpack(_latest.load(std::memory_order_relaxed));
        if (latest.time > time || !PackedLevels::is_packed(latest.payload, width))
            return _store_anywhere_noting<noting_repeat>(recorded, time, unless_repeat, repeated);
        if constexpr (noting_repeat)
            *repeated = payload == latest.payload;
        else if (unless_repeat && payload == latest.payload)
            return false;
        // The word already there, which tells nobody: a part drives a pin
        // again in the same time step (levels only: see the kernel's
        // MEASUREMENTS.md).
        if constexpr (noting_repeat && std::is_same_v<Recorded, char>)
            if (latest.time == time && payload == latest.payload)
                return true;
        _store_at_end(payload, width, time, recorded, size, latest);
        return true;
    }
    // The store of `_store_packed` once the record is known to land at or
    // after the latest entry of `size`, packed: tells, then replaces it or
    // appends. Forced inline: every record of a run passes here, and left
    // to itself GCC makes it a call.
    template <typename Recorded>
    [[gnu::always_inline]] void _store_at_end(std::uint32_t payload, int width, int time, const Recorded& recorded, std::size_t size,
                       Entry latest)
    {
        if (_tells && !PackedLevels::same_levels(payload, latest.payload, width)) {
            // A net's record tells only its followers, through `_news`.
            if (_first_subscriber)
                _notify<Passed<Recorded>>(recorded, Found{static_cast<std::ptrdiff_t>(size) - 1, latest}, time);
            else
                _news = {true, true, latest.payload};
        }
        const std::uint64_t word = _word(time, payload);
        if (latest.time == time) {
            _entries.store(size - 1, _in_storage(word, width));
            _latest.store(word, std::memory_order_release);
        } else {
            // Only this thread writes the copies: the latest one is at hand.
            _append(size, word, _word(latest.time, latest.payload), width);
        }
    }
    bool _store_anywhere(const Value& value, int time, bool unless_repeat);
    // The same for a level (char) or a packed word (Packed), as the value it
    // stands for (`_as_value`).
    template <typename Recorded>
    bool _store_anywhere(Recorded recorded, int time, bool unless_repeat);
    // `_store_noting` of `_store_anywhere`: the rare ways of `_store_level`
    // and `_store_packed`. Never inline: inline, its closure was built on
    // every record, before the common way was known.
    template <bool noting_repeat, typename Recorded>
    [[gnu::noinline]] bool _store_anywhere_noting(const Recorded& recorded, int time, bool unless_repeat,
                                                  bool* repeated)
    {
        return _store_noting<noting_repeat>([&](bool unless) { return _store_anywhere(recorded, time, unless); },
                                            unless_repeat, repeated);
    }
    static Value _as_value(char level) { return Value(level, 1); }
    Value _as_value(Packed packed) const { return _value_of_payload(packed.payload); }
    // `store(unless_repeat)` of a store that tells a repeat only by leaving
    // it out (`_store_anywhere`, `_store_wide`): noting a repeat, it tries
    // that first and then stores plainly.
    template <bool noting_repeat, typename Store>
    static bool _store_noting(const Store& store, bool unless_repeat, bool* repeated)
    {
        if constexpr (!noting_repeat) {
            return store(unless_repeat);
        } else {
            *repeated = !store(true);
            return *repeated ? store(false) : true;
        }
    }
    bool _differs(const Value& value, const Packing& packing, const Found& in_force) const;
    // Whether the payload holds this very text, case included.
    bool _holds_text(const Value& value, const Packing& packing, std::uint32_t payload) const;
    bool _payloads_equal(std::uint32_t a, std::uint32_t b) const;
    // The width as the recording thread set it.
    int _bits() const { return _width.load(std::memory_order_relaxed); }
    std::size_t _side_words() const { return (static_cast<std::size_t>(_bits()) + 7) / 8; }
    // A new entry at `position` of `size`; nearly always the end.
    void _insert(std::size_t position, std::size_t size, std::uint64_t word, int width)
    {
        if (position != size) {
            _insert_before_end(position, size, word);
            return;
        }
        _append(size, word, _latest.load(std::memory_order_relaxed), width);
    }
    // A new entry at the end, after `latest`, the word of the latest entry.
    // Forced inline: left to itself GCC calls it from the update of a wire
    // that its driver follows (see the kernel's MEASUREMENTS.md).
    [[gnu::always_inline]] void _append(std::size_t size, std::uint64_t word, std::uint64_t latest, int width)
    {
        _entries.append(size, _in_storage(word, width));
        _publish_appended(size, word, latest);
    }
    // After the new entry's word is stored: the copies, then the size that
    // publishes it.
    void _publish_appended(std::size_t size, std::uint64_t word, std::uint64_t latest)
    {
        _before_latest.store(latest, std::memory_order_release);
        _latest.store(word, std::memory_order_release);
        _size.store(size + 1, std::memory_order_release);
    }
    void _insert_before_end(std::size_t position, std::size_t size, std::uint64_t word);
    // Tells the subscribers of a record of a Value, a level (char) or a
    // packed word (Packed), or notes the news for the followers alone. The
    // small forms pass by value (`Passed`).
    template <typename Recorded>
    void _notify(Recorded recorded, const Found& in_force, int time);
    template <typename Recorded>
    using Passed = std::conditional_t<std::is_same_v<Recorded, Value>, const Value&, Recorded>;
    // Tells this history's subscribers of a change of `source`'s record
    // (its own, or that of the leader it follows), or notes the news for
    // its followers. Inline, with the change's parts as arguments: a tell
    // that posts its one subscriber's part (most tells of a record shared
    // with a net's reader) builds no change and makes no call to get there;
    // only a subscriber that is called gets the change built.
    template <typename Recorded>
    void _tell(const ValueHistory& source, bool had_entry, std::uint32_t payload, Recorded recorded, int time)
    {
        if (_leads)
            _news = {true, had_entry, payload};
        ValueChangeSubscriber* const first = _first_subscriber;
        if (!first)
            return;
        // Subscribers come and go only between runs, never while told.
        if (_more_subscribers) {
            _tell_every<Recorded>(source, had_entry, payload, recorded, time);
            return;
        }
        if (Component* const part = first->_posted_part; part && !plain_kernel) {
            _post_evaluation(part, first->_posted_delay, time);
            return;
        }
        first->value_changed(this, source._change(had_entry, payload, recorded, time));
    }
    // A tell to more than one subscriber. Never inline: in _tell it would
    // make every tell save and restore registers for it.
    template <typename Recorded>
    [[gnu::noinline]] void _tell_every(const ValueHistory& source, bool had_entry, std::uint32_t payload,
                                       Recorded recorded, int time);
    // A tell to a subscriber that posts `part`'s evaluation itself
    // (ValueChangeSubscriber::_post_after_change).
    static void _post_evaluation(Component* part, int delay, int time);
    // What _tell notes for the followers, for a change told to nobody else.
    void _note_news(const Found& in_force);
    // The change this history tells of a record.
    template <typename Recorded>
    ValueChange _change(bool had_entry, std::uint32_t payload, const Recorded& recorded, int time) const
    {
        return ValueChange(*this, had_entry, payload, recorded, time);
    }
    ValueChange _change(bool had_entry, std::uint32_t payload, Packed packed, int time) const
    {
        return ValueChange(*this, had_entry, payload, true, packed.payload, time);
    }
    // The subscribers after the first, kept out of the common case of one
    // (see the kernel's MEASUREMENTS.md).
    [[gnu::noinline]] void _notify_others(const ValueChange& change);
    Value _value_before(int t) const;
    char _level_before(int t) const;
    std::string _check_subscribers() const;
    std::string _check_sharing() const;

    // Sharing (see the class comment). Out of line: none of it is on the
    // path of a record that lands at the end of a history.
    // A net's record is followed by its reader and its driver, in place.
    using Followers = SmallVector<ValueHistory*, 2>;
    bool _begin_sharing(ValueHistory& reader, const Value& value, int time);
    template <typename Recorded>
    bool _begin_sharing(ValueHistory& reader, Recorded recorded, int time);
    // The followers go on with the record as it is: the first takes a copy
    // and leads the others, and this history goes on alone.
    void _release_followers();
    void _lead_instead(ValueHistory& heir, const Followers& others);
    void _drop_follower(const ValueHistory* follower);
    // Makes `follower` read this record from now on; its own is empty.
    void _take_follower(ValueHistory& follower);
    void _update_tells() { _tells = _first_subscriber != nullptr || _leads; }

    // What few histories need: texts that do not pack into an entry word,
    // subscribers after the first, and the followers. Made on first need by
    // the thread that records or subscribes, never by a reader, and
    // published with release ordering so that a reader sees it whole; kept
    // until destruction. The side store, in turn, is made only for a first
    // text: a gate-level design makes a rare part for every net's followers,
    // and one with the store inside cost 96 bytes more.
    struct Side {
        ChunkedWords words;
        std::size_t size = 0;
    };
    // A wave of alternating levels laid out by `_append_wave`: entries
    // [begin, end), the first at `time`, each odd one `gap` after the even
    // one before it, each even one `period` after the even one before it;
    // `last` is the word of the last. Written by the recording thread as a
    // sequence lock (`version` odd while it writes); `end` is 0 for none.
    struct Wave {
        std::atomic<std::uint32_t> version{0};
        std::atomic<std::size_t> begin{0};
        std::atomic<std::size_t> end{0};
        std::atomic<std::uint64_t> last{0};
        std::atomic<int> time{0};
        std::atomic<int> gap{0};
        std::atomic<int> period{0};
        std::atomic<std::uint32_t> codes{0}; // the first's, and the second's above it
    };
    struct Rare {
        std::atomic<Side*> side{nullptr};
        std::vector<ValueChangeSubscriber*> other_subscribers;
        Followers followers;
        // Made for a clock's output alone, kept until destruction.
        std::atomic<Wave*> wave{nullptr};
        ~Rare()
        {
            delete side.load(std::memory_order_relaxed);
            delete wave.load(std::memory_order_relaxed);
        }
    };
    Rare& _rare_part();
    Side& _side_part();
    // The words of the side store in use; 0 where there is none.
    std::size_t _side_size() const;
    // What some reads and records need, a run's gate events none, comes
    // first; the fields of a record and of a follower's every read last,
    // where the owner's own hot fields follow them (Port and Net derive
    // from this history last): a gate event touches few cache lines of a
    // port or a net.
    std::atomic<Rare*> _rare{nullptr};
    // Where the last search before the latest entry ended. Reads of a
    // history that holds future entries (a source that laid out its whole
    // waveform) move forward through it, mostly to this entry or the next.
    // Only a hint, checked before use, so a relaxed atomic that any reader
    // may set.
    mutable std::atomic<std::size_t> _search_hint{0};
    // The hint of a history whose rare part describes a wave laid out ahead
    // (Wave), which a search asks instead; no search moves it.
    static constexpr std::size_t _wave_hint = SIZE_MAX;
    // Its cursor, which every record writes through, comes last.
    ChunkedWords _entries;
    // What a record and a read of this history's own record touch.
    std::atomic<std::size_t> _size{0};
    // A copy of the latest entry: most reads and every record look at it, and
    // here they need not reach into the chunks.
    std::atomic<std::uint64_t> _latest{0};
    // A copy of the entry before the latest one, when there are two.
    std::atomic<std::uint64_t> _before_latest{0};
    // What the last `_record_shared` told, for the followers to tell their
    // subscribers: whether the value in force changed, and the entry that
    // was in force before (as ValueChange carries it).
    struct News {
        bool told = false;
        bool had_entry = false;
        std::uint32_t payload = 0;
    };
    News _news;
    // What every record and every history that follows another touch.
    std::atomic<int> _width;
    // Whether a record that changes the value in force is told to anybody:
    // a subscriber, or the followers through `_news`.
    bool _tells = false;
    // Whether other histories follow this one's record.
    bool _leads = false;
    // Whether subscribers after the first wait in the rare part: told
    // without reaching for it, which lies on a line of its own.
    bool _more_subscribers = false;
    // Nearly every history has at most one subscriber (the component of an
    // input); it is kept in the object, the rest in the rare part.
    ValueChangeSubscriber* _first_subscriber = nullptr;
    // The leader whose record this history follows, if any.
    std::atomic<ValueHistory*> _leader{nullptr};
};

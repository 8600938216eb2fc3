/*
 * Keeps a history as words in rising time order, each joining a time with a payload that is either
 * packed levels or a reference to text in a side store. A record first finds the entry in force at
 * its time, tells the subscribers if the value differs, and only then rewrites that entry or puts
 * in a new one. One thread writes, while readers on others may search at any moment, so entries
 * and pointers are published with release stores and storage outlives a clear. A history can also
 * follow a leader whose record equals its own: its reads then go to the leader until it needs a
 * record of its own. When a leader is cleared or destroyed, its first follower takes over the
 * record and the other followers.
 */
#include "Kernel/ValueHistory.h"

#include "Error.h"
#include "Kernel/EventSimulator.h"
#include "Support/HexText.h"
#include "LogicLevel.h"
#include "Kernel/PackedLevels.h"
#include "TLog.h"
#include "Support/TextUtils.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string_view>

namespace {

// Equality as LogicLevel::same sees it, level by level, where _holds_text compares the bytes
// themselves. A width of 0 makes any two texts equal.
bool same_text(const char* a, const char* b, int width)
{
    for (int i = 0; i < width; ++i)
        if (!LogicLevel::same(a[i], b[i]))
            return false;
    return true;
}

// The fences of a wave's sequence lock. g++ warns (-Wtsan) that ThreadSanitizer does not model fences: these order
// only atomic fields, which never race, so the stress run misses nothing by it.
void sequence_fence(std::memory_order order)
{
#ifdef __SANITIZE_THREAD__
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtsan"
#endif
    std::atomic_thread_fence(order);
#ifdef __SANITIZE_THREAD__
#pragma GCC diagnostic pop
#endif
}

}

// A width of 0 leaves the width open: the first value that reaches _store_anywhere then sets it.
ValueHistory::ValueHistory(int width)
    : _width(width)
{
    _suit_entries_to_width(width);
}

// The order matters. The leader must drop its pointer to this history, and the followers must get
// the record, while the rare part that holds the follower list and the side store still exists.
ValueHistory::~ValueHistory()
{
    _stop_following();
    _hand_over_record();
    delete _rare.load(std::memory_order_relaxed);
}

// The clear comes first because it may make a follower copy this record, and that copy decodes the
// entries by the old width.
void ValueHistory::_set_width(int width)
{
    clear();
    _width.store(width, std::memory_order_relaxed);
    _suit_entries_to_width(width);
}

// Lets the reader follow if this record's latest word is exactly the value at that time, so the
// value must be recorded here before the call. A value that does not pack is refused, since its
// payload would be a place in one history's own side store. That the reader is empty is for the
// caller to ensure.
bool ValueHistory::_begin_sharing(ValueHistory& reader, const Value& value, int time)
{
    // The reader's own record of the value into its empty history would
    // store this very word, and tell of any value but all u.
    std::uint32_t payload = 0;
    if (reader._leader.load(std::memory_order_relaxed) || value.width() != _bits() || reader._bits() != _bits()
        || !PackedLevels::pack(value.c_str(), value.width(), payload)
        || _latest.load(std::memory_order_relaxed) != _word(time, payload))
        return false;
    // Told while the reader still has no leader, so a subscriber that reads it finds the state
    // before this value. With no entry in force, the change gives a fresh value of the width as
    // the old one.
    if (reader._first_subscriber && !value.is_all_undefined())
        reader._tell<const Value&>(reader, false, 0, value, time);
    _take_follower(reader);
    return true;
}

// The release store pairs with the acquire loads in the reading methods: a thread that sees the
// leader also sees what the leader had published. _leads mirrors whether the list is empty, and
// _tells has to be worked out again after each change of it.
void ValueHistory::_take_follower(ValueHistory& follower)
{
    follower._leader.store(this, std::memory_order_release);
    _rare_part().followers.push_back(&follower);
    _leads = true;
    _update_tells();
}

template <typename Recorded>
bool ValueHistory::_begin_sharing(ValueHistory& reader, Recorded recorded, int time)
{
    return _begin_sharing(reader, _as_value(recorded), time);
}

// The template bodies live in this source file, so the forms that other files call have to be
// instantiated here, or those files would not link.
template bool ValueHistory::_begin_sharing<char>(ValueHistory&, char, int);
template bool ValueHistory::_begin_sharing<ValueHistory::Packed>(ValueHistory&, Packed, int);

// Two empty histories of one width are equal without any comparison. A follower that leads others,
// or a leader that follows, is refused, which keeps sharing one level deep as _check_sharing
// demands.
bool ValueHistory::_lead_from_start(ValueHistory& follower)
{
    if (plain_kernel || &follower == this || _leader.load(std::memory_order_relaxed) || _own_size() != 0
        || follower._leader.load(std::memory_order_relaxed) || follower._leads
        || follower._size.load(std::memory_order_relaxed) != 0 || follower._bits() != _bits())
        return false;
    _take_follower(follower);
    return true;
}

// Starts sharing in the middle of a run, when both histories already hold the same few entries.
// The limit _most_led_from_now bounds the cost of comparing them, and empty records are left to
// _lead_from_start.
bool ValueHistory::_lead_from_now(ValueHistory& follower)
{
    const std::size_t size = _own_size();
    if (plain_kernel || &follower == this || _leader.load(std::memory_order_relaxed)
        || follower._leader.load(std::memory_order_relaxed) || follower._leads || follower._bits() != _bits()
        || follower._size.load(std::memory_order_relaxed) != size || size == 0 || size > _most_led_from_now)
        return false;
    // Equal words mean equal values only while they are packed. A reference counts places in its
    // own history's side store, so the same number could stand for different text in the two.
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint64_t word = _load(i);
        if (word != follower._load(i) || !_is_packed(_unpack(word).payload))
            return false;
    }
    // Its own record stays as it is for a reader still in it: its words
    // are the first of this record's.
    follower._forget_wave();
    _take_follower(follower);
    return true;
}

// Tells a follower of the first value in the shared record. The index -1 says that nothing was in
// force before, which counts as all u, so a first value of all u is no change and stays silent.
template <typename Recorded>
void ValueHistory::_lead_first_record(ValueHistory& follower, Recorded recorded, int time)
{
    if (follower._tells && !_as_value(recorded).is_all_undefined())
        follower._notify<Recorded>(recorded, Found{-1, {}}, time);
}

template void ValueHistory::_lead_first_record<char>(ValueHistory&, char, int);
template void ValueHistory::_lead_first_record<ValueHistory::Packed>(ValueHistory&, Packed, int);

// Turns a follower into a history of its own by copying the leader's entries. It does nothing
// without a leader, and a leader with no entries just leaves an empty record.
void ValueHistory::_keep_own_record()
{
    ValueHistory* leader = _leader.load(std::memory_order_relaxed);
    if (!leader)
        return;
    // Written like appends, then published with the size; readers go on
    // reading the leader's equal record until the leader is let go.
    const std::size_t n = leader->_own_size();
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Entry entry = leader->_entry(i);
        std::uint32_t payload = entry.payload;
        if (!_is_packed(payload)) {
            Value value(_bits());
            leader->_decode(payload, value.data());
            // A reference is valid only in the leader's side store, so the text is decoded and
            // stored again in this one, which gives a new payload for the same value.
            payload = _side_payload(value);
        }
        word = _word(entry.time, payload);
        _entries.append(i, _in_storage(word, _bits()));
    }
    if (n >= 2)
        _before_latest.store(_load(n - 2), std::memory_order_release);
    _latest.store(word, std::memory_order_release);
    // A search position from before the copy says nothing about these entries, and no wave is
    // described for them, so the search starts from a plain index.
    _search_hint.store(0, std::memory_order_relaxed);
    _size.store(n, std::memory_order_release);
    _stop_following();
}

// The reverse of _take_follower. It changes the leader's follower list, so code that walks that
// list while followers leave must walk a copy.
void ValueHistory::_stop_following()
{
    ValueHistory* leader = _leader.load(std::memory_order_relaxed);
    if (!leader)
        return;
    _leader.store(nullptr, std::memory_order_release);
    leader->_drop_follower(this);
}

// When the last follower leaves, _leads turns false, and a history without subscribers then stops
// telling of its records.
void ValueHistory::_drop_follower(const ValueHistory* follower)
{
    Followers& followers = _rare_part().followers;
    erase(followers, const_cast<ValueHistory*>(follower));
    _leads = !followers.empty();
    _update_tells();
}

// Used when this record is about to be emptied but its followers still need it. The first follower
// copies the entries and leads the rest. This history keeps its own storage, unlike in
// _hand_over_record.
void ValueHistory::_release_followers()
{
    if (!_leads)
        return;
    // A copy of the list, because the heir takes itself out of the original when it lets go of
    // this leader.
    const Followers followers = _rare_part().followers;
    ValueHistory* heir = followers.front();
    // The others read this record until they follow the heir's complete copy.
    heir->_keep_own_record();
    _lead_instead(*heir, followers);
}

// Used when this history is going away: the heir gets the storage itself by a swap, so the cost
// does not grow with the number of entries.
void ValueHistory::_hand_over_record()
{
    if (!_leads)
        return;
    const Followers followers = _rare_part().followers;
    ValueHistory* heir = followers.front();
    // The heir's own storage, unused while it followed, goes with this one.
    heir->_entries.swap(_entries);
    // The entries' references are places in this very side store, so it must move along with them.
    // If the heir had a store of its own, it comes back here in exchange, emptied.
    if (_side_size() > 0) {
        Rare& rare = *_rare.load(std::memory_order_relaxed);
        Side* mine = rare.side.load(std::memory_order_relaxed);
        Side* heirs = heir->_rare_part().side.load(std::memory_order_relaxed);
        if (heirs)
            heirs->size = 0;
        heir->_rare_part().side.store(mine, std::memory_order_release);
        rare.side.store(heirs, std::memory_order_release);
    }
    heir->_latest.store(_latest.load(std::memory_order_relaxed), std::memory_order_release);
    heir->_before_latest.store(_before_latest.load(std::memory_order_relaxed), std::memory_order_release);
    // The wave's description stays behind with this history, so the heir must not carry the wave
    // marker. It finds laid-out edges by the ordinary search.
    heir->_search_hint.store(0, std::memory_order_relaxed);
    heir->_size.store(_own_size(), std::memory_order_release);
    // This history now holds the heir's old storage, whose contents are not its record, so its
    // size goes to 0.
    _size.store(0, std::memory_order_release);
    heir->_stop_following();
    _lead_instead(*heir, followers);
}

// Moves the remaining followers to the heir, which has already let go of this leader. With
// followers A, B and C, A is the heir: B and C are pointed at A, A lists those two, and this list
// ends empty. A lone heir leads nobody.
void ValueHistory::_lead_instead(ValueHistory& heir, const Followers& others)
{
    Followers& heirs = heir._rare_part().followers;
    for (ValueHistory* follower : others) {
        if (follower == &heir)
            continue;
        follower->_leader.store(&heir, std::memory_order_release);
        heirs.push_back(follower);
    }
    heir._leads = !heirs.empty();
    heir._update_tells();
    _rare_part().followers.clear();
    _leads = false;
    _update_tells();
}

// Works out which laid-out edge is in force instead of searching. With a wave from entry 3 at time
// 100, gap 4 and period 10, time 117 is 17 past the start: one whole period and a rest of 7, which
// is past the gap. That gives entry 3 + 2 + 1 = 6 at time 114. A false result means only that the
// ordinary search must answer.
inline bool ValueHistory::_wave_entry(int time, std::size_t size, Found& found) const
{
    const Rare* rare = _rare.load(std::memory_order_acquire);
    const Wave* wave = rare ? rare->wave.load(std::memory_order_acquire) : nullptr;
    if (!wave)
        return false;
    // The fields are read between two loads of the version. An odd version, or one that has moved
    // by the second load, means a write was under way and the fields may not belong together.
    const std::uint32_t version = wave->version.load(std::memory_order_acquire);
    if (wave->end.load(std::memory_order_relaxed) != size)
        return false;
    const std::size_t begin = wave->begin.load(std::memory_order_relaxed);
    const std::uint64_t last = wave->last.load(std::memory_order_relaxed);
    const int start = wave->time.load(std::memory_order_relaxed);
    const int gap = wave->gap.load(std::memory_order_relaxed);
    const int period = wave->period.load(std::memory_order_relaxed);
    const std::uint32_t codes = wave->codes.load(std::memory_order_relaxed);
    // Keeps the field loads above from moving past the second load of the version, without which
    // that load would prove nothing about them.
    sequence_fence(std::memory_order_acquire);
    // A record at the latest entry's time rewrites it without changing the size.
    if ((version & 1) != 0 || wave->version.load(std::memory_order_relaxed) != version
        || _latest.load(std::memory_order_acquire) != last || time < start)
        return false;
    // The difference of two ints can pass INT_MAX but always fits 32 unsigned bits once the time
    // is not before the start, so the subtraction is done in 64 bits and then narrowed.
    const std::uint32_t since = static_cast<std::uint32_t>(std::int64_t{time} - start);
    const std::uint32_t periods = since / static_cast<std::uint32_t>(period);
    const bool second = since - periods * static_cast<std::uint32_t>(period) >= static_cast<std::uint32_t>(gap);
    const std::size_t index = begin + 2 * std::size_t{periods} + second;
    // The arithmetic goes on past the last edge laid out, so a late time can give an entry that
    // does not exist.
    if (index >= size)
        return false;
    // The edge lies at or before the time asked for, so the 64-bit sum fits an int again.
    const std::int64_t at = start + std::int64_t{periods} * period + (second ? gap : 0);
    found = {static_cast<std::ptrdiff_t>(index), {static_cast<int>(at), second ? codes >> 8 : codes & 0xFF}};
    return true;
}

// Finds the last entry at or before the time, or index -1 if there is none. The hint only saves
// work: each shortcut checks the times around it before it answers, so a stale hint costs a search
// but gives no wrong entry.
ValueHistory::Found ValueHistory::_search(int time, std::size_t size) const
{
    // The hinted entry, or the one after it for a reader that moves forward
    // through a history of future entries: two loads either way. A clock's
    // laid-out edges are found by arithmetic instead (`_wave_hint`).
    const std::size_t hint = _search_hint.load(std::memory_order_relaxed);
    // _wave_hint is a marker, not an index, so it must be tested before the hint is used in
    // arithmetic.
    if (!plain_kernel && hint == _wave_hint) {
        Found found;
        if (_wave_entry(time, size, found))
            return found;
    } else if (!plain_kernel && hint + 1 < size) {
        // The next entry and the time of the one after it, mostly from one block.
        std::uint64_t next_word = 0;
        std::uint64_t after_word = 0;
        const bool both = hint + 2 < size && _entries.load_two(hint + 1, next_word, after_word);
        const Entry next = both ? _unpack(_out_of_storage(next_word, _bits())) : _entry(hint + 1);
        if (next.time <= time) {
            // The next entry is the answer only if it is the last one or the one after it is still
            // later. Otherwise the reader has jumped further ahead and the full search decides.
            if (hint + 2 == size || (both ? _unpack(after_word).time : _time_of(hint + 2)) > time) {
                _search_hint.store(hint + 1, std::memory_order_relaxed);
                return {static_cast<std::ptrdiff_t>(hint) + 1, next};
            }
        } else {
            const Entry at = _entry(hint);
            if (at.time <= time)
                return {static_cast<std::ptrdiff_t>(hint), at};
        }
    }
    // The first entry after the time lies in [low, high]. A reader may see a
    // latest entry newer than its size, so the entry at size - 1 is not
    // known to be after the time.
    std::size_t low = 0;
    std::size_t high = size;
    // Past the hint the entry sought is nearly always a few before the end
    // (a part re-reading its own record behind the entries it laid out
    // ahead), so the bounds come from steps back from the end that double.
    for (std::size_t step = 1; !plain_kernel && step <= size; step *= 2) {
        // With 20 entries and the answer at 17, the probes are 19, 18 and 16. The first two are
        // too late and bring high down to 18, the third raises low to 17, and one bisection step
        // is left. If no probe is early enough, low stays 0.
        const std::size_t probe = size - step;
        if (_time_of(probe) <= time) {
            low = probe + 1;
            break;
        }
        high = probe;
    }
    // Entries below low are at or before the time, and entries from high up to the size are after
    // it. The loop ends where the two meet, on the first later entry, so the one in force is just
    // before it.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (_time_of(middle) <= time)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0)
        return {-1, {}};
    // A time outside the wave does not remove the marker, since the next question may fall inside
    // it again. Only _forget_wave puts a plain hint back.
    if (hint != _wave_hint)
        _search_hint.store(low - 1, std::memory_order_relaxed);
    return {static_cast<std::ptrdiff_t>(low) - 1, _entry(low - 1)};
}

// Lays out edges that alternate between two levels and describes them for _wave_entry. The first
// edge must already be the latest entry, and count includes it. Time 100, gap 4, period 10 and
// count 4 give edges at 100, 104, 110 and 114, of which the last three are appended here.
void ValueHistory::_append_wave(std::uint8_t first, std::uint8_t second, int time, int gap, int period,
                                std::int64_t count)
{
    // Computed in 64 bits because the product of periods can pass an int. The caller's count must
    // keep the last edge within one.
    const auto time_of = [=](std::int64_t i) {
        return static_cast<int>(time + i / 2 * std::int64_t{period} + (i % 2 == 0 ? 0 : gap));
    };
    const std::uint8_t codes[2] = {first, second};
    const std::size_t begin = _size.load(std::memory_order_relaxed) - 1;
    for (std::int64_t i = 1; i < count; ++i)
        _append_level(codes[i % 2], time_of(i));
    Rare& rare = _rare_part();
    Wave* wave = rare.wave.load(std::memory_order_relaxed);
    if (!wave) {
        wave = new Wave;
        rare.wave.store(wave, std::memory_order_release);
    }
    const std::uint32_t version = wave->version.load(std::memory_order_relaxed);
    // The version is odd while the fields change, and the fence keeps the field stores after it. A
    // reader that meets a half-written description thus sees an odd or changed version and
    // searches instead.
    wave->version.store(version + 1, std::memory_order_relaxed);
    sequence_fence(std::memory_order_release);
    wave->begin.store(begin, std::memory_order_relaxed);
    // The description holds only for this size and this latest word. A later append changes the
    // size and so switches it off without touching it.
    wave->end.store(_size.load(std::memory_order_relaxed), std::memory_order_relaxed);
    wave->last.store(_latest.load(std::memory_order_relaxed), std::memory_order_relaxed);
    wave->time.store(time, std::memory_order_relaxed);
    wave->gap.store(gap, std::memory_order_relaxed);
    wave->period.store(period, std::memory_order_relaxed);
    wave->codes.store(first | std::uint32_t{second} << 8, std::memory_order_relaxed);
    wave->version.store(version + 2, std::memory_order_release);
    _search_hint.store(_wave_hint, std::memory_order_relaxed);
}

// An end of 0 matches no record with entries, so _wave_entry declines from then on. The Wave
// object itself stays, as another thread may be reading it, and the next _append_wave fills it
// again.
void ValueHistory::_forget_wave()
{
    const Rare* rare = _rare.load(std::memory_order_relaxed);
    Wave* wave = rare ? rare->wave.load(std::memory_order_relaxed) : nullptr;
    if (!wave || wave->end.load(std::memory_order_relaxed) == 0)
        return;
    // One field: a reader sees the wave whole, or none.
    wave->end.store(0, std::memory_order_relaxed);
    _search_hint.store(0, std::memory_order_relaxed);
}

// Made on first need, so a history without followers, further subscribers, side text or a wave
// does without it. The check and the store are separate steps, so only one thread may create it.
// The release lets readers find it fully built.
ValueHistory::Rare& ValueHistory::_rare_part()
{
    Rare* rare = _rare.load(std::memory_order_relaxed);
    if (!rare) {
        rare = new Rare;
        _rare.store(rare, std::memory_order_release);
    }
    return *rare;
}

ValueHistory::Side& ValueHistory::_side_part()
{
    Rare& rare = _rare_part();
    Side* side = rare.side.load(std::memory_order_relaxed);
    if (!side) {
        side = new Side;
        rare.side.store(side, std::memory_order_release);
    }
    return *side;
}

std::size_t ValueHistory::_side_size() const
{
    const Rare* rare = _rare.load(std::memory_order_relaxed);
    const Side* side = rare ? rare->side.load(std::memory_order_relaxed) : nullptr;
    return side ? side->size : 0;
}

// Stores the text eight characters to a word, the first in the lowest byte, and returns a
// reference to its place. At width 20 the word for k = 2 takes characters 16 to 19 and leaves its
// upper bytes 0. Places are not reused before a clear: rewriting an entry adds new text and leaves
// the old.
std::uint32_t ValueHistory::_side_payload(const Value& value)
{
    const int w = value.width();
    const std::size_t words = _side_words();
    Side& side_part = _side_part();
    const std::size_t index = side_part.size;
    // A reference has limited room in the payload at each width. Past that limit the value is
    // refused before any of its words is written.
    if (index + words > PackedLevels::reference_limit(w))
        throw Error("ValueHistory: too many recorded values of width %d.", w);
    ChunkedWords& side = side_part.words;
    side.reserve(index + words);
    const char* text = value.c_str();
    for (std::size_t k = 0; k < words; ++k) {
        std::uint64_t word = 0;
        for (std::size_t b = 0; b < 8 && k * 8 + b < static_cast<std::size_t>(w); ++b)
            word |= std::uint64_t(static_cast<unsigned char>(text[k * 8 + b])) << (8 * b);
        side.store(index + k, word);
    }
    side_part.size = index + words;
    return PackedLevels::reference(index, w);
}

// Reads back what _side_payload stored. It tests whether the storage exists rather than the
// current size, because a reader may still hold a reference from before a clear. On false the text
// is left untouched.
bool ValueHistory::_decode_side(std::uint32_t payload, char* text) const
{
    const int w = _bits();
    const std::size_t index = PackedLevels::referenced_index(payload, w);
    const Rare* rare = _rare.load(std::memory_order_acquire);
    const Side* side_part = rare ? rare->side.load(std::memory_order_acquire) : nullptr;
    const std::size_t words = _side_words();
    if (!side_part || !side_part->words.holds(index + words - 1))
        return false;
    const ChunkedWords* side = &side_part->words;
    for (std::size_t k = 0; k < words; ++k) {
        const std::uint64_t word = side->load(index + k);
        for (std::size_t b = 0; b < 8 && k * 8 + b < static_cast<std::size_t>(w); ++b)
            text[k * 8 + b] = static_cast<char>((word >> (8 * b)) & 0xFF);
    }
    return true;
}

// A reference whose storage cannot be found reads as undefined rather than as an error.
char ValueHistory::_side_level(std::uint32_t payload) const
{
    char text[Value::max_width];
    return _decode_side(payload, text) ? text[0] : LogicLevel::undefined;
}

// Decides whether subscribers hear of a value. Nothing in force counts as all u, and text that
// cannot be read counts as different, so in doubt the change is told. Two packed payloads are
// compared without unpacking.
bool ValueHistory::_differs(const Value& value, const Packing& packing, const Found& in_force) const
{
    if (in_force.index < 0)
        return !value.is_all_undefined();
    const std::uint32_t payload = in_force.entry.payload;
    if (packing.packed && _is_packed(payload))
        return !PackedLevels::same_levels(payload, packing.payload, _bits());
    char text[Value::max_width];
    return !_decode(payload, text) || !same_text(text, value.c_str(), _bits());
}

// Text that cannot be read is equal to nothing, not even to itself, so the callers then see a
// change.
bool ValueHistory::_payloads_equal(std::uint32_t a, std::uint32_t b) const
{
    const int w = _bits();
    if (_is_packed(a) && _is_packed(b))
        return PackedLevels::same_levels(a, b, w);
    char text_a[Value::max_width];
    char text_b[Value::max_width];
    return _decode(a, text_a) && _decode(b, text_b) && same_text(text_a, text_b, w);
}

// Stricter than _differs: the very same text must be there. A value can thus be no change for the
// subscribers and still be worth storing, because its characters are not the ones held.
bool ValueHistory::_holds_text(const Value& value, const Packing& packing, std::uint32_t payload) const
{
    if (_is_packed(payload))
        return packing.packed && packing.payload == payload;
    char text[Value::max_width];
    return _decode(payload, text) && std::memcmp(text, value.c_str(), static_cast<std::size_t>(_bits())) == 0;
}

// The quick way for values wider than PackedLevels::max_width whose levels still pack. A width
// that is not the history's goes to the general store, which either takes it on as the open width
// or throws.
bool ValueHistory::_store_wide(const Value& value, int time, bool unless_repeat)
{
    const int w = value.width();
    std::uint32_t payload = 0;
    if (w != _bits() || w <= PackedLevels::max_width || !PackedLevels::pack(value.c_str(), w, payload))
        return _store_anywhere(value, time, unless_repeat);
    return _store_packed(payload, w, time, unless_repeat, value);
}

// The general store, for any time and any value. It returns false only when a repeat of the latest
// entry was left out at the caller's wish. A repeat behind later entries is stored all the same.
bool ValueHistory::_store_anywhere(const Value& value, int time, bool unless_repeat)
{
    // A follower's own size is 0, so its every record comes here: the first
    // that is its own gives it its own record first.
    if (_leader.load(std::memory_order_relaxed))
        _keep_own_record();
    const std::size_t size = _size.load(std::memory_order_relaxed);
    if (size == 0 && _bits() == 0) {
        _width.store(value.width(), std::memory_order_relaxed);
        _suit_entries_to_width(value.width());
    }
    else if (value.width() != _bits())
        throw Error("ValueHistory: mismatching type width. ValueHistory width=%d, but value width=%d\n", _bits(),
                    value.width());

    // If the levels do not pack, or the kernel is built plain, packed stays false and the value
    // goes to the side store as text.
    Packing packing;
    packing.packed = !plain_kernel && PackedLevels::pack(value.c_str(), value.width(), packing.payload);
    const Found in_force = _find(time, size);
    const bool at_latest = in_force.index >= 0 && static_cast<std::size_t>(in_force.index) + 1 == size;
    if (unless_repeat && at_latest && _holds_text(value, packing, in_force.entry.payload))
        return false;
    // This comes before the store, since the payload in force describes the old value and the
    // record must not yet answer with the new one.
    if (_tells && _differs(value, packing, in_force))
        _notify<const Value&>(value, in_force, time);

    const std::uint64_t word = _word(time, packing.packed ? packing.payload : _side_payload(value));
    // One time has one entry, so a second record at it rewrites the word. With entries at 5, 9 and
    // 12, a record at 9 rewrites entry 1 and its copy in _before_latest, while one at 10 goes in
    // as a new entry at position 2.
    if (in_force.index >= 0 && in_force.entry.time == time) {
        // A rewrite in the middle changes neither the size nor the latest word, the two things
        // _wave_entry compares, so the description has to be dropped by hand.
        _forget_wave();
        _put(static_cast<std::size_t>(in_force.index), word);
        if (at_latest)
            _latest.store(word, std::memory_order_release);
        else if (static_cast<std::size_t>(in_force.index) + 2 == size)
            _before_latest.store(word, std::memory_order_release);
    } else {
        _insert(static_cast<std::size_t>(in_force.index + 1), size, word, _bits());
    }
    return true;
}

template <typename Recorded>
bool ValueHistory::_store_anywhere(Recorded recorded, int time, bool unless_repeat)
{
    // The argument is a Value now, for which C++ prefers the plain overload above to this
    // template, so the call does not come back here.
    return _store_anywhere(_as_value(recorded), time, unless_repeat);
}

template bool ValueHistory::_store_anywhere<char>(char, int, bool);
template bool ValueHistory::_store_anywhere<ValueHistory::Packed>(Packed, int, bool);

// A history that nobody subscribes to (a net read by followers) builds no
// change: its followers need only the news.
template <typename Recorded>
void ValueHistory::_notify(Recorded recorded, const Found& in_force, int time)
{
    if (_first_subscriber)
        _tell<Recorded>(*this, in_force.index >= 0, in_force.entry.payload, recorded, time);
    else
        _note_news(in_force);
}

template void ValueHistory::_notify<const Value&>(const Value&, const Found&, int);
template void ValueHistory::_notify<char>(char, const Found&, int);
template void ValueHistory::_notify<ValueHistory::Packed>(Packed, const Found&, int);

void ValueHistory::_note_news(const Found& in_force)
{
    if (_leads)
        _news = {true, in_force.index >= 0, in_force.entry.payload};
}

// The payload is decoded through source, whose side store it refers to, while the subscribers are
// given this history. The two can differ when a follower's subscribers are told from the leader's
// record. One change object serves all of them, and a first subscriber must exist.
template <typename Recorded>
void ValueHistory::_tell_every(const ValueHistory& source, bool had_entry, std::uint32_t payload, Recorded recorded,
                               int time)
{
    const ValueChange change = source._change(had_entry, payload, recorded, time);
    _first_subscriber->value_changed(this, change);
    _notify_others(change);
}

template void ValueHistory::_tell_every<const Value&>(const ValueHistory&, bool, std::uint32_t, const Value&, int);
template void ValueHistory::_tell_every<char>(const ValueHistory&, bool, std::uint32_t, char, int);
template void ValueHistory::_tell_every<ValueHistory::Packed>(const ValueHistory&, bool, std::uint32_t, Packed, int);

// The test subtracts because time + delay could overflow, while INT_MAX - delay cannot for a delay
// of 0 or more. With a delay of 5, changes in the last 5 time units post nothing, nor does any
// change when there is no simulator.
void ValueHistory::_post_evaluation(Component* part, int delay, int time)
{
    // What the subscriber's value_changed would post. A time beyond the
    // last representable one is never reached by a run.
    if (time > INT_MAX - delay)
        return;
    if (EventSimulator* simulator = EventSimulator::instance())
        simulator->schedule_evaluation(time + delay, part, nullptr);
}

void ValueHistory::_notify_others(const ValueChange& change)
{
    // By index: a subscriber may subscribe or unsubscribe others while told.
    const std::vector<ValueChangeSubscriber*>& others = _rare.load(std::memory_order_relaxed)->other_subscribers;
    for (std::size_t i = 0; i < others.size(); ++i)
        others[i]->value_changed(this, change);
}

Value ValueChange::_packed_new_value() const
{
    return _source._value_of_payload(_new_payload);
}

// Decoded only when asked for. The change carries its own copy of the payload, so it still gives
// the old value after the entry has been rewritten.
Value ValueChange::old_value() const
{
    return _had_entry ? _source._value_of_payload(_payload) : Value(_source.width());
}

// Takes entries A, B, C, D and a word X for position 1. D is appended, C goes to index 3 and B to
// index 2, and X then replaces the B left at index 1, giving A, X, B, C, D. The position must be
// below the size, so the latest entry stays the latest.
void ValueHistory::_insert_before_end(std::size_t position, std::size_t size, std::uint64_t word)
{
    // An earlier time: shift the later entries up by one, last first, so the
    // published entries stay in time order at every step. The last two are
    // at hand in their copies; a part re-sending behind the entries it laid
    // out ahead shifts no more.
    const int width = _bits();
    _entries.append(size, _in_storage(_latest.load(std::memory_order_relaxed), width));
    _size.store(size + 1, std::memory_order_release);
    // If the word goes directly before the latest entry, nothing else shifts and the word itself
    // is the new entry before the latest. Otherwise that entry stays the same one, only one place
    // further on.
    std::uint64_t before_latest = word;
    if (position + 1 < size) {
        before_latest = _before_latest.load(std::memory_order_relaxed);
        _entries.store(size - 1, _in_storage(before_latest, width));
        for (std::size_t i = size - 2; i > position; --i)
            _entries.store(i, _entries.load(i - 1));
    }
    _put(position, word);
    _before_latest.store(before_latest, std::memory_order_release);
}

// Records again, at a new time, whatever is in force there, without the caller building the value.
// An empty result means that nothing was done and the caller must take the general way, as it must
// for a history that leads or follows.
ValueHistory::Resent ValueHistory::_record_in_force_again(int time)
{
    const std::size_t size = _size.load(std::memory_order_relaxed);
    if (plain_kernel || size == 0 || _leads || _leader.load(std::memory_order_relaxed))
        return {};
    // A part re-sends behind the entries it has laid out ahead, mostly two:
    // the entry in force is then the third from the end, found without a
    // search.
    Found in_force = _find_before_end(time, size);
    if (in_force.index < 0)
        return {};
    // The record holds this very payload, so it tells nobody; one at the
    // entry's own time stores the word that is there.
    if (in_force.entry.time != time)
        _insert(static_cast<std::size_t>(in_force.index) + 1, size, _word(time, in_force.entry.payload), _bits());
    return {true, in_force.entry.payload};
}

// A reader on another thread may hold a size from before a clear, so the
// entry it asks for can lie past the present size; what must hold is that
// its storage exists, which a clear keeps.
int ValueHistory::time_of_entry(std::size_t i) const
{
    if (const ValueHistory* leader = _leader.load(std::memory_order_acquire))
        return leader->time_of_entry(i);
    assert(_entries.holds(i));
    return _time_of(i);
}

// Before the first entry the value is all u, which does not float. Only a width of 0, with no bit
// that could fail to, answers true there.
bool ValueHistory::floats_at(int time) const
{
    if (const ValueHistory* leader = _leader.load(std::memory_order_acquire))
        return leader->floats_at(time);
    const Found found = _find(time, _own_size());
    if (found.index < 0)
        return _bits() == 0;
    const std::uint32_t payload = found.entry.payload;
    if (_is_packed(payload))
        return PackedLevels::all_high_impedance(payload, _bits());
    return _value_of_payload(payload).is_all_high_impedance();
}

Value ValueHistory::value_of_entry(std::size_t i) const
{
    if (const ValueHistory* leader = _leader.load(std::memory_order_acquire))
        return leader->value_of_entry(i);
    assert(_entries.holds(i));
    return _value_of_payload(_entry(i).payload);
}

// Followers keep the record that is cleared here, so they must get their copy before the size and
// the side store are reset: the heir still decodes from both. Only sizes go to 0, and the storage
// stays for readers that hold an older size.
void ValueHistory::clear()
{
    _stop_following();
    _release_followers();
    _size.store(0, std::memory_order_release);
    _forget_wave();
    if (Rare* rare = _rare.load(std::memory_order_relaxed))
        if (Side* side = rare->side.load(std::memory_order_relaxed))
            side->size = 0;
}

// The first subscriber has a field of its own, so the common case needs no list. Adding one that
// is already there changes nothing, and the others are told in the order they came.
void ValueHistory::add_subscriber(ValueChangeSubscriber* subscriber)
{
    if (!_first_subscriber) {
        _first_subscriber = subscriber;
        _update_tells();
        return;
    }
    if (subscriber == _first_subscriber)
        return;
    std::vector<ValueChangeSubscriber*>& others = _rare_part().other_subscribers;
    if (std::find(others.begin(), others.end(), subscriber) == others.end())
        others.push_back(subscriber);
    _more_subscribers = true;
}

// If the first leaves, the oldest of the others moves up, because the list may hold someone only
// while the first place is filled. Removing one that never subscribed has no effect.
void ValueHistory::remove_subscriber(ValueChangeSubscriber* subscriber)
{
    Rare* rare = _rare.load(std::memory_order_relaxed);
    if (subscriber != _first_subscriber) {
        if (rare)
            std::erase(rare->other_subscribers, subscriber);
    } else {
        _first_subscriber = nullptr;
        if (rare && !rare->other_subscribers.empty()) {
            _first_subscriber = rare->other_subscribers.front();
            rare->other_subscribers.erase(rare->other_subscribers.begin());
        }
        _update_tells();
    }
    _more_subscribers = rare && !rare->other_subscribers.empty();
}

// INT_MIN has no earlier time, and t - 1 would overflow there, so the answer is the fresh value
// that stands for no entry.
Value ValueHistory::_value_before(int t) const
{
    return t == INT_MIN ? Value(_bits()) : value_at(t - 1);
}

char ValueHistory::_level_before(int t) const
{
    return t == INT_MIN ? LogicLevel::undefined : level_at(t - 1);
}

// On levels, without building values: a processor asks both of its clock
// at every evaluation.
bool ValueHistory::rising_edge(int t) const
{
    // The width is tested first, so only a one-bit history is asked for levels. Both sides must
    // hold: high at t and low one time unit earlier, so a rise from any level that is not low is
    // no edge.
    return _bits() == 1 && LogicLevel::is_high(level_at(t)) && LogicLevel::is_low(_level_before(t));
}

bool ValueHistory::falling_edge(int t) const
{
    return _bits() == 1 && LogicLevel::is_low(level_at(t)) && LogicLevel::is_high(_level_before(t));
}

// Compares values, not entries: an entry that repeats the value before it is no change.
bool ValueHistory::changed_at(int t) const
{
    return !(_value_before(t) == value_at(t));
}

// The ends may come in either order. With 0 at times 5 and 9 and 1 at time 12, the span 6 to 11 is
// stable although an entry lies in it, and 6 to 12 is not.
bool ValueHistory::stable_between(int a, int b) const
{
    if (const ValueHistory* leader = _leader.load(std::memory_order_acquire))
        return leader->stable_between(a, b);
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    // Read once, so both searches work on the same number of entries even if the record grows
    // meanwhile.
    const std::size_t n = _own_size();
    const std::ptrdiff_t first = _find(low, n).index;
    const std::ptrdiff_t last = _find(high, n).index;
    // Nothing was recorded by the later time, so the value was all u throughout.
    if (last < 0)
        return true;
    // Entries after the one in force at `low` up to `high` must repeat it; with
    // no entry at `low`, every entry up to `high` must be all u.
    if (first < 0) {
        for (std::ptrdiff_t i = 0; i <= last; ++i)
            if (!value_of_entry(static_cast<std::size_t>(i)).is_all_undefined())
                return false;
        return true;
    }
    const std::uint32_t reference = _entry(static_cast<std::size_t>(first)).payload;
    for (std::ptrdiff_t i = first + 1; i <= last; ++i)
        if (!_payloads_equal(reference, _entry(static_cast<std::size_t>(i)).payload))
            return false;
    return true;
}

// Stability makes the value at the earlier time hold for the whole span, so one comparison with v
// is enough.
bool ValueHistory::stable_at_value(int a, int b, const Value& v) const
{
    return value_at(std::min(a, b)) == v && stable_between(a, b);
}

// Steps back over entries that only repeat the value in force. With 0 at time 5 and 1 at times 9
// and 14, asking at 20 starts at the entry for 14 and answers 9.
int ValueHistory::last_change_time(int t) const
{
    if (const ValueHistory* leader = _leader.load(std::memory_order_acquire))
        return leader->last_change_time(t);
    const std::size_t n = _own_size();
    std::ptrdiff_t i = _find(t, n).index;
    if (i < 0)
        return no_time;
    const std::uint32_t in_force = _entry(static_cast<std::size_t>(i)).payload;
    while (i > 0 && _payloads_equal(in_force, _entry(static_cast<std::size_t>(i - 1)).payload))
        --i;
    if (i > 0)
        return _entry(static_cast<std::size_t>(i)).time;
    // The value goes back to the very first entry. That entry is a change from the all u before
    // it, unless it is all u itself.
    if (_value_of_payload(in_force).is_all_undefined())
        return no_time;
    return _entry(0).time;
}

bool ValueHistory::accepts_value_text(const std::string& text, std::string_view levels) const
{
    const int w = _bits();
    if (is_hex_text(text)) {
        const unsigned long long number = std::stoull(text, nullptr, 16);
        // Shifting a 64-bit one by 64 or more is undefined, so such widths get the largest number
        // directly. At width 4 the largest is 15, so a hexadecimal 1F, which is 31, is refused.
        const unsigned long long largest = w >= 64 ? ~0ull : (1ull << w) - 1;
        return number <= largest;
    }
    // Each character is lowered before the lookup, so levels has to list lower-case forms. Text
    // shorter than the width is accepted, longer text is not.
    const std::string bits = hex_to_binary(text);
    for (char c : bits)
        if (levels.find(LogicLevel::lower(c)) == std::string_view::npos)
            return false;
    return bits.size() <= static_cast<std::size_t>(w);
}

void ValueHistory::print() const
{
    TLog log;
    const std::size_t n = size();
    for (std::size_t i = 0; i < n; ++i)
        log.log_message("%d: %s", time_of_entry(i), value_of_entry(i).c_str());
}

// Returns the first broken rule as text, or an empty text if all hold. The storage is checked
// before the entries, because the later steps read through it. Its reads are not ordered against a
// writer, so it is meant for a moment when nothing is being recorded.
std::string ValueHistory::check() const
{
    const int w = _bits();
    if (w < 0 || w > Value::max_width)
        return "the width " + std::to_string(w) + " is not a width";
    if (std::string broken = _entries.check(); !broken.empty())
        return "entries: " + broken;
    const std::size_t side_size = _side_size();
    if (const Rare* rare = _rare.load(std::memory_order_relaxed)) {
        if (const Side* side = rare->side.load(std::memory_order_relaxed)) {
            if (std::string broken = side->words.check(); !broken.empty())
                return "side store: " + broken;
            if (side_size > 0 && !side->words.holds(side_size - 1))
                return "the side store's size lies beyond its storage";
        }
    }
    if (std::string broken = _check_sharing(); !broken.empty())
        return broken;
    const std::size_t n = _size.load(std::memory_order_relaxed);
    if (n == 0)
        return _check_subscribers();
    if (!_entries.holds(n - 1))
        return "the published size " + std::to_string(n) + " lies beyond the storage";
    const std::size_t side_words = _side_words();
    for (std::size_t i = 0; i < n; ++i) {
        const Entry entry = _entry(i);
        const std::string at = " at entry " + std::to_string(i);
        if (i > 0 && entry.time <= _entry(i - 1).time)
            return "the times do not rise" + at;
        const std::uint32_t payload = entry.payload;
        if (_is_packed(payload)) {
            if (w <= PackedLevels::max_width) {
                // Each bit has a field of four bits in the payload. At width 2 the lowest two
                // fields must name a level and the rest must be 0, because payloads are also
                // compared as plain numbers.
                for (int b = 0; b < PackedLevels::max_width; ++b) {
                    const std::uint32_t code = payload >> (4 * b) & 0xF;
                    if (b < w ? packed_level_chars[code] == '?' : code != 0)
                        return "a packed value has no level in bit " + std::to_string(b) + at;
                }
                continue;
            }
            // A wide payload must come back unchanged from unpacking and packing again.
            // _holds_text compares packed payloads by number, so two forms of the same levels
            // would pass there for different values.
            std::string text(static_cast<std::size_t>(w), ' ');
            PackedLevels::unpack(payload, w, text.data());
            std::uint32_t again = 0;
            if (text.find('?') != std::string::npos || !PackedLevels::pack(text.data(), w, again) || again != payload)
                return "a packed wide value is not the one form of its levels" + at;
            continue;
        }
        const std::size_t index = PackedLevels::referenced_index(payload, w);
        if (index + side_words > side_size)
            return "a reference lies beyond the side store" + at;
    }
    // These copies are more than a shortcut: _insert_before_end writes them back into the entries
    // when it shifts, so a wrong copy would spread into the record.
    if (_latest.load(std::memory_order_relaxed) != _load(n - 1))
        return "the copy of the latest entry differs from it";
    if (n >= 2 && _before_latest.load(std::memory_order_relaxed) != _load(n - 2))
        return "the copy of the entry before the latest differs from it";
    // A wave still described is read from its description: each of its
    // entries must be found there, at its own time and just before the next.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Entry entry = _entry(i);
        const int next = _entry(i + 1).time;
        for (const int time : {entry.time, next - 1}) {
            Found found;
            if (_wave_entry(time, n, found)
                && (found.index != static_cast<std::ptrdiff_t>(i) || found.entry.time != entry.time
                    || found.entry.payload != entry.payload))
                return "the wave's description differs from entry " + std::to_string(i);
        }
    }
    return _check_subscribers();
}

// Tests the links from both ends: a follower must be listed by its leader, and each listed
// follower must point back here. One side alone could miss a history left behind when the leader
// changed.
std::string ValueHistory::_check_sharing() const
{
    const ValueHistory* leader = _leader.load(std::memory_order_relaxed);
    if (leader) {
        // What it held when it began to follow in the middle of a run
        // (_lead_from_now), kept for readers still in it.
        const std::size_t own = _size.load(std::memory_order_relaxed);
        if (own > leader->_own_size())
            return "a follower has entries of its own";
        for (std::size_t i = 0; i < own; ++i)
            if (_entries.load(i) != leader->_entries.load(i))
                return "a follower has entries of its own";
        if (leader->_leader.load(std::memory_order_relaxed))
            return "a follower follows a follower";
        if (leader->_bits() != _bits())
            return "a follower has another width than its leader";
        const Rare* rare = leader->_rare.load(std::memory_order_relaxed);
        if (!rare || std::count(rare->followers.begin(), rare->followers.end(), this) != 1)
            return "a follower is not listed once by its leader";
    }
    const Rare* rare = _rare.load(std::memory_order_relaxed);
    const std::size_t followers = rare ? rare->followers.size() : 0;
    if (_leads != (followers > 0))
        return "a leader does not know whether it leads";
    for (std::size_t i = 0; i < followers; ++i)
        if (rare->followers[i]->_leader.load(std::memory_order_relaxed) != this)
            return "a listed follower follows another";
    // Storing looks at _tells alone before it compares values, so a wrong false would silently
    // keep changes from the subscribers and followers.
    if (_tells != (_first_subscriber || _leads))
        return "whether a record is told does not match the subscribers and followers";
    return {};
}

// A subscriber in the list twice, or both first and in the list, would hear of each change twice.
// The search through the earlier ones is quadratic, which suits a short list in a check.
std::string ValueHistory::_check_subscribers() const
{
    const Rare* rare = _rare.load(std::memory_order_relaxed);
    if (_more_subscribers != (rare && !rare->other_subscribers.empty()))
        return "whether there are subscribers after the first is kept wrong";
    if (!_more_subscribers)
        return {};
    const std::vector<ValueChangeSubscriber*>& others = rare->other_subscribers;
    if (!_first_subscriber)
        return "subscribers after the first, but no first";
    for (std::size_t i = 0; i < others.size(); ++i)
        if (!others[i] || others[i] == _first_subscriber
            || std::find(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(i), others[i])
                != others.begin() + static_cast<std::ptrdiff_t>(i))
            return "a subscriber is null or listed twice";
    return {};
}

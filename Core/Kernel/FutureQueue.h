#pragma once

#include "Kernel/ActionBlocks.h"
#include "Kernel/ActionList.h"
#include "Kernel/EvalAction.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The simulator's actions, by the time they are for; among the actions of
// one time, in the order they were pushed.
//
// Most actions are for a time a few delays after the present (the time last
// taken): from the present to the end of the block after the present's (in
// blocks of `ActionBlocks::block_size` times), they wait in a ring of one
// list per time, where pushing is an append, and a bitmap of the lists in use
// finds the next time. The lists are lent to the ring's times from a pool
// and keep their storage from one lend to the next.
// Actions for later times (such as every edge of a clock, posted at the
// start) wait in blocks and enter the ring a block at a time as the present
// advances; actions for times before the present wait in blocks of their own.
class FutureQueue {
public:
    static constexpr int ring_size = 2 * ActionBlocks::block_size;

    FutureQueue();

    // Walks the ring's bitmap: asked when an object is destroyed, never by a
    // run's steps.
    bool empty() const { return _ring_empty() && _early.empty() && _late.empty(); }
    // Queues the action made of `parts` (what an action is constructed
    // from) for `time`.
    template <class... Parts>
    void push(int time, Parts&&... parts)
    {
        if (time < _present)
            _early.push(time, std::forward<Parts>(parts)...);
        else if (time >= _ring_end)
            _late.push(time, std::forward<Parts>(parts)...);
        else
            _append_to_ring(time, EvalAction(std::forward<Parts>(parts)...));
    }
    // Queues the action made of `parts` (what an action is constructed from)
    // as push does when its time is in the ring and its list there has room,
    // and tells whether it did. Nearly every push is that case, and it makes
    // no call (the simulator's posting path, see the kernel README).
    // An evaluation keyed by its part alone (no cause) equal to the latest
    // action of its time counts as queued without a second entry: a run
    // takes one of equal actions of a time, the first, and such a part (one
    // reading its inputs one delay back) posts its evaluation once for each
    // input that changes, inputs that change together one right after the
    // other.
    template <class... Parts>
    bool try_append(int time, Parts&&... parts)
    {
        if (time < _present || time >= _ring_end)
            return false;
        const std::uint32_t slot = _slot(time);
        std::uint64_t& word = _occupied[slot / 64];
        const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
        const bool in_use = (word & bit) != 0;
        ActionList* list;
        if (in_use) {
            list = _ring[slot];
            if (_repeats_latest(*list, parts...))
                return true;
        } else {
            list = _spare[_spare_count - 1];
        }
        // A spare list is lent only once the action goes in: without room,
        // push lends the same list and grows it.
        if (!list->has_room())
            return false;
        if (!in_use) {
            --_spare_count;
            _ring[slot] = list;
            word |= bit;
        }
        list->emplace_in_room(std::forward<Parts>(parts)...);
        return true;
    }
    // Queues the actions of `wave` (see ActionBlocks::Cycle; `taken`
    // ignored) from the one of index `from` on, as push of each in turn
    // would; those beyond the ring go to the far blocks together.
    void push_wave(const ActionBlocks::Cycle& wave, std::uint64_t from);
    // The earliest time with queued actions; false when there is none.
    bool earliest(int& time) const;
    // The earliest such time after the present, where a run goes on from
    // after taking the present: earlier times wait for the next run. Inline
    // where the time is in the rest of the bitmap's word of the present or
    // in the next word, as for nearly every step of a run. The ring reaches
    // more than a block beyond the present, so both words hold only times
    // of the ring.
    bool earliest_after_present(int& time) const
    {
        assert(_ring_end - _present > 128);
        const std::int64_t next = _present + 1;
        const std::uint32_t slot = _slot(static_cast<int>(next));
        std::int64_t from = next;
        std::uint64_t bits = _occupied[slot / 64] >> (slot % 64);
        if (bits == 0) {
            from = next + (64 - slot % 64);
            bits = _occupied[(slot / 64 + 1) % _occupied.size()];
            if (bits == 0) {
                const std::int64_t far = _earliest_from_word(from + 64);
                time = static_cast<int>(far);
                return far != none_queued;
            }
        }
        time = static_cast<int>(from + std::countr_zero(bits));
        return true;
    }
    // Makes `time` the present and hands out its actions, in the order they
    // were pushed, where they are: the list lent to the time, which the
    // caller works through and then gives back (give_back). Nothing is
    // pushed to it meanwhile: what is pushed for the present (a run posts
    // what is for the time it runs to a list of its own) goes to another
    // list, so to put actions back for the present, the caller moves them
    // out and gives the list back first.
    ActionList& take(int time);
    // The same for the time that earliest_after_present has just given, with
    // nothing pushed since and nothing queued for the present (as in a run
    // going on from a step): no earlier time can be queued in the ring.
    // Inline, as a run takes every step so.
    ActionList& take_next(int time)
    {
        assert(time > _present && !(_occupied[_slot(static_cast<int>(_present)) / 64]
                                    >> (_slot(static_cast<int>(_present)) % 64) & 1));
        _move_present(time);
        return _hand_out(time);
    }
    // Empties a list that take handed out and returns it to the spare
    // lists, for the next time put to use.
    void give_back(ActionList& list)
    {
        list.clear();
        assert(_spare_count < _spare.size());
        _spare[_spare_count++] = &list;
    }
    // Calls `f(action)` for every queued action; it may change them in place.
    template <class F>
    void for_each(F&& f)
    {
        for (std::size_t word = 0; word < _occupied.size(); ++word)
            for (std::uint64_t bits = _occupied[word]; bits != 0; bits &= bits - 1)
                for (EvalAction& action : *_ring[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))])
                    f(action);
        const auto pass = [&f](int, EvalAction& action) { f(action); };
        _early.for_each(pass);
        _late.for_each(pass);
    }
    // Every queued action with its time, in time order.
    std::vector<std::pair<int, const EvalAction*>> in_time_order() const;
    void clear();
    // The first broken invariant of the ring, its bitmap, its lists and the
    // blocks on either side; empty when all hold. It walks every action: for
    // tests, never for a run.
    std::string check() const;

private:
    static std::uint32_t _slot(int time) { return static_cast<std::uint32_t>(time) & (ring_size - 1); }
    // The ring's list for a time of the ring, marked in use.
    ActionList& _list(int time)
    {
        const std::uint32_t slot = _slot(time);
        std::uint64_t& word = _occupied[slot / 64];
        const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
        if (!(word & bit)) {
            word |= bit;
            _ring[slot] = _spare[--_spare_count];
        }
        return *_ring[slot];
    }
    // Whether `cause` is null and the latest action of `list`, a list in
    // use, is the evaluation of `part` keyed by it alone (see try_append).
    // Other actions are never left out there: the check would cost every
    // post to a list that many parts post to (a net's readers) and spare
    // little.
    static bool _repeats_latest(const ActionList& list, Component* part, Port* cause)
    {
        return !cause && list.back().is_evaluation_of(part, nullptr);
    }
    template <class... Parts>
    static bool _repeats_latest(const ActionList&, const Parts&...)
    {
        return false;
    }
    bool _ring_empty() const;
    // The first time from `from` to before `end` (at most the end of the
    // ring) with a list in use.
    bool _first_in_ring(std::int64_t from, std::int64_t end, int& time) const;
    // earliest_after_present from `from`, the start of a word of the bitmap
    // beyond the present's, on: the time, or none_queued. Returned, not
    // stored through a reference, so that the run's time stays in a register.
    static constexpr std::int64_t none_queued = INT64_MAX;
    std::int64_t _earliest_from_word(std::int64_t from) const;
    void _append_to_ring(int time, EvalAction&& action);
    // Moves the present to `time`, and the blocks that come within the
    // ring's reach into it.
    void _advance(int time);
    // Moves the present forward to `time`, where nothing before it waits.
    void _move_present(int time)
    {
        // The ring ends with the block after the present's: a later time
        // before that block is in the present's.
        if (time < _ring_end - ActionBlocks::block_size)
            // Within the present's block the ring keeps its end, and no later
            // action can have come within its reach since it moved.
            _present = time;
        else
            _advance(time);
    }
    // Takes the list of `time` out of the ring's bitmap (see take).
    ActionList& _hand_out(int time)
    {
        const std::uint32_t slot = _slot(time);
        ActionList& list = *_ring[slot];
        _occupied[slot / 64] &= ~(std::uint64_t{1} << (slot % 64));
        return list;
    }
    // Makes `time` the present when actions of times before it are in the
    // ring, or it is before the present: every action is sorted afresh.
    void _rebase(int time);
    // Makes every list spare and empty.
    void _spare_all();

    // The ring holds the times from `_present` to before `_ring_end`.
    std::int64_t _present = 0;
    std::int64_t _ring_end = ring_size;
    // Every list there is: one for each time of the ring and one for the
    // time taken, which is handed out while its slot may be in use again.
    // Never resized, so that pointers to its lists stay valid.
    std::vector<ActionList> _lists;
    // The list lent to each time of the ring; valid where its bit is set.
    std::array<ActionList*, ring_size> _ring{};
    // The bitmap alone tells whether the ring holds any action: a count of
    // them cost every post and every step to spare the walk of an empty
    // ring (see the kernel's MEASUREMENTS.md).
    std::array<std::uint64_t, ring_size / 64> _occupied{};
    // The lists not lent are the first `_spare_count`, the last given back
    // on top: lending and giving back are a store each, and the few lists in
    // use at a time stay in the cache, where one list for each slot would go
    // round all of them. In the queue itself, so that neither asks for the
    // address of a vector's storage.
    std::array<ActionList*, ring_size + 1> _spare{};
    std::size_t _spare_count = 0;
    // Times before the present.
    ActionBlocks _early;
    // Times from the end of the ring on.
    ActionBlocks _late;
};

#include "Kernel/FutureQueue.h"

#include <algorithm>
#include <bit>
#include <climits>

static_assert(FutureQueue::ring_size % 64 == 0 && std::has_single_bit(unsigned{FutureQueue::ring_size}),
              "the ring is indexed by the low bits of a time and mapped by 64-bit words");

FutureQueue::FutureQueue()
    : _lists(ring_size + 1)
{
    _spare_all();
}

void FutureQueue::_spare_all()
{
    // The first lent is the first list, as the next after it.
    for (std::size_t i = 0; i < _lists.size(); ++i) {
        _lists[i].clear();
        _spare[_lists.size() - 1 - i] = &_lists[i];
    }
    _spare_count = _lists.size();
}

bool FutureQueue::_ring_empty() const
{
    return std::all_of(_occupied.begin(), _occupied.end(), [](std::uint64_t bits) { return bits == 0; });
}

bool FutureQueue::_first_in_ring(std::int64_t from, std::int64_t end, int& time) const
{
    // Each pass looks at the rest of one word of the bitmap; the ring wraps
    // at a word boundary.
    for (std::int64_t t = from; t < end;) {
        const std::uint32_t slot = _slot(static_cast<int>(t));
        const std::uint64_t bits = _occupied[slot / 64] >> (slot % 64);
        if (bits) {
            t += std::countr_zero(bits);
            if (t >= end)
                return false;
            time = static_cast<int>(t);
            return true;
        }
        t += 64 - slot % 64;
    }
    return false;
}

bool FutureQueue::earliest(int& time) const
{
    if (!_early.empty()) {
        time = _early.earliest_time();
        return true;
    }
    if (_first_in_ring(_present, _ring_end, time))
        return true;
    if (_late.empty())
        return false;
    time = _late.earliest_time();
    return true;
}

std::int64_t FutureQueue::_earliest_from_word(std::int64_t from) const
{
    if (int time = 0; _first_in_ring(from, _ring_end, time))
        return time;
    return _late.empty() ? none_queued : _late.earliest_time();
}

ActionList& FutureQueue::take(int time)
{
    if (time != _present) {
        int first = 0;
        if (time < _present || _first_in_ring(_present, std::min<std::int64_t>(time, _ring_end), first))
            _rebase(time);
        else
            _move_present(time);
    }
    // A time with nothing queued gets an empty list, to give back as any.
    _list(time);
    return _hand_out(time);
}

void FutureQueue::push_wave(const ActionBlocks::Cycle& wave, std::uint64_t from)
{
    // The times rise: those before the end of the ring come first.
    std::uint64_t i = from;
    for (; i < wave.count && wave.time_of(i) < _ring_end; ++i)
        push(static_cast<int>(wave.time_of(i)), EvalAction(wave.action_of(i)));
    if (i < wave.count)
        _late.push_wave(wave, i);
}

void FutureQueue::_append_to_ring(int time, EvalAction&& action)
{
    _list(time).emplace_back(std::move(action));
}

void FutureQueue::_advance(int time)
{
    // The ring covers up to the end of the block after the present's: it
    // never holds two times of one slot, and a block enters it whole. A
    // time that enters it has no list there yet, so its actions keep their
    // order.
    _present = time;
    const int reach = ActionBlocks::block_of(time) + 2;
    _ring_end = std::int64_t{reach} * ActionBlocks::block_size;
    while (!_late.empty() && _late.first_block() < reach) {
        _late.take_first([this, time](int at, auto&& action) {
            if (at < time)
                _early.push(at, std::forward<decltype(action)>(action));
            else
                _list(at).emplace_back(std::forward<decltype(action)>(action));
        });
    }
}

void FutureQueue::_rebase(int time)
{
    // Everything goes through the later blocks, which keep the order of each
    // time: each time's actions are in one place only.
    for (std::int64_t t = _present; t < _ring_end; ++t) {
        const std::uint32_t slot = _slot(static_cast<int>(t));
        if (!(_occupied[slot / 64] >> (slot % 64) & 1))
            continue;
        ActionList& list = *_ring[slot];
        for (EvalAction& action : list)
            _late.push(static_cast<int>(t), std::move(action));
        give_back(list);
    }
    _occupied.fill(0);
    while (!_early.empty()) {
        _early.take_first(
            [this](int at, auto&& action) { _late.push(at, std::forward<decltype(action)>(action)); });
    }
    _advance(time);
}

std::vector<std::pair<int, const EvalAction*>> FutureQueue::in_time_order() const
{
    // One time's actions are all in one place, in order: a stable sort by
    // time keeps that order.
    std::vector<std::pair<int, const EvalAction*>> all;
    for (std::int64_t t = _present; t < _ring_end; ++t)
        if (const std::uint32_t slot = _slot(static_cast<int>(t)); _occupied[slot / 64] >> (slot % 64) & 1)
            for (const EvalAction& action : *_ring[slot])
                all.emplace_back(static_cast<int>(t), &action);
    const auto add = [&all](int time, const EvalAction& action) { all.emplace_back(time, &action); };
    _early.for_each(add);
    _late.for_each(add);
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

void FutureQueue::clear()
{
    _spare_all();
    _occupied.fill(0);
    _early.clear();
    _late.clear();
    _present = 0;
    _ring_end = ring_size;
}

std::string FutureQueue::check() const
{
    if (_present < INT_MIN || _present > INT_MAX)
        return "the present is not a time";
    if (_ring_end != (std::int64_t{ActionBlocks::block_of(static_cast<int>(_present))} + 2) * ActionBlocks::block_size)
        return "the ring does not end with the block after the present's";
    if (_lists.size() != ring_size + 1 || _spare.size() != _lists.size() || _spare_count > _spare.size())
        return "the lists are not one for each time of the ring and one more, or more are counted spare";
    // Each list is spare, lent to one time or (handed out) neither.
    std::vector<int> holders(_lists.size());
    const auto hold = [&](const ActionList* list) -> int& {
        return holders[static_cast<std::size_t>(list - _lists.data())];
    };
    for (const ActionList& list : _lists)
        if (std::string broken = list.check(); !broken.empty())
            return "a list: " + broken;
    for (std::size_t i = 0; i < _spare_count; ++i) {
        if (_spare[i] < _lists.data() || _spare[i] >= _lists.data() + _lists.size())
            return "a spare list is none of the queue's";
        if (!_spare[i]->empty() || ++hold(_spare[i]) > 1)
            return "a spare list holds actions or is spare twice";
    }
    std::size_t lent = 0;
    for (std::int64_t t = _present; t < _present + ring_size; ++t) {
        const std::uint32_t slot = _slot(static_cast<int>(t));
        if (!(_occupied[slot / 64] >> (slot % 64) & 1))
            continue;
        const ActionList* list = _ring[slot];
        if (list < _lists.data() || list >= _lists.data() + _lists.size() || ++hold(list) > 1)
            return "the list of t=" + std::to_string(t) + " is none of the queue's, or spare, or lent twice";
        if (list->empty())
            return "the bitmap marks t=" + std::to_string(t) + ", whose list is empty";
        if (t >= _ring_end)
            return "the ring holds actions for t=" + std::to_string(t) + ", beyond its end";
        ++lent;
    }
    if (lent + _spare_count + 1 < _lists.size())
        return "lists are lost: neither spare nor lent, and more than the one handed out";
    if (std::string broken = _early.check(); !broken.empty())
        return "before the present: " + broken;
    if (std::string broken = _late.check(); !broken.empty())
        return "after the ring: " + broken;
    if (!_early.empty()) {
        std::int64_t latest = INT_MIN;
        _early.for_each([&latest](int time, const EvalAction&) { latest = std::max<std::int64_t>(latest, time); });
        if (latest >= _present)
            return "an action before the present is for t=" + std::to_string(latest);
    }
    if (!_late.empty() && _late.earliest_time() < _ring_end)
        return "an action after the ring is for t=" + std::to_string(_late.earliest_time());
    return {};
}

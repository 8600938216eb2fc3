#include "FutureQueue.h"

#include <algorithm>
#include <bit>
#include <tuple>

static_assert(FutureQueue::window % 64 == 0 && std::has_single_bit(unsigned{FutureQueue::window}),
              "the ring is indexed by the low bits of a time and mapped by 64-bit words");

FutureQueue::FutureQueue()
    : _ring(window)
{
}

void FutureQueue::_push_outside(int time, EvalAction&& action)
{
    if (time < _present)
        _early.push(time, std::move(action));
    else
        _late.push(time, std::move(action));
}

bool FutureQueue::_first_in_ring(std::int64_t from, int& time) const
{
    const std::int64_t end = _present + window;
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
    if (_ring_count > 0 && _first_in_ring(_present, time))
        return true;
    if (_late.empty())
        return false;
    time = _late.earliest_time();
    return true;
}

bool FutureQueue::earliest_after_present(int& time) const
{
    if (_ring_count > 0 && _first_in_ring(_present + 1, time))
        return true;
    if (_late.empty())
        return false;
    time = _late.earliest_time();
    return true;
}

void FutureQueue::take(int time, std::vector<EvalAction>& actions)
{
    if (time != _present) {
        int first = 0;
        if (time < _present || (_ring_count > 0 && _first_in_ring(_present, first) && first < time)) {
            _rebase(time);
        } else {
            _present = time;
            _fill_ring();
        }
    }
    const std::uint32_t slot = _slot(time);
    std::vector<EvalAction>& list = _ring[slot];
    _ring_count -= list.size();
    _occupied[slot / 64] &= ~(std::uint64_t{1} << (slot % 64));
    actions.clear();
    actions.swap(list);
}

void FutureQueue::_append_to_ring(int time, EvalAction&& action)
{
    const std::uint32_t slot = _slot(time);
    _ring[slot].push_back(std::move(action));
    _occupied[slot / 64] |= std::uint64_t{1} << (slot % 64);
    ++_ring_count;
}

void FutureQueue::_fill_ring()
{
    // A time that enters the window has no list in the ring yet, so its
    // actions keep their order.
    const std::int64_t end = _present + window;
    while (!_late.empty() && _late.earliest_time() < end) {
        const int time = _late.earliest_time();
        _append_to_ring(time, _late.pop());
    }
}

void FutureQueue::_rebase(int time)
{
    // Everything goes through the later-times heap, which keeps the order of
    // each time: the ring's lists are pushed in order, and each time's
    // actions are in one place only.
    for (std::int64_t t = _present; t < _present + window; ++t) {
        std::vector<EvalAction>& list = _ring[_slot(static_cast<int>(t))];
        for (EvalAction& action : list)
            _late.push(static_cast<int>(t), std::move(action));
        list.clear();
    }
    _occupied.fill(0);
    _ring_count = 0;
    while (!_early.empty()) {
        const int t = _early.earliest_time();
        _late.push(t, _early.pop());
    }
    _present = time;
    while (!_late.empty() && _late.earliest_time() < time) {
        const int t = _late.earliest_time();
        _early.push(t, _late.pop());
    }
    _fill_ring();
}

std::vector<std::pair<int, const EvalAction*>> FutureQueue::in_time_order() const
{
    // Sorted by time, then by place in the ring's list or order in a heap;
    // one time's actions are all in one of them.
    std::vector<std::tuple<int, std::uint64_t, const EvalAction*>> all;
    for (std::int64_t t = _present; t < _present + window; ++t) {
        const std::vector<EvalAction>& list = _ring[_slot(static_cast<int>(t))];
        for (std::size_t i = 0; i < list.size(); ++i)
            all.emplace_back(static_cast<int>(t), i, &list[i]);
    }
    const auto add = [&all](int time, std::uint64_t order, const EvalAction& action) {
        all.emplace_back(time, order, &action);
    };
    _early.for_each(add);
    _late.for_each(add);
    std::sort(all.begin(), all.end());
    std::vector<std::pair<int, const EvalAction*>> result;
    result.reserve(all.size());
    for (const auto& [time, order, action] : all)
        result.emplace_back(time, action);
    return result;
}

void FutureQueue::clear()
{
    for (std::vector<EvalAction>& list : _ring)
        list.clear();
    _occupied.fill(0);
    _ring_count = 0;
    _early.clear();
    _late.clear();
    _present = 0;
}

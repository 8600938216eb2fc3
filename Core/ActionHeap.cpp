/*
 * Keeps a heap of small entries beside a pool of actions, each entry naming its action's place. A
 * push fills a freed place if there is one and extends the pool otherwise, so the pool grows no
 * larger than the most actions queued at once.
 */
#include "ActionHeap.h"

#include "Error.h"

#include <algorithm>
#include <limits>
#include <memory>

void ActionHeap::push(int time, EvalAction&& action)
{
    std::uint32_t place;
    if (_free.empty()) {
        if (_actions.size() == std::numeric_limits<std::uint32_t>::max())
            throw Error("Too many actions queued for later times (%zu).", _actions.size());
        place = static_cast<std::uint32_t>(_actions.size());
        _actions.push_back(std::move(action));
    } else {
        place = _free.back();
        _free.pop_back();
        // A value is not move-assignable; the popped action is replaced whole.
        std::destroy_at(&_actions[place]);
        std::construct_at(&_actions[place], std::move(action));
    }
    _entries.push_back({time, place, _next_order++});
    std::push_heap(_entries.begin(), _entries.end(), _later);
}

EvalAction ActionHeap::pop()
{
    std::pop_heap(_entries.begin(), _entries.end(), _later);
    const std::uint32_t place = _entries.back().action;
    _entries.pop_back();
    // The moved-from action stays constructed in its freed place until a later push destroys it.
    _free.push_back(place);
    return std::move(_actions[place]);
}

void ActionHeap::clear()
{
    _entries.clear();
    _actions.clear();
    _free.clear();
}

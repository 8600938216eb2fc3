#pragma once

#include "Kernel/EvalAction.h"

#include <cassert>
#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

// The actions of one time, in the order they were posted: what the
// simulator's lists need of a vector, and a note of whether any action
// made in the list since it was last emptied may keep a text on the heap
// (a wide text that does not pack, see EvalAction). Nearly no list ever
// holds one, and such a list is emptied by a store instead of asking every
// action for heap storage to free: the simulator empties a list after every
// time step and every drain.
class ActionList {
public:
    ActionList() = default;
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;
    ~ActionList()
    {
        clear();
        ::operator delete(_begin);
    }

    std::size_t size() const { return static_cast<std::size_t>(_end - _begin); }
    bool empty() const { return _end == _begin; }
    // Whether an action can be added without moving the others.
    bool has_room() const { return _end != _storage_end; }
    EvalAction* data() { return _begin; }
    const EvalAction* data() const { return _begin; }
    EvalAction* begin() { return _begin; }
    EvalAction* end() { return _end; }
    const EvalAction* begin() const { return _begin; }
    const EvalAction* end() const { return _end; }
    EvalAction& operator[](std::size_t i)
    {
        assert(i < size());
        return _begin[i];
    }
    const EvalAction& operator[](std::size_t i) const
    {
        assert(i < size());
        return _begin[i];
    }
    EvalAction& back()
    {
        assert(!empty());
        return _end[-1];
    }
    const EvalAction& back() const
    {
        assert(!empty());
        return _end[-1];
    }

    // Makes the action of `parts` (what an action is constructed from) at
    // the end; the actions move when there is no room.
    template <class... Parts>
    EvalAction& emplace_back(Parts&&... parts)
    {
        if (!has_room())
            _grow();
        return emplace_in_room(std::forward<Parts>(parts)...);
    }
    // The same where there is room (has_room).
    template <class... Parts>
    EvalAction& emplace_in_room(Parts&&... parts)
    {
        assert(has_room());
        EvalAction* action = new (_end) EvalAction(std::forward<Parts>(parts)...);
        ++_end;
        // Only a text, or an action that may carry one, can make a wide
        // action: the posts of evaluations, levels and words ask nothing.
        if constexpr (_may_keep_heap_text<Parts...>)
            _heap_texts = _heap_texts || action->keeps_heap_text();
        return *action;
    }
    void pop_back()
    {
        assert(!empty());
        --_end;
        _end->~EvalAction();
    }
    void clear()
    {
        if (_heap_texts)
            _destroy_all();
        _end = _begin;
    }
    // The first broken invariant: an action keeping a heap text the list
    // has not noted. Empty when it holds; for tests, never for a run.
    std::string check() const;

private:
    template <class... Parts>
    static constexpr bool _may_keep_heap_text = (... || std::is_same_v<std::remove_cvref_t<Parts>, Value>)
        || (... || std::is_same_v<std::remove_cvref_t<Parts>, EvalAction>);

    void _grow();
    void _destroy_all();

    EvalAction* _begin = nullptr;
    EvalAction* _end = nullptr;
    EvalAction* _storage_end = nullptr;
    // Set by the first action made with a heap text, until the list is
    // emptied; a moved-away or popped one leaves it set, which only costs
    // the walk of the next clear.
    bool _heap_texts = false;
};

/*
 * The out-of-line paths of the list: growth, destruction of actions that may own heap text, and a
 * check of the note that lets other lists skip destruction.
 */
#include "Kernel/ActionList.h"

#include <algorithm>

void ActionList::_grow()
{
    const std::size_t count = size();
    // Capacity runs 0, 4, 8, 16, so appends stay amortised constant; the null pointers of a new
    // list subtract to 0.
    const std::size_t capacity = std::max<std::size_t>(4, 2 * static_cast<std::size_t>(_storage_end - _begin));
    auto* storage = static_cast<EvalAction*>(::operator new(capacity * sizeof(EvalAction)));
    for (std::size_t i = 0; i < count; ++i) {
        new (storage + i) EvalAction(std::move(_begin[i]));
        _begin[i].~EvalAction();
    }
    ::operator delete(_begin);
    _begin = storage;
    _end = storage + count;
    _storage_end = storage + capacity;
}

void ActionList::_destroy_all()
{
    for (EvalAction* action = _begin; action != _end; ++action)
        action->~EvalAction();
    _heap_texts = false;
}

std::string ActionList::check() const
{
    if (_heap_texts)
        return {};
    for (std::size_t i = 0; i < size(); ++i)
        if (_begin[i].keeps_heap_text())
            return "the action at position " + std::to_string(i) + " keeps a heap text the list has not noted";
    return {};
}

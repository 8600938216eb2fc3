#pragma once

#include <cassert>
#include <cstddef>
#include <new>
#include <string>
#include <utility>

// A first-in first-out queue of T, held in chunks of `chunk_size` elements.
// An append makes the element in place at the tail and a removal destroys
// it at the head, each inline and without moving other elements; a chunk
// goes back to the heap as soon as its last element is removed, so a long
// queue that is worked through frees its memory as it goes.
template <class T, std::size_t chunk_size = 64>
class ChunkQueue {
public:
    ChunkQueue() = default;
    ChunkQueue(const ChunkQueue&) = delete;
    ChunkQueue& operator=(const ChunkQueue&) = delete;
    ~ChunkQueue()
    {
        while (!empty())
            pop_front();
        delete _first;
    }

    bool empty() const { return _first == _last && _head == _tail; }
    // These four: the queue must not be empty.
    T& front()
    {
        assert(!empty());
        return _first->at(_head);
    }
    const T& front() const
    {
        assert(!empty());
        return _first->at(_head);
    }
    T& back()
    {
        assert(!empty());
        return _last->at(_tail - 1);
    }
    const T& back() const
    {
        assert(!empty());
        return _last->at(_tail - 1);
    }

    template <class... Args>
    void emplace_back(Args&&... args)
    {
        if (_tail == chunk_size)
            _add_chunk();
        new (&_last->at(_tail)) T(std::forward<Args>(args)...);
        ++_tail;
    }
    void pop_front()
    {
        assert(!empty());
        _first->at(_head).~T();
        ++_head;
        if (_first == _last) {
            // Empty now when the head met the tail: the chunk is kept.
            if (_head == _tail)
                _head = _tail = 0;
        } else if (_head == chunk_size) {
            Chunk* next = _first->next;
            delete _first;
            _first = next;
            _head = 0;
        }
    }
    // Calls `f(element)` for every element, front to back.
    template <class F>
    void for_each(F&& f)
    {
        _visit(*this, f);
    }
    template <class F>
    void for_each(F&& f) const
    {
        _visit(*this, f);
    }
    // The first broken invariant of the chunk chain and its ends; empty when
    // all hold. It walks every chunk: for tests, never for a run.
    std::string check() const
    {
        if (!_first || !_last) {
            if (_first || _last)
                return "one end of the chain has a chunk, the other none";
            if (_head != chunk_size || _tail != chunk_size)
                return "no chunk, but the ends are not both at the chunk size";
            return {};
        }
        if (_head > chunk_size || _tail > chunk_size)
            return "an end lies beyond its chunk";
        if (_first == _last) {
            if (_head > _tail)
                return "in the one chunk the head is past the tail";
            if (_head == _tail && _head != 0)
                return "the one chunk is empty but its ends were not moved to its start";
        } else if (_head == chunk_size) {
            return "the first chunk is all removed but still held";
        }
        const Chunk* chunk = _first;
        while (chunk != _last && chunk->next)
            chunk = chunk->next;
        if (chunk != _last)
            return "the last chunk is not reached from the first";
        if (_last->next)
            return "the last chunk links to another";
        return {};
    }

private:
    struct Chunk {
        Chunk* next = nullptr;
        alignas(T) unsigned char storage[chunk_size * sizeof(T)];

        T& at(std::size_t i) { return *std::launder(reinterpret_cast<T*>(storage) + i); }
        const T& at(std::size_t i) const { return *std::launder(reinterpret_cast<const T*>(storage) + i); }
    };

    template <class Self, class F>
    static void _visit(Self& self, F& f)
    {
        for (auto* chunk = self._first; chunk; chunk = chunk->next) {
            const std::size_t begin = chunk == self._first ? self._head : 0;
            const std::size_t end = chunk == self._last ? self._tail : chunk_size;
            for (std::size_t i = begin; i < end; ++i)
                f(chunk->at(i));
        }
    }
    void _add_chunk()
    {
        Chunk* chunk = new Chunk;
        if (_last) {
            _last->next = chunk;
        } else {
            _first = chunk;
            _head = 0;
        }
        _last = chunk;
        _tail = 0;
    }

    // Elements [_head, chunk end) of the first chunk, whole chunks between,
    // and [0, _tail) of the last; no chunk at all until the first append.
    Chunk* _first = nullptr;
    Chunk* _last = nullptr;
    // Both chunk_size while there is no chunk: empty, and the first append
    // adds one.
    std::size_t _head = chunk_size;
    std::size_t _tail = chunk_size;
};

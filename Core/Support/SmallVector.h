#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// A list of trivially copyable elements (pointers) that keeps its first `N`
// in place and moves to the heap only beyond them. A gate-level design holds
// hundreds of thousands of lists of one or two (a net's ports, drivers and
// readers, a part's ports), and a std::vector gave each a heap block of its
// own. The place of the elements shares its bytes with the heap pointer, so
// with N = 2 the list is as large as a std::vector.
//
// Iterators and references are invalidated by every change of the size, as
// the elements move between the two places.
template <typename T, unsigned N>
class SmallVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    static_assert(N >= 1);

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    SmallVector() = default;
    SmallVector(std::initializer_list<T> elements) { assign(elements.begin(), elements.end()); }
    SmallVector(const SmallVector& source) { assign(source.begin(), source.end()); }
    SmallVector(SmallVector&& source) noexcept { _take(source); }
    SmallVector& operator=(const SmallVector& source)
    {
        if (this != &source)
            assign(source.begin(), source.end());
        return *this;
    }
    SmallVector& operator=(SmallVector&& source) noexcept
    {
        if (this != &source) {
            _free();
            _take(source);
        }
        return *this;
    }
    ~SmallVector() { _free(); }

    T* data() { return _on_heap() ? _heap : _in_place; }
    const T* data() const { return _on_heap() ? _heap : _in_place; }
    iterator begin() { return data(); }
    iterator end() { return data() + _size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + _size; }
    size_type size() const { return _size; }
    bool empty() const { return _size == 0; }
    T& operator[](size_type index) { return data()[index]; }
    const T& operator[](size_type index) const { return data()[index]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[_size - 1]; }
    const T& back() const { return data()[_size - 1]; }

    void push_back(T element)
    {
        if (_size == _capacity)
            _grow(_size + 1);
        data()[_size++] = element;
    }
    iterator insert(const_iterator position, T element)
    {
        const size_type at = static_cast<size_type>(position - begin());
        if (_size == _capacity)
            _grow(_size + 1);
        T* elements = data();
        std::memmove(elements + at + 1, elements + at, (_size - at) * sizeof(T));
        elements[at] = element;
        ++_size;
        return elements + at;
    }
    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        T* elements = data();
        const size_type from = static_cast<size_type>(first - elements);
        const size_type count = static_cast<size_type>(last - first);
        std::memmove(elements + from, elements + from + count, (_size - from - count) * sizeof(T));
        _size -= static_cast<std::uint32_t>(count);
        return elements + from;
    }
    // Empties the list; memory taken from the heap is kept for the next elements.
    void clear() { _size = 0; }
    template <typename Iterator>
    void assign(Iterator first, Iterator last)
    {
        const auto count = static_cast<size_type>(std::distance(first, last));
        if (count > _capacity)
            _grow(count);
        std::copy(first, last, data());
        _size = static_cast<std::uint32_t>(count);
    }

    friend bool operator==(const SmallVector& a, const SmallVector& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const SmallVector& a, const std::vector<T>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    // Every element equal to `element` taken out, as std::erase does for a vector.
    friend size_type erase(SmallVector& list, const T& element)
    {
        const auto kept_end = std::remove(list.begin(), list.end(), element);
        const auto removed = static_cast<size_type>(list.end() - kept_end);
        list._size -= static_cast<std::uint32_t>(removed);
        return removed;
    }

    std::vector<T> to_vector() const { return std::vector<T>(begin(), end()); }

private:
    bool _on_heap() const { return _capacity > N; }
    void _grow(size_type needed)
    {
        const size_type capacity = std::max<size_type>(needed, 2 * static_cast<size_type>(_capacity));
        T* grown = static_cast<T*>(::operator new(capacity * sizeof(T)));
        std::memcpy(grown, data(), _size * sizeof(T));
        _free();
        _heap = grown;
        _capacity = static_cast<std::uint32_t>(capacity);
    }
    void _free()
    {
        if (_on_heap())
            ::operator delete(_heap);
    }
    // Leaves `source` empty and in place.
    void _take(SmallVector& source)
    {
        std::memcpy(static_cast<void*>(this), &source, sizeof(SmallVector));
        source._size = 0;
        source._capacity = N;
    }

    // Zeroed at the start, so that no copy reads a byte never written.
    union {
        T _in_place[N]{};
        T* _heap;
    };
    std::uint32_t _size = 0;
    std::uint32_t _capacity = N;
};

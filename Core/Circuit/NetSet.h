#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

class Net;

// The nets already handled in one resolution or update of a cluster. Nearly
// every cluster has a few nets, and a bus update walks its cluster several
// times, so the first few are held in place and only a larger cluster takes
// the heap.
class NetSet {
public:
    void push_back(const Net* net)
    {
        if (_size < inline_capacity && _spilled.empty()) {
            _inline[_size++] = net;
            return;
        }
        if (_spilled.empty())
            _spilled.assign(_inline.begin(), _inline.end());
        _spilled.push_back(net);
        ++_size;
    }
    // Holds only this net.
    void reset_to(const Net* net)
    {
        _size = 0;
        _spilled.clear();
        push_back(net);
    }
    const Net* const* begin() const { return _spilled.empty() ? _inline.data() : _spilled.data(); }
    const Net* const* end() const { return begin() + _size; }
    bool contains(const Net* net) const { return std::find(begin(), end(), net) != end(); }

private:
    static constexpr std::size_t inline_capacity = 8;

    std::array<const Net*, inline_capacity> _inline;
    std::size_t _size = 0;
    std::vector<const Net*> _spilled;
};

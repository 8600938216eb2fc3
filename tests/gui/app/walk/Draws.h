#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

// What the walks draw from their seeded generator. A seed must draw the same
// design and steps wherever it is replayed, and the standard library's
// distributions and shuffle differ between libraries: these use the
// generator's own numbers, which the standard fixes.
namespace draws {

// A whole number from `low` to `high`, both included.
inline int number(std::mt19937& random, int low, int high)
{
    return low + static_cast<int>(random() % static_cast<std::uint32_t>(high - low + 1));
}

// A number from 0 up to (not including) 1, in thousandths.
inline double fraction(std::mt19937& random)
{
    return number(random, 0, 999) / 1000.0;
}

inline bool chance(std::mt19937& random, double p)
{
    return fraction(random) < p;
}

template <class T>
const T& one_of(std::mt19937& random, const std::vector<T>& from)
{
    return from[static_cast<std::size_t>(number(random, 0, static_cast<int>(from.size()) - 1))];
}

template <class T>
void shuffle(std::mt19937& random, std::vector<T>& items)
{
    for (int i = static_cast<int>(items.size()) - 1; i > 0; --i)
        std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(number(random, 0, i))]);
}

} // namespace draws

#include "PlaceLeft.h"

#include <unordered_map>

PlaceLeft::PlaceLeft(const std::vector<EntrySerial>& list, int place) : _place(place)
{
    _around.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        if (static_cast<int>(i) != place)
            _around.push_back(list[i]);
}

int PlaceLeft::in(const std::vector<EntrySerial>& list) const
{
    if (_place == 0)
        return 0;
    std::unordered_map<EntrySerial, int> standing;
    for (std::size_t i = 0; i < list.size(); ++i)
        standing.emplace(list[i], static_cast<int>(i));
    for (std::size_t i = static_cast<std::size_t>(_place); i-- > 0;)
        if (const auto found = standing.find(_around[i]); found != standing.end())
            return found->second + 1;
    for (std::size_t i = static_cast<std::size_t>(_place); i < _around.size(); ++i)
        if (const auto found = standing.find(_around[i]); found != standing.end())
            return found->second;
    return static_cast<int>(list.size());
}

/*
 * Keeps the serials that stood before an entry and finds from them where it goes back.
 */
#include "PlaceLeft.h"

#include <unordered_map>

PlaceLeft::PlaceLeft(const std::vector<EntrySerial>& list, int place)
    : _before(list.begin(), list.begin() + place)
{
}

int PlaceLeft::in(const std::vector<EntrySerial>& list) const
{
    if (_before.empty())
        return 0;
    std::unordered_map<EntrySerial, int> standing;
    for (std::size_t i = 0; i < list.size(); ++i)
        standing.emplace(list[i], static_cast<int>(i));
    // With 4 and 7 before it and a list now of 4 and 12, 7 is missed, 4 is found at 0, and the
    // result is 1.
    for (auto entry = _before.rbegin(); entry != _before.rend(); ++entry)
        if (const auto found = standing.find(*entry); found != standing.end())
            return found->second + 1;
    return 0;
}

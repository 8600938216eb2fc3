#include "AddedEntries.h"

#include <algorithm>
#include <set>

void AddedEntries::made(EntrySerial serial, int clock)
{
    _made[serial] = {clock, Stands::since_last_step, 0};
}

void AddedEntries::edit_begun()
{
    for (auto& [serial, made] : _made)
        if (made.stands == Stands::since_last_step)
            made.stands = Stands::everywhere;
}

std::vector<SequenceEntry> AddedEntries::take_step(const std::vector<SequenceEntry>& before, const Record& record,
                                                   std::size_t to, bool forward, const Circuit& root)
{
    std::map<EntrySerial, const SequenceEntry*> recorded;
    for (const SequenceEntry& entry : record.entries)
        recorded.emplace(entry.serial, &entry);

    std::vector<SequenceEntry> after;
    for (const SequenceEntry& entry : before) {
        if (const auto found = recorded.find(entry.serial); found != recorded.end()) {
            after.push_back(*found->second);
            continue;
        }
        // Anything else the record does not hold goes with the step, but
        // for an entry made since it was taken.
        const auto made = _made.find(entry.serial);
        if (made == _made.end() || made->second.clock <= record.clock)
            continue;
        Made& added = made->second;
        if (added.stands == Stands::since_last_step) {
            const bool kept = named_object(root, entry.named(), entry.name) != nullptr;
            added.stands = kept ? Stands::everywhere : forward ? Stands::up_to : Stands::from;
            added.point = forward ? to - 1 : to + 1;
        }
        const bool stands = added.stands == Stands::everywhere || (added.stands == Stands::from && to >= added.point)
                            || (added.stands == Stands::up_to && to <= added.point);
        if (stands)
            after.push_back(entry);
    }
    // The entries the step gives back, in the record's order, each right
    // after the nearest one before it in its list that stands.
    std::set<EntrySerial> standing;
    for (const SequenceEntry& entry : after)
        standing.insert(entry.serial);
    for (std::size_t i = 0; i < record.entries.size(); ++i) {
        const SequenceEntry& entry = record.entries[i];
        if (standing.count(entry.serial) || _taken_out.count(entry.serial))
            continue;
        // First in its list, or where the lists meet while it is empty.
        auto place = std::find_if(after.begin(), after.end(),
                                  [&](const SequenceEntry& other) { return other.list >= entry.list; });
        for (std::size_t j = i; j-- > 0;) {
            const SequenceEntry& earlier = record.entries[j];
            if (earlier.list == entry.list && standing.count(earlier.serial)) {
                place = std::find_if(after.begin(), after.end(),
                                     [&](const SequenceEntry& other) { return other.serial == earlier.serial; })
                        + 1;
                break;
            }
        }
        after.insert(place, entry);
        standing.insert(entry.serial);
    }
    return after;
}

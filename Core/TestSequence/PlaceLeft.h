#pragma once

#include "EntrySerial.h"

#include <vector>

// The place an entry left in its list when a change took it out, told by
// the entries around it rather than by a number: the user may add, move and
// take out entries before it is given back. It goes back right after the
// nearest of the entries before it that still stands (first when it was
// first), else right before the nearest of those after it that still stands,
// else last. Entries taken one after the other so come back in their order,
// each as near the place it left as the entries standing allow.
class PlaceLeft {
public:
    PlaceLeft() = default;
    // The list's serials as they stood, the entry's own at `place`.
    PlaceLeft(const std::vector<EntrySerial>& list, int place);

    // Where it goes back into the list as it stands now.
    int in(const std::vector<EntrySerial>& list) const;

private:
    // The others, in their order; it stood before `_place` of them.
    std::vector<EntrySerial> _around;
    int _place = 0;
};

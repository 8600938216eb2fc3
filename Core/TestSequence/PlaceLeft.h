#pragma once

#include "EntrySerial.h"

#include <vector>

// The place an entry left in its list when a change took it out, told by
// the entries before it rather than by a number: the user may add, move and
// take out entries before it is given back. It goes back right after the
// nearest of those that still stands, first when none does (or there were
// none). Entries a change took one after the other, given back the last one
// first, so come back in their order, however many entries the user has
// added around them since.
class PlaceLeft {
public:
    PlaceLeft() = default;
    // The list's serials as they stood, the entry's own at `place`.
    PlaceLeft(const std::vector<EntrySerial>& list, int place);

    // Where it goes back into the list as it stands now.
    int in(const std::vector<EntrySerial>& list) const;

private:
    std::vector<EntrySerial> _before;
};

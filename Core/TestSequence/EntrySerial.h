#pragma once

#include <cstdint>

// Tells one entry of a test sequence (a signal column, a static port line,
// an options line) from every other entry made in this process, whatever
// its name and wherever it moves. Several entries may share a name (two
// options lines for one part, two columns of one signal), so a change that
// the sequence goes through and later gives back finds its entries by it.
// Serials only grow: an entry with a larger one was made later. A cell of a
// vector is no entry and carries 0.
//
// 32 bits fit into the padding of a column's field, whose layout every cell
// of a long sequence shares.
using EntrySerial = std::uint32_t;

// A serial that no entry made before has had.
EntrySerial next_entry_serial();

#pragma once

#include "EntrySerial.h"

#include <string>

// One column of a test-vector header or one cell of a test vector. In a
// column, `text` is the signal name and `bound_id` the id of the port or net
// it was bound to; in a cell, `text` holds the levels in the order the
// verifier uses them and `bound_id` stays empty. `reversed` records a "~"
// marker so that the writer can write the field the same way again. A
// column has a `serial` of its own (EntrySerial.h), which a column taken out
// and put back keeps; a cell has 0.
struct TestVectorField {
    std::string text;
    bool reversed = false;
    std::string bound_id;
    bool is_net = false;
    EntrySerial serial = 0;
};
static_assert(sizeof(TestVectorField) <= 2 * sizeof(std::string) + 2 * alignof(std::string),
              "a column's serial must not make every cell larger");

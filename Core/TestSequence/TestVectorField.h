#pragma once

#include "EntrySerial.h"

#include <string>

// One column of a test-vector header or one cell of a test vector. In a
// column, `text` is the signal name; in a cell, it holds the levels in the
// order the verifier uses them. `reversed` records a "~" marker so that the
// writer can write the field the same way again. A column has a `serial` of
// its own (EntrySerial.h), which a column taken out and put back keeps; a
// cell has 0.
struct TestVectorField {
    std::string text;
    bool reversed = false;
    bool is_net = false;
    EntrySerial serial = 0;
};
static_assert(sizeof(TestVectorField) <= sizeof(std::string) + alignof(std::string),
              "a column's serial must not make every cell larger");

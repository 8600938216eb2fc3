#pragma once

class Circuit;

// What a copy of a circuit is made to be (see Circuit's copy constructor): an
// instance that `maker` keeps, of a type the maker declares; a declaration;
// or, with neither, a circuit that stands on its own.
struct CircuitCopyRole {
    const Circuit* maker = nullptr;
    bool declaration = false;
};

#pragma once

#include <random>
#include <string>

// A small circuit and a test sequence for it, drawn from a seed, with
// namesakes everywhere the sequence can name something: a port and a net of
// one name, a part and a net of one name, a port column beside the net
// column of its namesake, two options lines of one part, two assignment lines
// of one port, two columns of one name, and a sub-circuit type "Cell" used
// twice at the top (u1, u2) whose inner parts, ports and nets the sequence
// names by dotted paths. About a third of the designs also hold entries that
// name nothing in the circuit.
//
// The expected values are the circuit's own, worked out here from its gates
// (every input is driven, and a vector's outputs are compared once every
// delay has passed): a design without entries that name nothing verifies
// without a mismatch.
struct RandomDesign {
    std::string circuit;
    std::string sequence;
    bool names_nothing = false;
    // The text of "cell.ctc"; empty where the circuit declares the cell.
    std::string cell_file;
};

RandomDesign random_design(std::mt19937& random);

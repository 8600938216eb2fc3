#pragma once

// The direction of a port; the same words are the keywords of the circuit file.
enum class PortDirection : int {
    Input = 0,
    Output = 1,
    Inout = 2,
};

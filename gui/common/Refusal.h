#pragma once

#include <string>

// Why a typed text or a command was refused, as its box says it.
struct Refusal {
    std::string title;
    std::string text;
    // A notice rather than an error: an information box at least this wide.
    // 0 gives the critical box of errors.
    int notice_width = 0;

    bool operator==(const Refusal& other) const = default;
};

// The worker reads the circuit and the test sequence while a run goes on:
// nothing may change them meanwhile.
inline Refusal simulation_running()
{
    return {"Simulation running", "Wait for the simulation to end, or stop it, first."};
}

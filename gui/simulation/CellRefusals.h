#pragma once

#include "common/Refusal.h"
#include "document/SignalValueText.h"

#include <optional>
#include <string>

class Port;

// The refusals of typed cells that the test-sequence editor's tables share,
// each saying what the cell takes instead.

// A text that is no time at all, or one of a fraction of a nanosecond; it
// says what a time field takes.
Refusal not_a_time(const std::string& typed);
// Levels or digits that the signal cannot take: `width` bits of a signal
// called `signal`, whose cell takes `levels`. An empty name stands for a
// signal the circuit lacks, whose cell takes whatever its file's line does:
// X and, where `levels` has them, the pulls.
Refusal not_a_value(const std::string& typed, const std::string& signal, int width, TypedLevels levels);
// A port that a run cannot drive, as an input column or a static port: the
// run's own reason, under the title of the table's other refusals of a port.
std::optional<Refusal> not_drivable(const Port& port, const std::string& path, const std::string& title);
// The placeholder column of a new sequence names no signal.
Refusal example_column();

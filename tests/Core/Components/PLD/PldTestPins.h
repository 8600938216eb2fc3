#pragma once

#include <string>

// Pin lines for logic programs under test: the clock Clk on pin 1, inputs IA
// to IK on pins 2 to 11, the active-low input _IL on pin 13, outputs O14 to
// O23 on pins 14 to 23 (O18 declared active low). Equations start on line 5.
inline const std::string test_pins = "GAL22V10\n"
                                     "U1\n"
                                     "Clk IA IB IC ID IE IF IG IH II IK GND\n"
                                     "/IL O14 O15 O16 O17 /O18 O19 O20 O21 O22 O23 VCC\n";

// The same without a clock: pin 1 is the ordinary input IZ.
inline const std::string no_clock_pins = "GAL22V10\n"
                                         "U1\n"
                                         "IZ IA IB IC ID IE IF IG IH II IK GND\n"
                                         "/IL O14 O15 O16 O17 /O18 O19 O20 O21 O22 O23 VCC\n";

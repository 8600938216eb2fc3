#pragma once

#include <string>

// A sub-circuit: y = not (a and b), through the net "mid" between its parts
// g1 and n1. Edits inside one instance of it reach every other one.
inline const std::string cell_body = "Pin Input a b\n"
                                     "Pin Output y\n"
                                     "Unit And g1\n"
                                     "Unit Inv n1\n"
                                     "Net na a g1.a\n"
                                     "Net nb b g1.b\n"
                                     "Net mid g1.out n1.in\n"
                                     "Net ny n1.out y\n";

// The cell declared in the file that uses it.
inline const std::string cell_declaration = "Circuit Cell {\n" + cell_body + "}\n";

// The cell used twice at the top, as u1 and u2, on one input a; the top's
// b reaches u1 alone, and each output has an output pin of its own.
inline const std::string cell_used_twice = "Pin Input a b\n"
                                           "Pin Output y1 y2\n"
                                           "Unit Cell u1 u2\n"
                                           "Net na a u1.a u2.a\n"
                                           "Net nb b u1.b\n"
                                           "Net n1 u1.y y1\n"
                                           "Net n2 u2.y y2\n";

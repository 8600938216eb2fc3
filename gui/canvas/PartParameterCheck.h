#pragma once

#include <string>

class ParaMap;

// Makes a part of a library type under its instance name with these
// parameters, as placing it or editing its parameters would, and drops it
// again: throws the Error with which the part refuses a value, which names
// the part as the user knows it. Types outside the library are not checked.
void check_part_parameters(const std::string& type, const std::string& name, const ParaMap& parameters);

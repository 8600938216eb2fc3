#pragma once

#include <string>

// The instance text of a Join or Split that maps each bus bit i to a one-bit
// port named `port_prefix` followed by i: "name(size_key=width,<prefix>0=0,
// <prefix>1=1,...)". Chips built as circuits make their bus parts from it
// through the component-type table, as circuits make every part.
std::string bitwise_bus_text(const std::string& name, const char* size_key, int width, const char* port_prefix);

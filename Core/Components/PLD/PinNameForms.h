#pragma once

#include <string>

// The two spellings under which a signal name of a logic program is looked up
// on the device. A pin declared with a leading "/" is named with a leading "_"
// instead, so an equation may name it with or without the slash.
struct PinNameForms {
    std::string plain;      // without the leading "_" of a negated name
    std::string underscore; // with a leading "_"
    bool negated = false;   // the name began with "/" or "_"
};

// The name with a leading "/" replaced by "_".
std::string normalize_pin_name(const std::string& name);
PinNameForms pin_name_forms(const std::string& name);

#pragma once

#include <string>

// What the last build of a device's logic program recorded besides its logic.
class PldProgram {
public:
    virtual ~PldProgram() = default;

    std::string device;      // the program's device line
    std::string name;        // the device's instance name at build time
    std::string description; // the description lines joined without separator
};

#pragma once

#include <string>
#include <vector>

// One token of an equation's right-hand side: an identifier as written
// (with its leading "/" if any), "*" or "+".
struct PldToken {
    std::string text;
    int line = 0;
};

// One equation of a logic program, as written: the build stage gives it meaning.
struct PldEquation {
    std::string name;   // output name with its leading "/" if any, or "AR" / "SP"
    std::string suffix; // letters after "." in the head, empty without one
    std::vector<PldToken> tokens;
    int line = 0; // the equation's first line
};

// Everything the tokenizer reads from a logic program, before any name is
// looked up on the device.
class PldTokens {
public:
    PldTokens() = default;
    virtual ~PldTokens() = default;

    std::string device;
    std::string signature;
    std::vector<std::string> pin_line_1;
    std::vector<std::string> pin_line_2;
    std::vector<PldEquation> equations;
    std::string description; // the description lines joined without separator
};

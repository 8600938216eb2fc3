#pragma once

#include <string>

// The text forms of a logic program that the logic editor works with. A
// program is one text: the device line, the instance name, the source (pin
// lines and equations) up to the line that is "DESCRIPTION", and the free
// description after it. The editor shows the device, the source and the
// description apart; the name line is always the instance's own name.

struct PldProgramParts {
    // Line 1, without its line feed.
    std::string device;
    // From line 3 up to the description line, every line with its line feed.
    std::string source;
    // Everything after the description line.
    std::string description;
};

// Line 2 is not read. The description line is the first one from line 3 on
// that the compiler takes for it; without one, the whole rest is source.
PldProgramParts split_program_text(const std::string& text);
// The inverse, with the given name as line 2; the source gains a final line
// feed when it has none, so that "DESCRIPTION" stands on a line of its own.
std::string join_program_text(const PldProgramParts& parts, const std::string& name);

// The line up to its first ";", untrimmed.
std::string strip_comment(const std::string& line);
// Whether the line, its comment left out, holds "=": the compiler starts an
// equation there.
bool is_equation_line(const std::string& line);
// The program as the outside assembler wants it: every equation on one line.
// Continuation lines (up to the next equation line or the description line)
// are appended to their equation without their comments; blank and comment
// lines among the equations vanish. Lines before the first equation, the
// description line and every line after it are kept as they are. Each line
// ends with a line feed; a final line feed of the program adds no line.
std::string join_equation_lines(const std::string& program);

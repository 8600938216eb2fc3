/*
 * Splits the tokens of a Pin line into one direction word and the one or more names that share it.
 */
#include "PinLine.h"

#include "Error.h"

PinLine::PinLine(const std::vector<std::string>& tokens, int line_number, const std::string& file_path)
    : Line(line_number, file_path)
{
    if (tokens.size() < 3)
        throw Error("Error on line %d, in file %s: Pin takes at least 2 arguments: Pin <direction> <name>",
                    line_number, file_path.c_str());
    direction = tokens[1];
    names.assign(tokens.begin() + 2, tokens.end());
}

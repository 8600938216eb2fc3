#include "PortLine.h"

#include "Error.h"
#include "Support/NumberUtils.h"

PortLine::PortLine(const std::vector<std::string>& tokens, int line_number, const std::string& file_path)
    : Line(line_number, file_path)
{
    if (tokens.size() < 4)
        throw Error("Error on line %d, in file %s: Port takes at least 3 arguments: Port <direction> <size> <name>",
                    line_number, file_path.c_str());
    direction = tokens[1];
    size = tokens[2];
    if (!is_integer(size))
        throw Error("Error on line %d, in file %s: port size must be a number. '%s' is not.", line_number,
                    file_path.c_str(), size.c_str());
    if (direction != "Input" && direction != "Output" && direction != "Inout")
        throw Error("Error on line %d, in file %s: port direction must Input or Output, '%s' is neither.", line_number,
                    file_path.c_str(), direction.c_str());
    names.assign(tokens.begin() + 3, tokens.end());
}

/*
 * Turns the tokens of a Net line into a name and a list of distinct ports, and finds a port that
 * two such lines share.
 */
#include "NetLine.h"

#include "DiagnosticOutput.h"
#include "Error.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

NetLine::NetLine(const std::vector<std::string>& tokens, int line_number, const std::string& file_path)
    : Line(line_number, file_path)
{
    if (tokens.size() < 3)
        throw Error("Error in %s:%d: Net needs a name and at least one port: Net <name> <ports...>", file_path.c_str(),
                    line_number);
    // With the name left out, "Net a.x b.y" still has three tokens and a.x would be taken as the
    // name, so the line is accepted with a warning.
    if (tokens.size() == 3)
        write_diagnostic("*** WARNING %s:%d: Only one port in Net. May indicate missing net name.\n",
                         file_path.c_str(), line_number);
    name = tokens[1];
    // The views point into tokens, which outlives this set.
    std::unordered_set<std::string_view> seen;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        if (!seen.insert(tokens[i]).second)
            throw Error("Error in %s:%d: Repeated port: '%s'.", file_path.c_str(), line_number, tokens[i].c_str());
        ports.push_back(tokens[i]);
    }
}

std::string NetLine::find_shared_port(const NetLine& other) const
{
    for (const std::string& port : ports)
        if (std::find(other.ports.begin(), other.ports.end(), port) != other.ports.end())
            return port;
    return std::string();
}

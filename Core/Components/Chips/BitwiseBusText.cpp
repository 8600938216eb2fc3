/*
 * Builds the instance text bit by bit: name X, key size, width 2 and prefix D give
 * "X(size=2,D0=0,D1=1)".
 */
#include "Components/Chips/BitwiseBusText.h"

#include "Error.h"

std::string bitwise_bus_text(const std::string& name, const char* size_key, int width, const char* port_prefix)
{
    std::string text = format_message("%s(%s=%d", name.c_str(), size_key, width);
    for (int i = 0; i < width; ++i)
        text += format_message(",%s%d=%d", port_prefix, i, i);
    return text + ")";
}

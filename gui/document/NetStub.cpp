/*
 * Draws a stub's id from std::rand(), so the sequence follows the program's seed.
 */
#include "document/NetStub.h"

#include "Error.h"

#include <cstdlib>

std::string NetStub::make_id()
{
    return format_message("%x", static_cast<unsigned>(std::rand()));
}

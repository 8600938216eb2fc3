/*
 * Compares and hashes scheduled actions by the identity of their objects and the levels of their
 * value.
 */
#include "EvalAction.h"

#include "LogicLevel.h"

#include <cstdint>

namespace {

std::uint64_t mix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

std::uint64_t address(const void* p)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
}

}

bool EvalAction::operator==(const EvalAction& other) const
{
    return component == other.component && net == other.net && port == other.port && value == other.value;
}

std::uint64_t EvalAction::hash() const
{
    // The different factors make the sum depend on which role an address has.
    std::uint64_t h = address(component) * 3 + address(net) * 5 + address(port) * 7;
    const char* text = value.c_str();
    // Levels are lowered first, so values that differ only in letter case hash alike.
    for (int i = 0; i < value.width(); ++i)
        h = h * 31 + static_cast<unsigned char>(LogicLevel::lower(text[i]));
    return mix(h);
}

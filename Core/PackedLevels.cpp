/*
 * Translates between level characters and four-bit codes, using a hand-written table and its
 * inverse, which is derived at compile time so that the two agree.
 */
#include "PackedLevels.h"

#include <array>

namespace {

constexpr char code_chars[16] = {'L', 'H', 'u', 'z', 'x', 'p', 'n', '?', 'l', 'h', 'U', 'Z', 'X', 'P', 'N', '?'};
constexpr std::uint8_t not_a_level = 0xFF;

constexpr std::array<std::uint8_t, 256> make_char_codes()
{
    std::array<std::uint8_t, 256> codes{};
    for (auto& code : codes)
        code = not_a_level;
    for (std::uint8_t code = 0; code < 16; ++code)
        if (code_chars[code] != '?')
            codes[static_cast<unsigned char>(code_chars[code])] = code;
    return codes;
}

constexpr std::array<std::uint8_t, 256> char_codes = make_char_codes();

}

// The first character takes the lowest four bits, so "LH" packs to 0x10. `packed` is written only
// on success and keeps its old value when false is returned.
bool PackedLevels::pack(const char* text, int width, std::uint32_t& packed)
{
    std::uint32_t result = 0;
    for (int i = 0; i < width; ++i) {
        const std::uint8_t code = char_codes[static_cast<unsigned char>(text[i])];
        if (code == not_a_level)
            return false;
        result |= std::uint32_t(code) << (4 * i);
    }
    packed = result;
    return true;
}

void PackedLevels::unpack(std::uint32_t packed, int width, char* text)
{
    for (int i = 0; i < width; ++i)
        text[i] = code_chars[(packed >> (4 * i)) & 0xF];
}

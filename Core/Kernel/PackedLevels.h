#pragma once

#include <array>
#include <cstdint>

// The level of each four-bit code; '?' marks the two codes no level uses.
inline constexpr char packed_level_chars[16] = {'L', 'H', 'u', 'z', 'x', 'p', 'n', '?',
                                                'l', 'h', 'U', 'Z', 'X', 'P', 'N', '?'};

// The code of each character, or 0xFF for a character that is not a level.
inline constexpr std::array<std::uint8_t, 256> packed_level_codes = [] {
    std::array<std::uint8_t, 256> codes{};
    for (auto& code : codes)
        code = 0xFF;
    for (std::uint8_t code = 0; code < 16; ++code)
        if (packed_level_chars[code] != '?')
            codes[static_cast<unsigned char>(packed_level_chars[code])] = code;
    return codes;
}();

// Values of up to eight bits packed into 32 bits, four bits per level, so
// that a recorded value and its time fit into one 64-bit word of a history.
//
// Levels keep their case (the ztr rule writes 'U', resolution writes 'u', and
// both are shown as written): the low three bits of a code name the level, the
// fourth bit marks the other case. Comparing two packed values without regard
// to case therefore masks that fourth bit. Characters outside the level set
// cannot be packed; their values are stored elsewhere (ValueHistory).
//
// Inline: every recorded value and every read of a history passes here.
class PackedLevels {
public:
    static constexpr int max_width = 8;

    // Packs `width` (at most 8) characters, most significant first. Returns
    // false when a character is not a level.
    static bool pack(const char* text, int width, std::uint32_t& packed)
    {
        std::uint32_t result = 0;
        for (int i = 0; i < width; ++i) {
            const std::uint8_t code = packed_level_codes[static_cast<unsigned char>(text[i])];
            if (code == 0xFF)
                return false;
            result |= std::uint32_t(code) << (4 * i);
        }
        packed = result;
        return true;
    }

    static void unpack(std::uint32_t packed, int width, char* text)
    {
        for (int i = 0; i < width; ++i)
            text[i] = packed_level_chars[(packed >> (4 * i)) & 0xF];
    }

    static bool same_levels(std::uint32_t a, std::uint32_t b) { return ((a ^ b) & case_blind_mask) == 0; }

    // A packed word never has every bit of its lowest code set; the stores
    // of ValueHistory use that pattern to mark a word that refers elsewhere.
    static constexpr std::uint32_t no_level_code = 0xF;

private:
    static constexpr std::uint32_t case_blind_mask = 0x77777777u;
};

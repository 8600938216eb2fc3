#pragma once

#include <cstdint>

// Values of up to eight bits packed into 32 bits, four bits per level, so
// that a recorded value and its time fit into one 64-bit word of a history.
//
// Levels keep their case (the ztr rule writes 'U', resolution writes 'u', and
// both are shown as written): the low three bits of a code name the level, the
// fourth bit marks the other case. Comparing two packed values without regard
// to case therefore masks that fourth bit. Characters outside the level set
// cannot be packed; their values are stored elsewhere (ValueHistory).
class PackedLevels {
public:
    static constexpr int max_width = 8;

    // Packs `width` (at most 8) characters, most significant first. Returns
    // false when a character is not a level.
    static bool pack(const char* text, int width, std::uint32_t& packed);
    static void unpack(std::uint32_t packed, int width, char* text);
    static bool same_levels(std::uint32_t a, std::uint32_t b) { return ((a ^ b) & case_blind_mask) == 0; }

    // A packed word never has every bit of its lowest code set; the stores
    // of ValueHistory use that pattern to mark a word that refers elsewhere.
    static constexpr std::uint32_t no_level_code = 0xF;

private:
    static constexpr std::uint32_t case_blind_mask = 0x77777777u;
};

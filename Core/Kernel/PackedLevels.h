#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Recorded values packed into 32 bits, so that a value and its time fit into
// one 64-bit word of a history (ValueHistory).
//
// Up to eight bits: four bits per level. Levels keep their case (the ztr rule
// writes 'U', resolution writes 'u', and both are shown as written): the low
// three bits of a code name the level, the fourth bit marks the other case.
// Comparing two packed values without regard to case therefore masks that
// fourth bit.
//
// Wider values pack in the two forms that nearly every bus record takes: one
// level in every bit (a bus that floats or is not yet driven), or up to 30
// bits of L and H, one bit each. The low two bits say which; a value that
// fits both is always packed as one level, so every text has one packed form
// and equal texts have equal words.
//
// Anything else cannot be packed; its text is stored elsewhere (ValueHistory)
// and the word refers to it, marked by a pattern that no packed word has.
//
// Inline: every recorded value and every read of a history passes here.
class PackedLevels {
public:
    static constexpr int max_width = 8;
    static constexpr int max_binary_width = 30;

    // Packs `width` characters, most significant first. Returns false when
    // the value has no packed form.
    static bool pack(const char* text, int width, std::uint32_t& packed)
    {
        if (width > max_width)
            return _pack_wide(text, width, packed);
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

    // The text of a packed word.
    static void unpack(std::uint32_t packed, int width, char* text)
    {
        if (width > max_width) {
            _unpack_wide(packed, width, text);
            return;
        }
        for (int i = 0; i < width; ++i)
            text[i] = packed_level_chars[(packed >> (4 * i)) & 0xF];
    }

    // Whether two packed words of this width hold the same levels, case aside.
    static bool same_levels(std::uint32_t a, std::uint32_t b, int width)
    {
        if (width <= max_width || (a & wide_form_mask) == uniform_form)
            return ((a ^ b) & case_blind_mask) == 0;
        return a == b;
    }

    // Whether every level of a packed word is high impedance, case aside
    // (true for width 0, as for the empty text).
    static bool all_high_impedance(std::uint32_t packed, int width)
    {
        return _all_of(packed, width, high_impedance_code);
    }
    // The same for undefined ('u' or 'U').
    static bool all_undefined(std::uint32_t packed, int width) { return _all_of(packed, width, undefined_code); }

    // Whether a word of this width holds a packed value rather than a
    // reference to a stored text.
    static bool is_packed(std::uint32_t word, int width)
    {
        if (width > max_width)
            return (word & wide_form_mask) != wide_reference_form;
        return (word & 0xF) != no_level_code;
    }

    // The reference word to a stored text at `index`, and back; an index
    // below `reference_limit(width)` fits.
    static std::uint32_t reference(std::size_t index, int width)
    {
        if (width > max_width)
            return static_cast<std::uint32_t>(index << 2) | wide_reference_form;
        return static_cast<std::uint32_t>(index << 4) | no_level_code;
    }
    static std::size_t referenced_index(std::uint32_t word, int width) { return word >> (width > max_width ? 2 : 4); }
    static std::size_t reference_limit(int width) { return std::size_t(1) << (width > max_width ? 30 : 28); }

    // The form in which a history stores a word of three to eight bits, so
    // that the values a bus mostly holds lie below 4096 and fit a narrow
    // entry (ChunkedWords): L and H only (0x800 and the levels as bits) and
    // one level in every bit other than L or H (0x900 and its code). The
    // words those stand for and the words they take the place of are
    // exchanged, the rest kept: applied twice, it gives the word back.
    static std::uint32_t stored_form(std::uint32_t word, int width)
    {
        const std::uint32_t nibbles = width >= max_width ? 0xFFFFFFFFu : (1u << (4 * width)) - 1;
        const std::uint32_t ones = 0x11111111u & nibbles;
        if ((word & ~ones) == 0)
            return 0x800u | _gathered(word);
        if ((word & ~0xFFu) == 0x800u && (word & 0xFFu) >> width == 0)
            return _scattered(word & 0xFFu);
        const std::uint32_t code = word & 0xF;
        if (code >= 2 && word == code * ones)
            return 0x900u | code;
        if ((word & ~0xFu) == 0x900u && code >= 2)
            return code * ones;
        return word;
    }

    // The bits of a packed word made of L and H only, H as 1 and the first
    // character as the most significant bit; false for any other value.
    static bool binary_bits(std::uint32_t packed, int width, std::uint32_t& bits)
    {
        if (!is_binary(packed, width))
            return false;
        if (width > max_width)
            bits = (packed & wide_form_mask) == binary_form ? packed >> 2 : (packed >> 4) ? (1u << width) - 1 : 0;
        else
            bits = _reversed_bytes[_gathered(packed)] >> (max_width - width);
        return true;
    }
    // Whether binary_bits would find L and H only, without gathering the
    // bits: a net that resolves one driver's word or hands a word on asks
    // only this.
    static bool is_binary(std::uint32_t packed, int width)
    {
        if (width > max_width) {
            const std::uint32_t form = packed & wide_form_mask;
            return form == binary_form || (form == uniform_form && (packed >> 4) <= 1 && width <= max_binary_width);
        }
        return (packed & ~_ones(width)) == 0;
    }
    // The packed word of the L and H value these bits stand for (as
    // binary_bits reads it), in the one form `pack` gives its text; false
    // beyond the widths that pack so.
    static bool from_binary_bits(std::uint32_t bits, int width, std::uint32_t& packed)
    {
        if (width > max_width) {
            if (width > max_binary_width)
                return false;
            const std::uint32_t all = (1u << width) - 1;
            if (bits == 0 || bits == all)
                packed = ((bits == 0 ? 0u : 1u) << 4) | uniform_form;
            else
                packed = (bits << 2) | binary_form;
            return true;
        }
        packed = _scattered(_reversed_bytes[(bits << (max_width - width)) & 0xFFu]);
        return true;
    }

    // The level of a packed word that holds one level in every bit; false
    // for any other.
    static bool uniform_level(std::uint32_t packed, int width, char& level)
    {
        if (width > max_width) {
            if ((packed & wide_form_mask) != uniform_form)
                return false;
            level = packed_level_chars[(packed >> 4) & 0xF];
            return true;
        }
        const std::uint32_t code = packed & 0xF;
        if (packed != code * _ones(width))
            return false;
        level = packed_level_chars[code];
        return true;
    }
    // The packed word of `width` copies of a level (a character that packs).
    static std::uint32_t of_level(char level, int width)
    {
        const std::uint32_t code = packed_level_codes[static_cast<unsigned char>(level)];
        if (width > max_width)
            return (code << 4) | uniform_form;
        return code * _ones(width);
    }

    // The form in which a history of 11 to 16 bits stores a word, so that
    // the values an address bus holds fit a narrow entry (ChunkedWords): L
    // and H values lie below 2^width (their bits as they are), one-level
    // values at 2^width plus four times the level's code. A rotation turns
    // the binary form into its bits and puts every other word at 2^30 or
    // above; the one-level words then exchange places with words that no
    // history of the width holds (L and H bits beyond the width).
    // `from_stored_wide_form` gives the word back.
    static std::uint32_t stored_wide_form(std::uint32_t word, int width)
    {
        return _exchange_uniform(std::rotr(word ^ binary_form, 2), width);
    }
    static std::uint32_t from_stored_wide_form(std::uint32_t stored, int width)
    {
        return std::rotl(_exchange_uniform(stored, width), 2) ^ binary_form;
    }

    // A packed word of at most eight bits never has every bit of its lowest
    // code set: that pattern marks a reference.
    static constexpr std::uint32_t no_level_code = 0xF;

private:
    static constexpr std::uint32_t case_blind_mask = 0x77777777u;
    // The codes of 'z' and 'u', either case, in the low three bits.
    static constexpr std::uint32_t high_impedance_code = 0x3;
    static constexpr std::uint32_t undefined_code = 0x2;
    // The forms of a wide word, in its low two bits. A uniform word holds the
    // level's code above them, so the case-blind mask applies to it as well.
    static constexpr std::uint32_t wide_form_mask = 0x3;
    static constexpr std::uint32_t uniform_form = 0x0;
    static constexpr std::uint32_t binary_form = 0x1;
    static constexpr std::uint32_t wide_reference_form = 0x3;

    // Whether every level of a packed word has this code in its low three
    // bits.
    static bool _all_of(std::uint32_t packed, int width, std::uint32_t code)
    {
        if (width > max_width)
            return (packed & wide_form_mask) == uniform_form && ((packed >> 4) & 0x7) == code;
        // Every nibble at once: a bus resolution asks this of each driver.
        const std::uint32_t nibbles = width >= max_width ? 0xFFFFFFFFu : (1u << (4 * width)) - 1;
        return ((packed ^ (code * 0x11111111u)) & case_blind_mask & nibbles) == 0;
    }
    // A 1 in the lowest bit of each of the `width` codes of a word of at most
    // eight bits.
    static std::uint32_t _ones(int width)
    {
        return 0x11111111u & (width >= max_width ? 0xFFFFFFFFu : (1u << (4 * width)) - 1);
    }

    // The lowest bit of each of the eight codes of a word whose other bits
    // are 0, gathered into eight bits (code i to bit i), and back.
    static std::uint32_t _gathered(std::uint32_t word)
    {
        word = (word | word >> 3) & 0x03030303u;
        word = (word | word >> 6) & 0x000F000Fu;
        return (word | word >> 12) & 0xFFu;
    }
    static std::uint32_t _scattered(std::uint32_t bits)
    {
        bits = (bits | bits << 12) & 0x000F000Fu;
        bits = (bits | bits << 6) & 0x03030303u;
        return (bits | bits << 3) & 0x11111111u;
    }
    // Every byte with its bits in reverse order.
    static constexpr std::array<std::uint8_t, 256> _reversed_bytes = [] {
        std::array<std::uint8_t, 256> reversed{};
        for (unsigned byte = 0; byte < 256; ++byte)
            for (unsigned bit = 0; bit < 8; ++bit)
                if (byte & (1u << bit))
                    reversed[byte] |= static_cast<std::uint8_t>(0x80u >> bit);
        return reversed;
    }();

    static bool _pack_wide(const char* text, int width, std::uint32_t& packed)
    {
        const char first = text[0];
        int same = 1;
        while (same < width && text[same] == first)
            ++same;
        if (same == width) {
            const std::uint8_t code = packed_level_codes[static_cast<unsigned char>(first)];
            if (code == 0xFF)
                return false;
            packed = (std::uint32_t(code) << 4) | uniform_form;
            return true;
        }
        if (width > max_binary_width)
            return false;
        std::uint32_t bits = 0;
        int i = 0;
        // Eight characters at a time: 'H' (0x48) and 'L' (0x4C) differ only
        // in bit 2, which is 1 for L; the multiplication gathers the eight
        // inverted bits into the top byte, the first character highest.
        static_assert(std::endian::native == std::endian::little, "the first character is the lowest byte");
        for (; i + 8 <= width; i += 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, text + i, sizeof chunk);
            if ((chunk & 0xFBFBFBFBFBFBFBFBull) != 0x4848484848484848ull)
                return false;
            const std::uint64_t high = (~chunk >> 2) & 0x0101010101010101ull;
            bits = (bits << 8) | static_cast<std::uint32_t>((high * 0x8040201008040201ull) >> 56);
        }
        for (; i < width; ++i) {
            const char c = text[i];
            if (c != 'H' && c != 'L')
                return false;
            bits = (bits << 1) | (c == 'H' ? 1u : 0u);
        }
        packed = (bits << 2) | binary_form;
        return true;
    }

    // Where the rotation of stored_wide_form puts a one-level word, and the
    // place it takes from 2^width on, exchanged.
    static std::uint32_t _exchange_uniform(std::uint32_t rotated, int width)
    {
        constexpr std::uint32_t rotated_uniform = std::rotr(uniform_form ^ binary_form, 2);
        const std::uint32_t place = std::uint32_t(1) << width;
        const std::uint32_t form = rotated & ~0x3Cu;
        return form == rotated_uniform || form == place ? rotated ^ (rotated_uniform | place) : rotated;
    }

    [[gnu::noinline]] static void _unpack_wide(std::uint32_t packed, int width, char* text)
    {
        if ((packed & wide_form_mask) == uniform_form) {
            const char level = packed_level_chars[(packed >> 4) & 0xF];
            for (int i = 0; i < width; ++i)
                text[i] = level;
            return;
        }
        const std::uint32_t bits = packed >> 2;
        int i = 0;
        // Eight characters at a time, the reverse of _pack_wide: each byte
        // of the chunk picks its own bit of the eight (the first the
        // highest), and a picked bit turns that byte's L into H.
        for (; i + 8 <= width; i += 8) {
            const std::uint64_t eight = (bits >> (width - 8 - i)) & 0xFFu;
            const std::uint64_t picked = (eight * 0x0101010101010101ull) & 0x0102040810204080ull;
            const std::uint64_t high = ((picked + 0x7F7F7F7F7F7F7F7Full) >> 7) & 0x0101010101010101ull;
            const std::uint64_t chunk = 0x4C4C4C4C4C4C4C4Cull - (high << 2);
            std::memcpy(text + i, &chunk, sizeof chunk);
        }
        for (; i < width; ++i)
            text[i] = (bits >> (width - 1 - i)) & 1u ? 'H' : 'L';
    }
};

#pragma once

#include "Value.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The bitwise gate functions of the part models. Operands of the two-operand
// functions must have equal widths (Error otherwise); results are written as
// H, L and u only.
//
// L dominates u in AND/NAND and H dominates u in OR/NOR, as in real gates;
// z, x, p and n count as H in AND/NAND and as L in OR/NOR.
class Logic {
public:
    Logic() = delete;

    static Value bitwise_and(const Value& a, const Value& b);
    static Value bitwise_nand(const Value& a, const Value& b);
    static Value bitwise_or(const Value& a, const Value& b);
    static Value bitwise_nor(const Value& a, const Value& b);
    static Value bitwise_xor(const Value& a, const Value& b);
    static Value bitwise_xnor(const Value& a, const Value& b);
    static Value bitwise_not(const Value& a);

    // The two-operand functions of single levels, for one-bit gates, each as
    // a table over the four classes of level the functions tell apart (L, H,
    // u in either case, and the rest): a gate applies its table inline on
    // every evaluation, two look-ups of the class and one of the result.
    class LevelTable {
    public:
        static constexpr int class_count = 4;
        using Results = std::array<char, class_count * class_count>;

        explicit constexpr LevelTable(const Results& results)
            : _results(results)
        {
        }
        char of(char a, char b) const { return _results[_class_of(a) * class_count + _class_of(b)]; }

    private:
        Results _results;
    };
    static const LevelTable and_table;
    static const LevelTable nand_table;
    static const LevelTable or_table;
    static const LevelTable nor_table;
    static const LevelTable xor_table;
    static const LevelTable xnor_table;

    // NOT of a single level, for one-input gates.
    static char not_level(char a);

private:
    // `table` gives the result bit for each pair of operand level classes.
    static Value _combine(const Value& a, const Value& b, const LevelTable& table);

    // The class of a level in the tables: 0 for L, 1 for H, 2 for u, 3 for
    // any other character.
    static std::size_t _class_of(char level) { return _level_classes[static_cast<unsigned char>(level)]; }

    static const std::array<std::uint8_t, 256> _level_classes;
};

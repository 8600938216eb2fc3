#pragma once

#include "Value.h"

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

    // The same functions of single levels, for one-bit gates.
    static char and_level(char a, char b);
    static char nand_level(char a, char b);
    static char or_level(char a, char b);
    static char nor_level(char a, char b);
    static char xor_level(char a, char b);
    static char xnor_level(char a, char b);
    static char not_level(char a);

private:
    // `table` gives the result bit for each pair of operand level classes.
    static Value _combine(const Value& a, const Value& b, const char* table);
};

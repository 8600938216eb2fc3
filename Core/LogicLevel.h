#pragma once

// The characters a bit of a Value can hold. Levels compare without regard to
// case ('U' and 'u' are the same level); lowering is plain ASCII so that the
// result never depends on the process locale.
struct LogicLevel {
    static constexpr char low = 'L';
    static constexpr char high = 'H';
    static constexpr char undefined = 'u';
    static constexpr char high_impedance = 'z';
    static constexpr char indeterminate = 'x';
    static constexpr char pull_up = 'p';
    static constexpr char pull_down = 'n';

    static constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
    static constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
    static constexpr bool same(char a, char b) { return lower(a) == lower(b); }
    static constexpr bool is_strong(char c) { return same(c, low) || same(c, high); }
    static constexpr bool is_low(char c) { return same(c, low); }
    static constexpr bool is_high(char c) { return same(c, high); }
    static constexpr bool is_undefined(char c) { return same(c, undefined); }
    // The test of every read under the ztr rule, as one bit test: setting
    // bit 5 lowers a capital letter, and only 'Z' and 'z' give 'z'.
    static constexpr bool is_high_impedance(char c) { return (c | 0x20) == high_impedance; }
    // The other strong level; u for any level that is not strong.
    static constexpr char complement(char c) { return same(c, low) ? high : same(c, high) ? low : undefined; }
};

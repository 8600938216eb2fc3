#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A vector of logic levels, one character per bit, most significant first, so
// that the text is both the display form and the storage form.
//
// Values are created, copied and compared for every simulation event, so the
// object is kept to ten bytes with byte alignment: widths up to eight bits live
// in the inline buffer, wider ones keep a heap pointer in the same bytes. The
// class is final and has no virtual destructor to keep it that small.
//
// Failures are the standard library's exceptions; a failed operation leaves the
// value as it was.
class Value final {
public:
    static constexpr int max_width = 255;
    static constexpr int inline_width = 8;

    Value() noexcept;
    // `width` bits, all undefined.
    explicit Value(int width);
    // The level in the least significant bit, filled as by set_text.
    Value(char level, int width);
    // Width 0 takes the text's length.
    Value(std::string_view text, int width);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    // A target of width 0 takes the source's width; a narrower source is
    // extended with L (or u when it holds u, z or x); a wider one is refused.
    Value& operator=(const Value& other);
    // A target of width 0 takes the text's length first.
    Value& operator=(std::string_view text);
    // A target of width 0 becomes one bit wide; the other bits become u for
    // the level u, else L.
    Value& operator=(char level);

    // Right-aligned copy; the bits above are L, or u when a copied character
    // is not L or H. The width stays.
    void set_text(std::string_view text);
    void set_hex_text(std::string_view text);
    // The low bits of n in two's complement; a number that the width cannot
    // hold is refused rather than cut.
    void set_int(int n);
    void fill(char level);
    void set_undefined();
    void set_high_impedance();
    void set_width_undefined(int width);
    // Narrower keeps the least significant bits, wider adds L in front.
    void resize(int width);

    int width() const { return _width; }
    const char* c_str() const { return _text(); }
    std::string to_string() const { return std::string(_text(), _width); }

    // Bit i counted from the least significant end.
    char& bit(int i);
    char bit(int i) const;
    // Text position i counted from the most significant end.
    char& char_at(int i);
    char char_at(int i) const;

    char as_char() const;
    bool is(char level) const;
    bool is_not(char level) const { return !is(level); }
    bool contains(char level) const;
    bool is_defined() const;
    bool is_all_undefined() const;

    bool operator==(const Value& other) const;
    bool equals_text(std::string_view text) const;
    bool operator==(std::string_view text) const { return equals_text(text); }
    // A lone x matches everything; otherwise every position is x or equal.
    bool matches(std::string_view pattern) const;

    int to_int() const;
    std::string to_hex_string() const;
    std::string to_display_string() const;

    void swap(Value& other) noexcept;

private:
    char* _text();
    const char* _text() const;
    bool _on_heap() const { return _width > inline_width; }
    // Gives the value storage for `width` bits (content not kept) and ends the text.
    void _reshape(int width);
    void _release() noexcept;
    static int _checked_width(int width);
    void _check_index(int i) const;

    // Either the inline text with its NUL, or the bytes of a heap pointer.
    char _store[inline_width + 1];
    std::uint8_t _width;
};

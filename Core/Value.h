#pragma once

#include "LogicLevel.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// A vector of logic levels, one character per bit, most significant first, so
// that the text is both the display form and the storage form.
//
// Values are created, copied and compared for every simulation event, so the
// object is kept to eighteen bytes with byte alignment: widths up to sixteen
// bits (a data bus, a 6502's address bus) live in the inline buffer and copy
// without allocating; wider ones keep a heap pointer in the same bytes. The
// class is final and has no virtual destructor to keep it that small.
//
// Failures are the standard library's exceptions; a failed operation leaves the
// value as it was.
//
// The members that every event uses (construction of a narrow value, copy,
// move, destruction, character access) are inline; their wide and failing
// paths stay out of line.
class Value final {
public:
    static constexpr int max_width = 255;
    static constexpr int inline_width = 16;

    Value() noexcept
        : _store{}
        , _width(0)
    {
    }
    // `width` bits, all undefined.
    explicit Value(int width)
        : Value()
    {
        if (width < 0 || width > inline_width) {
            set_width_undefined(width);
            return;
        }
        // One fixed-size copy of the whole store (which makes the zeroing
        // above dead) instead of a memset call of variable length.
        std::memcpy(_store, _undefined_texts[static_cast<std::size_t>(width)].data(), sizeof _store);
        _width = static_cast<std::uint8_t>(width);
    }
    // The level in the least significant bit, filled as by set_text.
    Value(char level, int width)
        : Value(width)
    {
        // Sources drive one-bit levels on every edge: that case is the level itself.
        if (width == 1)
            _store[0] = level;
        else
            set_text(std::string_view(&level, 1));
    }
    // Width 0 takes the text's length.
    Value(std::string_view text, int width);
    Value(const Value& other)
        : Value()
    {
        if (other._on_heap()) {
            _copy_wide(other);
            return;
        }
        std::memcpy(_store, other._store, sizeof _store);
        _width = other._width;
    }
    Value(Value&& other) noexcept
    {
        // The representation holds no pointer into itself, so its bytes can move.
        std::memcpy(_store, other._store, sizeof _store);
        _width = other._width;
        other._width = 0;
        other._store[0] = '\0';
    }
    ~Value()
    {
        if (_on_heap())
            _release();
    }

    // A target of width 0 takes the source's width; a narrower source is
    // extended with L (or u when it holds u, z or x); a wider one is refused.
    Value& operator=(const Value& other);
    // The same; where the source's bytes serve as they are (the target has
    // its width or none), they are exchanged instead of copied, which spares
    // a wide value its allocation. The source is left valid but unspecified.
    Value& operator=(Value&& other)
    {
        if (_width != 0 && _width != other._width)
            return *this = static_cast<const Value&>(other);
        swap(other);
        return *this;
    }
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
    // The width characters of the text, for callers that fill a value in one go.
    char* data() { return _text(); }
    std::string to_string() const { return std::string(_text(), _width); }

    // Bit i counted from the least significant end.
    char& bit(int i)
    {
        _check_index(i);
        return _text()[_width - 1 - i];
    }
    char bit(int i) const
    {
        _check_index(i);
        return _text()[_width - 1 - i];
    }
    // Text position i counted from the most significant end.
    char& char_at(int i)
    {
        _check_index(i);
        return _text()[i];
    }
    char char_at(int i) const
    {
        _check_index(i);
        return _text()[i];
    }

    char as_char() const;
    bool is(char level) const { return _width == 1 && LogicLevel::same(_text()[0], level); }
    bool is_not(char level) const { return !is(level); }
    bool contains(char level) const;
    bool is_defined() const;
    bool is_all_undefined() const;
    // True for a width of 0 as well: nothing is driven.
    bool is_all_high_impedance() const;

    bool operator==(const Value& other) const
    {
        // Nearly every comparison is between texts of the same spelling.
        return _width == other._width
            && (std::memcmp(_text(), other._text(), _width) == 0
                || equals_text(std::string_view(other._text(), other._width)));
    }
    bool equals_text(std::string_view text) const;
    bool operator==(std::string_view text) const { return equals_text(text); }
    // A lone x matches everything; otherwise every position is x or equal.
    bool matches(std::string_view pattern) const;

    int to_int() const;
    std::string to_hex_string() const;
    std::string to_display_string() const;

    void swap(Value& other) noexcept;

private:
    char* _text() { return _on_heap() ? _heap_text() : _store; }
    const char* _text() const { return _on_heap() ? _heap_text() : _store; }
    bool _on_heap() const { return _width > inline_width; }
    char* _heap_text() const
    {
        char* heap;
        std::memcpy(&heap, _store, sizeof heap);
        return heap;
    }
    void _copy_wide(const Value& other);
    // Gives the value storage for `width` bits (content not kept) and ends the text.
    void _reshape(int width);
    // Frees wide storage and leaves the value empty.
    void _release() noexcept;
    static int _checked_width(int width);
    void _check_index(int i) const
    {
        if (static_cast<unsigned>(i) >= _width)
            _refuse_index(i);
    }
    [[noreturn]] void _refuse_index(int i) const;
    bool _every_bit_is(char level) const;

    // The inline store of each narrow width: all u, padded with NULs.
    static constexpr std::array<std::array<char, inline_width + 1>, inline_width + 1> _undefined_texts = [] {
        std::array<std::array<char, inline_width + 1>, inline_width + 1> texts{};
        for (int width = 0; width <= inline_width; ++width)
            for (int i = 0; i < width; ++i)
                texts[static_cast<std::size_t>(width)][static_cast<std::size_t>(i)] = LogicLevel::undefined;
        return texts;
    }();

    // Either the inline text with its NUL, or the bytes of a heap pointer.
    char _store[inline_width + 1];
    std::uint8_t _width;
};

/*
 * Carries out changes of width, copies between widths, comparisons, and conversion to and from
 * text, hex and int. `_width` alone decides whether `_store` holds characters or a heap pointer,
 * so `_reshape`, `_release` and `swap` keep the two in step, and the other functions reach the
 * characters through `_text()`. Sizes and ranges are tested before the first write, or the result
 * is built in a second value and swapped in, so a throw leaves the old content.
 */
#include "Value.h"

#include "Error.h"
#include "Support/HexText.h"
#include "Support/TextUtils.h"
#include "LogicLevel.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <typeinfo>
#include <utility>

// Eighteen bytes at byte alignment: a queued action (two pointers, a value and
// a flag) takes 40 bytes.
static_assert(sizeof(Value) == Value::inline_width + 2 && alignof(Value) == 1, "Value must stay compact");
// The pointer goes in and out by memcpy, since these bytes are not aligned for a char*.
static_assert(sizeof(char*) <= Value::inline_width + 1, "the heap pointer shares the inline bytes");

// Bits above a copied text or value: L unless the copy brought in a level
// that makes the whole number unknown.
static char fill_for(bool unknown)
{
    return unknown ? LogicLevel::undefined : LogicLevel::low;
}

static std::length_error too_long(std::string_view text, int width)
{
    return std::length_error(
        format_message("Initializer '%s' too long for type (Value %d).", excerpt_for_message(text).c_str(), width));
}

Value::Value(std::string_view text, int width)
    : Value()
{
    if (width == 0) {
        if (text.size() > static_cast<std::size_t>(max_width))
            throw too_long(text, max_width);
        width = static_cast<int>(text.size());
    }
    // The delegated constructor has already completed the object, so the destructor frees wide
    // storage if set_text throws.
    set_width_undefined(width);
    set_text(text);
}

Value& Value::operator=(const Value& other)
{
    if (this == &other)
        return *this;
    if (_width == 0)
        _reshape(other._width);
    if (other._width > _width)
        throw std::length_error(format_message("Initializer mismatch %d vs %d", other._width, _width));

    char* target = _text();
    // Right-aligned: a 2-bit source lands in positions 2 and 3 of a 4-bit target. A source of
    // width 0 copies nothing and the target becomes all L.
    const int offset = _width - other._width;
    std::memcpy(target + offset, other._text(), other._width);
    if (offset == 0)
        return *this;
    // Only u, z and x turn the fill into u here; p and n leave it L, whereas set_text answers them
    // with u.
    bool unknown = false;
    for (int i = 0; i < other._width; ++i) {
        const char c = LogicLevel::lower(other._text()[i]);
        unknown = unknown || c == LogicLevel::undefined || c == LogicLevel::high_impedance
            || c == LogicLevel::indeterminate;
    }
    std::memset(target, fill_for(unknown), offset);
    return *this;
}

Value& Value::operator=(std::string_view text)
{
    if (_width == 0) {
        // Built aside, so a text that is too long throws while this value is still empty and
        // unchanged.
        Value sized(text, 0);
        swap(sized);
    } else {
        set_text(text);
    }
    return *this;
}

Value& Value::operator=(char level)
{
    if (_width == 0)
        _reshape(1);
    // Only u spreads to the upper bits: in four bits H gives LLLH and z gives LLLz, but u gives
    // uuuu.
    fill(LogicLevel::same(level, LogicLevel::undefined) ? LogicLevel::undefined : LogicLevel::low);
    _text()[_width - 1] = level;
    return *this;
}

void Value::set_text(std::string_view text)
{
    if (text.size() > static_cast<std::size_t>(_width))
        throw too_long(text, _width);
    // Scanned before the move, which may overwrite the text when it views this value's own
    // storage.
    bool unknown = false;
    for (char c : text)
        unknown = unknown || !LogicLevel::is_strong(c);
    // The text may be a view of this value's own storage, or an empty view
    // without storage, whose null pointer memmove must not get.
    char* target = _text();
    const std::size_t offset = _width - text.size();
    if (!text.empty())
        std::memmove(target + offset, text.data(), text.size());
    // Filled last, because a text viewing the front of this value would be lost if the fill came
    // before the move. In four bits, HL becomes LLHL and z becomes uuuz.
    std::memset(target, fill_for(unknown), offset);
}

void Value::set_hex_text(std::string_view text)
{
    set_text(hex_to_binary(text));
}

// From 31 bits up every non-negative int fits, so the range test stops there, which also keeps its
// shift below the sign bit.
void Value::set_int(int n)
{
    // A non-negative number must fit the width; a negative one writes the low
    // bits of its two's-complement form (-1 fills the value with H). Beyond 32
    // bits negative numbers extend their sign.
    if (_width < 31 && n >= (1 << _width))
        throw std::out_of_range("Number cannot be represented in value");
    const auto bits = static_cast<std::uint32_t>(n);
    char* text = _text();
    for (int i = 0; i < _width; ++i) {
        // Bit i goes to the i-th place from the right: in four bits 5 gives LHLH and -3 gives
        // HHLH. The test on i avoids shifting a 32-bit number by 32 or more, which is undefined.
        const bool one = i < 32 ? ((bits >> i) & 1u) != 0 : n < 0;
        text[_width - 1 - i] = one ? LogicLevel::high : LogicLevel::low;
    }
}

void Value::fill(char level)
{
    std::memset(_text(), level, _width);
}

void Value::set_undefined()
{
    fill(LogicLevel::undefined);
}

void Value::set_high_impedance()
{
    fill(LogicLevel::high_impedance);
}

void Value::set_width_undefined(int width)
{
    // A new heap buffer starts with indeterminate characters, so the fill must follow.
    _reshape(_checked_width(width));
    set_undefined();
}

void Value::resize(int width)
{
    _checked_width(width);
    if (width == _width)
        return;
    Value resized(width);
    const int kept = width < _width ? width : _width;
    // The new front bits are L whatever the old content: zz widened to four bits is LLzz, unlike
    // the fill of an assignment. HLHH cut to two bits is HH.
    std::memset(resized._text(), LogicLevel::low, width - kept);
    std::memcpy(resized._text() + width - kept, _text() + _width - kept, kept);
    swap(resized);
}

char Value::as_char() const
{
    if (_width != 1)
        throw std::bad_cast();
    return _text()[0];
}

bool Value::contains(char level) const
{
    const char* text = _text();
    for (int i = 0; i < _width; ++i)
        if (LogicLevel::same(text[i], level))
            return true;
    return false;
}

// Pulled levels count as undefined too; a value of width 0 counts as defined.
bool Value::is_defined() const
{
    const char* text = _text();
    for (int i = 0; i < _width; ++i) {
        switch (LogicLevel::lower(text[i])) {
        case LogicLevel::undefined:
        case LogicLevel::high_impedance:
        case LogicLevel::indeterminate:
        case LogicLevel::pull_up:
        case LogicLevel::pull_down:
            return false;
        default:
            break;
        }
    }
    return true;
}

bool Value::is_all_undefined() const
{
    return _every_bit_is(LogicLevel::undefined);
}

bool Value::is_all_high_impedance() const
{
    return _every_bit_is(LogicLevel::high_impedance);
}

// True for width 0, as no bit disagrees.
bool Value::_every_bit_is(char level) const
{
    const char* text = _text();
    for (int i = 0; i < _width; ++i)
        if (!LogicLevel::same(text[i], level))
            return false;
    return true;
}

bool Value::equals_text(std::string_view text) const
{
    // Nothing is extended for a comparison: H does not equal LH.
    if (text.size() != static_cast<std::size_t>(_width))
        return false;
    const char* own = _text();
    // Nearly every comparison is between texts of the same spelling.
    if (std::memcmp(own, text.data(), _width) == 0)
        return true;
    for (int i = 0; i < _width; ++i)
        if (!LogicLevel::same(own[i], text[i]))
            return false;
    return true;
}

bool Value::matches(std::string_view pattern) const
{
    // Tested before the widths, since a lone x stands for a value of any width.
    if (pattern.size() == 1 && LogicLevel::same(pattern[0], LogicLevel::indeterminate))
        return true;
    if (pattern.size() != static_cast<std::size_t>(_width))
        return false;
    const char* own = _text();
    // The wildcard works one way: pattern xH accepts LH and zH, but an x in the value is matched
    // only by an x in the pattern.
    for (int i = 0; i < _width; ++i)
        if (!LogicLevel::same(pattern[i], LogicLevel::indeterminate) && !LogicLevel::same(own[i], pattern[i]))
            return false;
    return true;
}

// The binary digit of a bit: H is 1; z, x and u have no digit; every other
// character (L, p, n and anything outside the level set) is 0.
static int binary_digit(char c)
{
    switch (LogicLevel::lower(c)) {
    case LogicLevel::lower(LogicLevel::high):
        return 1;
    case LogicLevel::high_impedance:
    case LogicLevel::indeterminate:
    case LogicLevel::undefined:
        throw std::domain_error(format_message("Cannot interpret '%c' as a binary digit.", c));
    default:
        return 0;
    }
}

int Value::to_int() const
{
    const char* text = _text();
    int n = 0;
    for (int i = 0; i < _width; ++i) {
        const int digit = binary_digit(text[i]);
        // Tested before the multiplication, since signed overflow is undefined. Leading L bits
        // cost nothing, so a wide value converts as long as its number fits. The reading is
        // unsigned: HHHH is 15, not -1.
        if (n > (std::numeric_limits<int>::max() - digit) / 2)
            throw std::out_of_range(format_message("Value %s does not fit in a 32-bit integer", text));
        n = n * 2 + digit;
    }
    return n;
}

std::string Value::to_hex_string() const
{
    // Built digit by digit rather than through to_int so that buses wider than
    // an int are written in full.
    const char* text = _text();
    std::string hex;
    int digit = 0;
    for (int i = 0; i < _width; ++i) {
        digit = digit * 2 + binary_digit(text[i]);
        // Groups of four are counted from the least significant end, so the first may be shorter:
        // HLHHLH splits into HL and HHLH and gives 2d.
        if ((_width - 1 - i) % 4 == 0) {
            // Zeros are dropped only before the first other digit: HLLLL gives 10.
            if (!hex.empty() || digit != 0)
                hex.push_back("0123456789abcdef"[digit]);
            digit = 0;
        }
    }
    return hex.empty() ? "0" : hex;
}

std::string Value::to_display_string() const
{
    // is_defined rules out u, z and x, on which binary_digit throws, so the hex path cannot fail
    // on a level. Pulled bits are shown as levels instead of as 0.
    return is_defined() ? to_hex_string() : to_string();
}

void Value::swap(Value& other) noexcept
{
    // The representation holds no pointer into itself, so its bytes can be exchanged.
    char store[sizeof _store];
    std::memcpy(store, _store, sizeof store);
    std::memcpy(_store, other._store, sizeof store);
    std::memcpy(other._store, store, sizeof store);
    // The width must travel with the bytes, as it tells whether they are text or a pointer to
    // free.
    std::swap(_width, other._width);
}

void Value::_copy_wide(const Value& other)
{
    _reshape(other._width);
    std::memcpy(_text(), other._text(), _width);
}

void Value::_reshape(int width)
{
    if (width == _width)
        return;
    // Allocated before the old storage goes, so a failed allocation leaves the value intact.
    char* heap = width > inline_width ? new char[width + 1] : nullptr;
    _release();
    // Set before `_text()` is called below, which picks inline or heap storage by the width.
    // Callers pass at most 255, which fits the byte.
    _width = static_cast<std::uint8_t>(width);
    if (heap)
        std::memcpy(_store, &heap, sizeof heap);
    _text()[_width] = '\0';
}

void Value::_release() noexcept
{
    // Must come before the width is cleared, or the heap pointer would no longer be recognised and
    // its buffer would leak.
    if (_on_heap())
        delete[] _text();
    _width = 0;
    _store[0] = '\0';
}

int Value::_checked_width(int width)
{
    if (width < 0 || width > max_width)
        throw std::out_of_range(format_message("Value: width %d outside 0 to %d", width, max_width));
    return width;
}

void Value::_refuse_index(int i) const
{
    // Negative indexes arrive here as well, because `_check_index` compares as unsigned.
    throw std::out_of_range(format_message("Value: Index %d larger than size %d", i, static_cast<int>(_width)));
}

#pragma once

#include <string>
#include <vector>

// Maps the bits of a port onto selected bits of a net of another width (the
// bus parts join, split and splice with it). The text lists net bits from the
// port's most significant bit down, like a Value text: "7:4" puts port bit 0
// on net bit 4; "0;2;4:5" gives the net bits 5, 4, 2, 0 for port bits 0 to 3.
// An empty text is the identity.
class PinSpec {
public:
    // The largest net bit a mapping may name: no net is wider than 255 bits.
    static constexpr int max_bit_number = 254;

    PinSpec() = default;
    // Throws Error "Invalid pin spec expression: '...'." for a malformed text
    // or a bit number outside 0 to 254.
    explicit PinSpec(const std::string& text);
    // The range "high:low"; port bit 0 maps to `low`.
    PinSpec(int high, int low);
    virtual ~PinSpec() = default;

    int size() const { return static_cast<int>(_bits.size()); }
    const std::string& get_text() const { return _text; }
    const std::vector<int>& get_bits() const { return _bits; }
    int max_bit() const;

    // The net bit that port bit i maps to.
    int map_bit(int i) const;
    bool contains_bit(int b) const;
    // The port bit that carries net bit b; Error when no port bit does.
    int index_of(int b) const;

private:
    void _parse();
    void _append_range(int from, int to);
    void _index_bits();
    [[noreturn]] void _refuse() const;

    std::string _text;
    std::vector<int> _bits;
    // For each net bit up to the largest one: the first port bit carrying it, or -1.
    std::vector<int> _position_of_bit;
};

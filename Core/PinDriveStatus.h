#pragma once

#include <cstdint>

// The census of the drivers of one bit of a net, turned into the level the
// net carries. Six byte counters keep resolution free of allocation; 255
// drivers per bit is the capacity that gives.
class PinDriveStatus final {
public:
    static constexpr int max_drivers = 255;

    // Counts one driver at the level (either case); Error past 255 drivers.
    void add(char level);
    // Adds the other census counter by counter; Error when the totals exceed 255.
    void merge(const PinDriveStatus& other);
    // One strong driver beats pulls and z; two strong drivers give u, even
    // when they agree; opposite pulls give u; no driver at all gives z.
    char resolve() const;

    int total() const { return _total; }
    int high() const { return _high; }
    int low() const { return _low; }
    int high_impedance() const { return _high_impedance; }
    int pull_up() const { return _pull_up; }
    int pull_down() const { return _pull_down; }

private:
    std::uint8_t _total = 0;
    std::uint8_t _high = 0;
    std::uint8_t _low = 0;
    std::uint8_t _high_impedance = 0;
    std::uint8_t _pull_up = 0;
    std::uint8_t _pull_down = 0;
};

#pragma once

#include "PinDriveStatus.h"
#include "Value.h"

#include <memory>

// The driver census of a whole multi-bit net value, one PinDriveStatus per bit
// indexed from the least significant bit. Buses up to eight bits keep their
// censuses inline so that resolving them does not allocate.
class PortDriveStatus final {
public:
    static constexpr int inline_width = 8;

    // Every bit's census empty; Error for a width outside 0 to 255.
    explicit PortDriveStatus(int width);
    PortDriveStatus(const PortDriveStatus& other);
    PortDriveStatus& operator=(const PortDriveStatus& other);
    // A moved-from census is empty and zero bits wide.
    PortDriveStatus(PortDriveStatus&& other) noexcept;
    PortDriveStatus& operator=(PortDriveStatus&& other) noexcept;

    // Counts every bit of a driver's value (Error for another width).
    void add(const Value& value);
    // Merges census i of the other into census i (Error for another width).
    void merge(const PortDriveStatus& other);
    Value resolve() const;

    int width() const { return _width; }
    // The census of bit i, counted from the least significant bit.
    const PinDriveStatus& pin(int i) const;

private:
    PinDriveStatus* _pins() { return _heap ? _heap.get() : _inline; }
    const PinDriveStatus* _pins() const { return _heap ? _heap.get() : _inline; }

    PinDriveStatus _inline[inline_width];
    std::unique_ptr<PinDriveStatus[]> _heap;
    std::uint8_t _width = 0;
};

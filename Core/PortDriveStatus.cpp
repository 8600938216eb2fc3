/*
 * Counts the drivers of a bus bit by bit and turns the counts into the value the net carries. add
 * and merge feed the per-bit censuses, and resolve reads them without changing them. Both check
 * every bit before they change one, so an Error leaves the counts as they were. All access goes
 * through _pins(), which picks the heap block when there is one and the inline array otherwise.
 */
#include "PortDriveStatus.h"

#include "Error.h"

#include <algorithm>
#include <utility>

PortDriveStatus::PortDriveStatus(int width)
{
    if (width < 0 || width > Value::max_width)
        throw Error("*** ERROR: PortDriveStatus width %d outside 0 to %d", width, Value::max_width);
    _width = static_cast<std::uint8_t>(width);
    // Up to width 8 the heap pointer stays null, which is what _pins() tests; width 9 allocates
    // nine empty censuses.
    if (width > inline_width)
        _heap = std::make_unique<PinDriveStatus[]>(width);
}

PortDriveStatus::PortDriveStatus(const PortDriveStatus& other)
    : PortDriveStatus(other._width)
{
    // The delegated constructor has already sized the storage for this width.
    std::copy_n(other._pins(), _width, _pins());
}

PortDriveStatus& PortDriveStatus::operator=(const PortDriveStatus& other)
{
    // The copy is built before anything here changes, so a failed allocation leaves this census
    // intact.
    if (this != &other)
        *this = PortDriveStatus(other);
    return *this;
}

PortDriveStatus::PortDriveStatus(PortDriveStatus&& other) noexcept
{
    *this = std::move(other);
}

PortDriveStatus& PortDriveStatus::operator=(PortDriveStatus&& other) noexcept
{
    if (this != &other) {
        std::copy_n(other._inline, inline_width, _inline);
        _heap = std::move(other._heap);
        // Width zero matches the emptied heap pointer: loops over the moved-from object do
        // nothing.
        _width = std::exchange(other._width, 0);
    }
    return *this;
}

void PortDriveStatus::add(const Value& value)
{
    if (value.width() != _width)
        throw Error("*** ERROR: mismatch between Port and PortDriveStatus sizes; %d vs %d", value.width(), _width);
    // A full census refuses through its own add before any bit is counted, so
    // a refused driver leaves no partial count behind.
    // Bit i is text position width - 1 - i.
    PinDriveStatus* pins = _pins();
    const char* text = value.c_str();
    for (int i = 0; i < _width; ++i)
        if (pins[i].total() >= PinDriveStatus::max_drivers)
            pins[i].add(text[_width - 1 - i]);
    // At width 4, bit 0 reads text[3] and bit 3 reads text[0].
    for (int i = 0; i < _width; ++i)
        pins[i].add(text[_width - 1 - i]);
}

void PortDriveStatus::merge(const PortDriveStatus& other)
{
    if (other._width != _width)
        throw Error("*** ERROR: mismatch between PortDriveStatus sizes; %d vs %d", _width, other._width);
    PinDriveStatus* pins = _pins();
    const PinDriveStatus* others = other._pins();
    // As in add: the first census that would overflow refuses before any merge.
    for (int i = 0; i < _width; ++i)
        if (pins[i].total() + others[i].total() > PinDriveStatus::max_drivers)
            pins[i].merge(others[i]);
    // Totals of 200 and 56 would make 256 and were refused above; 200 and 55 just fit.
    for (int i = 0; i < _width; ++i)
        pins[i].merge(others[i]);
}

Value PortDriveStatus::resolve() const
{
    Value result(_width);
    const PinDriveStatus* pins = _pins();
    char* text = result.data();
    for (int i = 0; i < _width; ++i)
        text[_width - 1 - i] = pins[i].resolve();
    return result;
}

const PinDriveStatus& PortDriveStatus::pin(int i) const
{
    if (i < 0 || i >= _width)
        throw Error("*** ERROR: PortDriveStatus bit %d outside width %d", i, static_cast<int>(_width));
    return _pins()[i];
}

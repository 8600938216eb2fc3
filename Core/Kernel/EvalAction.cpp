#include "Kernel/EvalAction.h"

#include "Circuit/Port.h"
#include "Kernel/PackedLevels.h"

#include <cstring>

Value EvalAction::_unpacked() const
{
    Value value(_port->width());
    PackedLevels::unpack(_packed_payload(), value.width(), value.data());
    return value;
}

bool EvalAction::_same_text(const EvalAction& other) const
{
    return value() == other.value();
}

bool EvalAction::is_copy_of(const EvalAction& other) const
{
    if (_object != other._object || _port != other._port
        || (_kind == Kind::evaluation) != (other._kind == Kind::evaluation))
        return false;
    // A text has one packed form, case included.
    if (_kind == Kind::packed_update && other._kind == Kind::packed_update)
        return _packed_payload() == other._packed_payload();
    if (_kind != Kind::packed_update && other._kind != Kind::packed_update)
        return _spelled_alike(_value, other._value);
    return _spelled_alike(value(), other.value());
}

bool EvalAction::_spelled_alike(const Value& a, const Value& b)
{
    return a.width() == b.width() && std::memcmp(a.c_str(), b.c_str(), static_cast<std::size_t>(a.width())) == 0;
}

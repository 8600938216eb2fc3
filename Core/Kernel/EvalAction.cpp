#include "Kernel/EvalAction.h"

#include "Circuit/Port.h"
#include "Kernel/PackedLevels.h"

#include <cstring>

Value EvalAction::value() const
{
    switch (_tail.kind) {
    case Kind::evaluation:
        return Value();
    case Kind::packed_update: {
        Value value(_port->width());
        PackedLevels::unpack(_packed_payload(), value.width(), value.data());
        return value;
    }
    case Kind::wide_update:
        return _wide();
    case Kind::update:
        break;
    }
    Value value(_tail.width);
    std::memcpy(value.data(), _tail.bytes, _tail.width);
    return value;
}

bool EvalAction::_equal_in_other_form(const EvalAction& other) const
{
    // Levels that differ only in case are equal, and so are packed and
    // text forms of one value (an evaluation never names a net).
    if (_tail.kind == Kind::evaluation || other._tail.kind == Kind::evaluation)
        return _tail.kind == other._tail.kind;
    return value() == other.value();
}

bool EvalAction::_copy_in_other_form(const EvalAction& other) const
{
    if ((_tail.kind == Kind::evaluation) != (other._tail.kind == Kind::evaluation))
        return false;
    // A text has one packed form, case included, and one form in place.
    if (_tail.kind == other._tail.kind && _tail.kind != Kind::wide_update)
        return false;
    const Value mine = value();
    const Value theirs = other.value();
    return mine.width() == theirs.width()
        && std::memcmp(mine.c_str(), theirs.c_str(), static_cast<std::size_t>(mine.width())) == 0;
}

void EvalAction::_set_wide(const Value& value)
{
    const Value* wide = new Value(value);
    std::memcpy(_tail.bytes, &wide, sizeof wide);
    _tail.kind = Kind::wide_update;
}

void EvalAction::_copy_wide(const EvalAction& other)
{
    // Until the copy is made, this action owns nothing.
    _tail = Tail{};
    _set_wide(other._wide());
}

void EvalAction::_free_wide()
{
    delete &_wide();
}

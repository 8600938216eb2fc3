/*
 * Steps a counter's recorded state up or down by modular addition.
 */
#include "Components/Chips/CounterState.h"

bool CounterState::count(bool up, int time)
{
    const Value before = at(time - 1);
    if (!before.is_defined())
        return false;
    const int modulus = 1 << before.width();
    Value after(before.width());
    // Adding modulus - 1 steps down without going negative: at width 4, 0 becomes 15 % 16 = 15.
    after.set_int((before.to_int() + (up ? 1 : modulus - 1)) % modulus);
    record(after, time);
    return true;
}

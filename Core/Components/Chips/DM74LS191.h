#pragma once

#include "Components/Chips/CounterState.h"
#include "Components/SingleDelayComponent.h"

class Pin;
class Port;

// A synchronous 4-bit up/down counter with an active-low count enable, an
// up/down select (L counts up), an asynchronous parallel load, a max/min
// output and an active-low ripple-clock output. It counts on a rising clock
// exactly one delay before the evaluation: the clock 1 ns before that time
// against the clock at that time.
class DM74LS191 : public SingleDelayComponent {
public:
    static constexpr const char* class_name = "DM74LS191";

    DM74LS191(const std::string& name, const ParaMap& parameters);
    ~DM74LS191() override = default;

    void reset() override;
    void evaluate(int time) override;

    // Holds an entry for every evaluation time since the last reset.
    const ValueHistory& state() const { return _state.history(); }

    static ParaMap default_options();
    static std::string help_text();

private:
    void _count(char up_down, int time);
    char _max_min(char up_down, const Value& state) const;

    Pin* _count_enable = nullptr;
    Pin* _up_down = nullptr;
    Pin* _clock = nullptr;
    Pin* _load = nullptr;
    Pin* _max_min_pin = nullptr;
    Pin* _ripple_clock = nullptr;
    Port* _data = nullptr;
    Port* _q = nullptr;
    CounterState _state{4};
};

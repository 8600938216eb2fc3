#pragma once

#include "Circuit/Pin.h"
#include "Components/SingleDelayComponent.h"
#include "Kernel/PlainKernel.h"

// A one-bit gate with inputs "a" and "b": "out" is the gate function of the
// inputs as they were one delay earlier.
class TwoInputGate : public SingleDelayComponent {
public:
    // The gate function of the two input levels.
    using Function = char (*)(char, char);

    ~TwoInputGate() override = default;

    void reset() override;
    // Inline and final: every input change of a gate ends here, and a gate
    // whose two inputs change at one time records the kept level again.
    void evaluate(int time) final
    {
        const int input_time = time - delay();
        if (!plain_kernel && _read_once && !_changes_told && input_time >= _read_time)
            _out->set_level(_level, time);
        else
            _read_and_drive(input_time, time);
    }
    void value_changed(ValueHistory* source, const ValueChange& change) final;
    void input_changed(Port* port, const Value& old_value, const Value& new_value, int time) final;

    static ParaMap default_options();
    static std::string help_text();

protected:
    TwoInputGate(const std::string& type, const std::string& name, const ParaMap& parameters,
                 Function function);
    TwoInputGate(const std::string& type, const std::string& name, int delay, Function function);

private:
    void _create_pins();
    // The evaluation that reads the inputs.
    void _read_and_drive(int input_time, int time);
    void _note_change(int time)
    {
        if (!_changes_told || time > _latest_change_told)
            _latest_change_told = time;
        _changes_told = true;
    }

    Function _function;
    Pin* _a = nullptr;
    Pin* _b = nullptr;
    Pin* _out = nullptr;
    // An evaluation whose input time is at or after the last full read's,
    // with no input change told since that read could not have seen, gives
    // the level that read computed again without reading (both inputs
    // changing at one time evaluate the gate twice). A change at t is told when it
    // is recorded, which may be before a read at an input time below t: such
    // a change stays told until a read at t or later.
    char _level = 0;
    int _read_time = 0;
    int _latest_change_told = 0;
    bool _read_once = false;
    bool _changes_told = false;
};

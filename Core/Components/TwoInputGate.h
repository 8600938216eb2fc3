#pragma once

#include "Circuit/Pin.h"
#include "Components/SingleDelayComponent.h"
#include "Kernel/PlainKernel.h"
#include "Logic.h"

// A one-bit gate with inputs "a" and "b": "out" is the gate function of the
// inputs as they were one delay earlier.
class TwoInputGate : public SingleDelayComponent {
public:
    // The gate function of the two input levels, applied inline.
    using Function = Logic::LevelTable;

    ~TwoInputGate() override = default;

    void reset() override;
    // Every input change of a gate ends here: one call reads the inputs,
    // applies the function and records the output, unless no change was
    // told since the last read (see `_level`).
    void evaluate(int time) final;
    void value_changed(ValueHistory* source, const ValueChange& change) final;
    void input_changed(Port* port, const Value& old_value, const Value& new_value, int time) final;

    static ParaMap default_options();
    static std::string help_text();

protected:
    TwoInputGate(const std::string& type, const std::string& name, const ParaMap& parameters,
                 const Function& function);
    TwoInputGate(const std::string& type, const std::string& name, int delay, const Function& function);

private:
    void _create_pins();
    void _note_change(int time)
    {
        if (!_changes_told || time > _latest_change_told)
            _latest_change_told = time;
        _changes_told = true;
    }

    const Function* _function;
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

#pragma once

#include "Kernel/ValueHistory.h"

#include <string>

class ATF22V10C;
class LogicExpression;
class PldOutputPin;
class Port;

// An output logic macrocell: computes one output pin of the device from the
// root of its signal expression and, optionally, of its tristate (output
// enable) expression, and drives the pin with the device's delay.
//
// The cell's own history is its internal signal: the signal expression's value
// after the equation's own inversion, recorded at the input time of every
// evaluation. It excludes the pin's inversion and the output enable.
//
// The expressions belong to the device, not to the cell.
class OLMC : public ValueHistory {
public:
    OLMC(ATF22V10C* device, PldOutputPin* output_pin, bool inverted);

    // Records the start values before time 0 (combinational start here).
    virtual void init();
    virtual void evaluate(int input_time, int output_time) = 0;
    // What feedback terms read: the internal signal or the register content.
    virtual Value output_value(int time) const = 0;
    virtual void reset();
    virtual bool has_tristate_control() const = 0;
    virtual bool depends_on_port(const Port* port) const;
    virtual bool depends_on_feedback(const OLMC* cell) const;
    // Throws Error for a cell the build left incomplete or unresolved.
    virtual void check() const;

    PldOutputPin* output_pin() const { return _output_pin; }
    std::string pin_name() const;
    int pin_number() const;
    // The number of product terms the pin's sum may have.
    int capacity() const;
    // The signal expression's value (after the equation's inversion), also
    // recorded in the cell's own history at that time.
    Value signal_value(int time);
    // The same value without recording it: what a display may ask for at any
    // time without rewriting the history that feedback terms read.
    Value peek_signal_value(int time) const;
    Value output_enable_value(int time) const;
    // Drives the pin; unless quiet, a change schedules the cells that read it.
    void drive_output(const Value& v, int time, const Value& enable, bool quiet);

    bool inverted;
    LogicExpression* signal_expression = nullptr;
    LogicExpression* tristate_expression = nullptr;
    ATF22V10C* device;

protected:
    int _delay() const;

private:
    PldOutputPin* _output_pin;
};

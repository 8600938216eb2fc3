#pragma once

#include "LogicExpression.h"

class Pin;

// A term that reads a device input pin, negated when the pin was declared
// with a leading "/" (its name then begins with "_").
class InputPort : public LogicExpression {
public:
    InputPort(Pin* pin, bool inverted);

    Value value(int time) const override;
    bool depends_on_port(const Port* port) const override;
    void check_resolved() const override;
    int product_term_count() const override;
    void print(int time) const override;

    Pin* pin;
    bool inverted;
};

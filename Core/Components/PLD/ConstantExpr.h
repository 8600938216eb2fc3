#pragma once

#include "LogicExpression.h"
#include "TLog.h"

// A constant leaf: "GND" or "VCC" in an equation. One template serves both so
// that the two leaves cannot drift apart.
template <char Level>
class ConstantExpr : public LogicExpression {
    static_assert(Level == 'L' || Level == 'H');

public:
    static constexpr const char* name = Level == 'H' ? "VCC" : "GND";

    Value value(int) const override { return Value(Level, 1); }
    bool is_constant() const override { return true; }
    int product_term_count() const override { return 1; }
    void print(int) const override { TLog("%s: %c", name, Level); }
};

using Gnd = ConstantExpr<'L'>;
using Vcc = ConstantExpr<'H'>;

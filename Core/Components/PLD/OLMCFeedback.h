#pragma once

#include "LogicExpression.h"

#include <string>

// A term that reads one of the device's own output cells. It is created by
// name while the equations are built and bound to its cell afterwards
// (resolve), since a cell may be read before its own equation is met.
class OLMCFeedback : public LogicExpression {
public:
    explicit OLMCFeedback(std::string name);

    Value value(int time) const override;
    bool depends_on_port(const Port* port) const override;
    bool depends_on_feedback(const OLMC* cell) const override;
    // Only a combinational cell whose own expressions are constant without a
    // further feedback term; a registered cell never is.
    bool is_constant() const override;
    void resolve(ATF22V10C& device) override;
    void check_resolved() const override;
    int product_term_count() const override;
    void print(int time) const override;

    OLMC* olmc = nullptr;
    std::string name; // the output pin's name as the device declares it
};

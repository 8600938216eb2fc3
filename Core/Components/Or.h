/*
 * Supplies the shared two-input gate with the OR truth table; both constructors differ only in
 * where the delay comes from.
 */
#pragma once

#include "Components/TwoInputGate.h"
#include "Logic.h"

class Or : public TwoInputGate {
public:
    static constexpr const char* class_name = "Or";

    Or(const std::string& name, const ParaMap& parameters)
        : TwoInputGate(class_name, name, parameters, Logic::or_table)
    {
    }

    // For chips built of gates.
    Or(const std::string& name, int delay)
        : TwoInputGate(class_name, name, delay, Logic::or_table)
    {
    }
};

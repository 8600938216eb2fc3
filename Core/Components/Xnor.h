/*
 * Binds the xnor level table to the shared two-input gate, which does all the evaluating.
 */
#pragma once

#include "Components/TwoInputGate.h"
#include "Logic.h"

class Xnor : public TwoInputGate {
public:
    static constexpr const char* class_name = "Xnor";

    Xnor(const std::string& name, const ParaMap& parameters)
        : TwoInputGate(class_name, name, parameters, Logic::xnor_table)
    {
    }
};

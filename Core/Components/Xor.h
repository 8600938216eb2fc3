/*
 * Binds the xor level table to the shared two-input gate, which does all the evaluating.
 */
#pragma once

#include "Components/TwoInputGate.h"
#include "Logic.h"

class Xor : public TwoInputGate {
public:
    static constexpr const char* class_name = "Xor";

    Xor(const std::string& name, const ParaMap& parameters)
        : TwoInputGate(class_name, name, parameters, Logic::xor_table)
    {
    }
};

#pragma once

#include "Components/TwoInputGate.h"
#include "Logic.h"

class Nand : public TwoInputGate {
public:
    Nand(const std::string& name, const ParaMap& parameters)
        : TwoInputGate("Nand", name, parameters, Logic::bitwise_nand)
    {
    }

    // For chips built of gates.
    Nand(const std::string& name, int delay)
        : TwoInputGate("Nand", name, delay, Logic::bitwise_nand)
    {
    }
};

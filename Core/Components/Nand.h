/*
 * A two-input gate defined by the NAND table it hands to its base, with the delay taken from
 * parameters or given directly.
 */
#pragma once

#include "Components/TwoInputGate.h"
#include "Logic.h"

class Nand : public TwoInputGate {
public:
    static constexpr const char* class_name = "Nand";

    Nand(const std::string& name, const ParaMap& parameters)
        : TwoInputGate(class_name, name, parameters, Logic::nand_table)
    {
    }

    // For chips built of gates.
    Nand(const std::string& name, int delay)
        : TwoInputGate(class_name, name, delay, Logic::nand_table)
    {
    }
};

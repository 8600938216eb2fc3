/*
 * Passes its own class name and the low level to the base class, which does all the driving.
 */
#pragma once

#include "Components/FixedLevelSource.h"
#include "LogicLevel.h"

class Low : public FixedLevelSource {
public:
    static constexpr const char* class_name = "Low";

    Low(const std::string& name, const ParaMap& parameters)
        : FixedLevelSource(class_name, name, parameters, LogicLevel::low)
    {
    }
};

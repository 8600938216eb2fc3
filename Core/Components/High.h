#pragma once

#include "Components/FixedLevelSource.h"
#include "LogicLevel.h"

class High : public FixedLevelSource {
public:
    High(const std::string& name, const ParaMap& parameters)
        : FixedLevelSource("High", name, parameters, LogicLevel::high)
    {
    }
};

#pragma once

#include "Components/FixedLevelSource.h"
#include "LogicLevel.h"

class PullUp : public FixedLevelSource {
public:
    PullUp(const std::string& name, const ParaMap& parameters)
        : FixedLevelSource("PullUp", name, parameters, LogicLevel::pull_up)
    {
    }
};

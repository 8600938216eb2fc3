#pragma once

#include "Components/FixedLevelSource.h"
#include "LogicLevel.h"

class Low : public FixedLevelSource {
public:
    Low(const std::string& name, const ParaMap& parameters)
        : FixedLevelSource("Low", name, parameters, LogicLevel::low)
    {
    }
};

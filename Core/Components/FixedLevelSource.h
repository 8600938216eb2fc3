#pragma once

#include "Components/Component.h"

class Pin;

// A one-bit source that holds one level for the whole run (High, Low, PullUp,
// PullDown). It has no parameters and accepts any map without effect.
class FixedLevelSource : public Component {
public:
    ~FixedLevelSource() override = default;

    void start(int end_time) override;
    void evaluate(int time) override;
    std::vector<std::string> parameter_names() const override;
    void apply_parameters() override;

    char level() const { return _level; }

    static ParaMap default_options();
    static std::string help_text();

protected:
    FixedLevelSource(const std::string& type, const std::string& name, const ParaMap& parameters,
                     char level);

private:
    char _level;
    Pin* _out;
};

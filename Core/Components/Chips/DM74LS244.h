#pragma once

#include "Components/SingleDelayComponent.h"

class Pin;
class Port;

// Two four-bit buffers with active-low enables: half h drives hA on hY while
// h_G is L, zzzz while it is H and uuuu while it is undefined.
class DM74LS244 : public SingleDelayComponent {
public:
    static constexpr const char* class_name = "DM74LS244";

    DM74LS244(const std::string& name, const ParaMap& parameters);
    ~DM74LS244() override = default;

    void evaluate(int time) override;

    static ParaMap default_options();
    static std::string help_text();

private:
    struct Half {
        Port* a;
        Port* y;
        Pin* g;
    };

    Half _halves[2] = {};
};

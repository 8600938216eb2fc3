#pragma once

#include "Components/SingleDelayComponent.h"

class Pin;

// A one-bit buffer with the active-low enable "_g": H turns "out" to z, an
// undefined enable makes it u.
class ThreeStateBuf : public SingleDelayComponent {
public:
    static constexpr const char* class_name = "ThreeStateBuf";

    ThreeStateBuf(const std::string& name, const ParaMap& parameters);
    // For chips built of buffers.
    ThreeStateBuf(const std::string& name, int delay);
    ~ThreeStateBuf() override = default;

    void evaluate(int time) override;

    static ParaMap default_options();
    static std::string help_text();

private:
    void _create_pins();

    Pin* _in = nullptr;
    Pin* _g = nullptr;
    Pin* _out = nullptr;
};

#pragma once

#include "Components/SingleDelayComponent.h"

class Pin;
class Port;

// A bus of one-bit three-state buffers under one active-low enable "_g".
class BusBuffer : public SingleDelayComponent {
public:
    static constexpr const char* class_name = "BusBuffer";

    // Throws Error when "size" is not a width from 1 to 255; without "size"
    // the width is 8, the default.
    BusBuffer(const std::string& name, const ParaMap& parameters);
    // For parts built around a bus driver; the width is checked the same way.
    BusBuffer(const std::string& name, int delay, int width);
    ~BusBuffer() override = default;

    void evaluate(int time) override;
    std::vector<std::string> parameter_names() const override;

    int size() const { return _size; }

    static ParaMap default_options();
    static std::string help_text();

private:
    void _create_ports();

    int _size = 8;
    Port* _in = nullptr;
    Port* _out = nullptr;
    Pin* _g = nullptr;
};

#pragma once

#include "Components/SingleDelayComponent.h"

#include <string_view>

class Pin;
class Port;

// A one-to-four demultiplexer with active-low outputs: the selected output
// follows "x", the other three stay H. It has either single pins (y0..y3,
// s0, s1) or, with "bus_io", a 2-bit select bus "S" and a 4-bit output bus "Y".
class Demux1to4 : public SingleDelayComponent {
public:
    static constexpr const char* class_name = "Demux1to4";

    // "bus_io" chooses the port form once, here.
    Demux1to4(const std::string& name, const ParaMap& parameters);
    // For decoder chips built of demultiplexers.
    Demux1to4(const std::string& name, int delay, bool bus_io);
    ~Demux1to4() override = default;

    void evaluate(int time) override;
    // Reads "delay" and "bus_io"; the ports keep the form they were built with.
    void apply_parameters() override;
    // "delay" and "bus_io": the form is chosen once, so the editor offers
    // only "delay".
    std::vector<std::string> known_parameter_keys() const override;

    bool bus_io() const { return _bus_io; }

    static ParaMap default_options();
    static std::string help_text();

private:
    void _create_ports();
    // The two select bits at a time, bit 0 from "s0" in pin form.
    Value _read_select(int time) const;
    // Four levels, the first for output 3.
    void _drive_outputs(std::string_view levels, int time);

    bool _bus_io = false;
    Pin* _x = nullptr;
    Port* _select = nullptr;
    Port* _outputs = nullptr;
    Pin* _y[4] = {};
    Pin* _s[2] = {};
};

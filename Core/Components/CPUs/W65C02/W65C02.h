#pragma once

#include "Components/CPUs/Cpu6502Part.h"

#include <memory>

// A WDC 65C02 on the bus. The clock handling writes the next cycle into
// three staged ports (address, data, R/W); a bus-enable gate copies them to
// "A", "D" and "R/W" while "BE" is H and floats those lines "t_bvd" after
// "BE" falls. The copies are evaluations of the part due when the staged
// values are, each keyed by its staged port, so that "BE" is judged at the
// time a copy lands. SYNC and "_VP" (L while the core pulls a vector) are
// driven directly and never float.
class W65C02 : public Cpu6502Part {
public:
    static constexpr const char* class_name = "W65C02";

    W65C02(const std::string& name, const ParaMap& parameters);
    ~W65C02() override;

    void reset() override;
    void start(int end_time) override;
    using Cpu6502Part::evaluate;
    void evaluate(int time, Port* port) override;
    void apply_parameters() override;
    std::vector<std::string> parameter_names() const override;

    int t_bvd() const { return _t_bvd; }

    static ParaMap default_options();
    static std::string help_text();

private:
    // "BE" schedules its evaluation t_bvd later.
    void _schedule_after_change(Port* port, int time) override;
    void _clock_edge(int time, char reset);
    // Copies of the staged ports to the bus lines, due at the times at which
    // the clock edge of `time` may have staged something.
    void _bus_enable_gate(int time);
    void _bus_enable_changed(int time);
    // The bus line that a staged port feeds; null for any other port.
    Port* _bus_line_of(const Port* port) const;
    // The staged value onto its line, when "BE" enabled the bus t_bvd before.
    void _pass_on(const Port* staged, Port* line, int time);

    Pin* _vp;
    Pin* _be;
    std::unique_ptr<Port> _staged_address;
    std::unique_ptr<Port> _staged_data;
    std::unique_ptr<Port> _staged_rw;
    int _t_bvd = 25;
};

#include "Components/CPUs/MOS6502/MOS6502.h"

#include "Circuit/Pin.h"
#include "Circuit/Port.h"
#include "LogicLevel.h"

#include <climits>

MOS6502::MOS6502(const std::string& name, const ParaMap& parameters)
    : Cpu6502Part(class_name, name, parameters, Cpu6502Core::Model::Nmos6502, "_R/W", {200, 10, 25, 10})
{
    apply_parameters();
}

void MOS6502::evaluate(int time, Port* port)
{
    _sample_control_lines(time, port);
    const char reset = _reset_level(time);
    if (port == _phi0) {
        const Timing& t = timing();
        const ClockEdge edge = _clock_edge_at(time);
        if (edge == ClockEdge::falling) {
            if (_falling_edge_cycle(time, reset)) {
                // What the next cycle makes of the bus; after a read cycle
                // followed by another the driver holds it since the last
                // release, and a release would only record it again. The
                // part records nothing before it later, as long as its write
                // data lands no sooner after a rising edge than a release
                // after a falling one. (A time beyond the last one drives
                // nothing either way.)
                const ValueHistory::Packed released = _released_data();
                if (time > INT_MAX - t.t_dhw || t.t_mds < t.t_dhw || !_write_data_holds(released, time + t.t_dhw))
                    _drive_write_data(released, time, t.t_dhw);
            }
            _drive(_a, undefined_address_word, time, t.t_ah);
            _drive(_a, _address_value(), time, t.t_ads);
            _drive(_rw, LogicLevel::undefined, time, t.t_ah);
            _drive(_rw, _rw_level(), time, t.t_ads);
            _drive(_sync, LogicLevel::undefined, time, t.t_ah);
            _drive(_sync, _sync_level(), time, t.t_ads);
        } else if (edge == ClockEdge::rising && LogicLevel::is_high(reset) && !_reading()) {
            _drive_write_data(_data_value(), time, t.t_mds);
        }
    }
    // The other outputs are not driven again here: each keeps the entries its
    // edge laid out, and a record of the value in force would only add an
    // entry that changes no value at any time, and an update of its net that
    // resolves to what the net holds.
    _drive_clock_phases(time, true);
}

void MOS6502::reset()
{
    Cpu6502Part::reset();
    _write_data_time = -1;
    _write_data = floating_byte_word;
}

void MOS6502::_drive_write_data(ValueHistory::Packed data, int time, int delay)
{
    if (time > INT_MAX - delay)
        return;
    _d_write->set_packed(data, time + delay);
    if (time + delay >= _write_data_time) {
        _write_data_time = time + delay;
        _write_data = data;
    }
}

ParaMap MOS6502::default_options()
{
    return ParaMap("(t_ads=200,t_ah=10,t_mds=25,t_dhw=10)");
}

std::string MOS6502::help_text()
{
    return timing_help_text();
}

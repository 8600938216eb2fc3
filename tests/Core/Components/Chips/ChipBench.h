#pragma once

#include "Core/Components/PartBench.h"
#include "Support/KernelParts.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// One chip on a PartBench with a stimulus joined to each of its inputs: a test
// drives inputs by name, runs, and reads what the chip wrote on its outputs.
// Inputs that are never driven read u. The chip's log lines go to `log`.
class ChipBench {
public:
    struct Drive {
        int time;
        const char* input;
        const char* levels;
    };

    template <typename Chip>
    Chip& make(const ParaMap& parameters)
    {
        Chip& chip = bench.add<Chip>("u1", parameters);
        chip.set_parent(&_holder);
        for (Port* port : chip.copy_ports()) {
            if (port->get_direction() != PortDirection::Input)
                continue;
            Port* stimulus = bench.stimulus(port->get_name(), port->width());
            bench.connect({stimulus, port});
            _stimuli[port->get_name()] = stimulus;
        }
        _chip = &chip;
        return chip;
    }

    // A fresh run: every history is cleared, the drives are posted, and the
    // simulation runs up to and including the end time.
    void run(int end_time, const std::vector<Drive>& drives)
    {
        bench.prepare(end_time);
        for (const Drive& d : drives)
            drive(_stimuli.at(d.input), d.levels, d.time);
        bench.run(end_time);
    }

    // What the chip wrote on the output, in force at the time.
    std::string at(const char* output, int time) const
    {
        return _chip->find_port(output)->value_at(time).to_string();
    }
    // The output at each of the times, as "time:levels ...".
    std::string sample(const char* output, std::initializer_list<int> times) const
    {
        std::string text;
        for (int time : times) {
            if (!text.empty())
                text += ' ';
            text += std::to_string(time) + ":" + at(output, time);
        }
        return text;
    }
    // Every write on the output as "time:levels ...".
    std::string wave(const char* output) const { return entries(*_chip->find_port(output)); }

    PartBench bench;
    LineLog log;

private:
    Holder _holder{"Root", &log};
    Component* _chip = nullptr;
    std::map<std::string, Port*> _stimuli;
};

#include "RandomDesign.h"

#include "Draws.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

// A vector's outputs are compared this long after its inputs change: longer
// than the deepest path (three gates at the top and two in each of the two
// cells) with the longest delay an options line sets (9).
constexpr int check_delay = 90;
constexpr int vector_spacing = 100;

struct GateType {
    const char* name;
    // The output for the levels 'L' and 'H' of the inputs (b unused by Inv).
    bool (*function)(bool a, bool b);
    bool two_inputs;
};

const GateType gate_types[] = {
    {"And", [](bool a, bool b) { return a && b; }, true},   {"Or", [](bool a, bool b) { return a || b; }, true},
    {"Xor", [](bool a, bool b) { return a != b; }, true},   {"Nand", [](bool a, bool b) { return !(a && b); }, true},
    {"Nor", [](bool a, bool b) { return !(a || b); }, true}, {"Xnor", [](bool a, bool b) { return a == b; }, true},
    {"Inv", [](bool a, bool) { return !a; }, false},
};

char level(bool high)
{
    return high ? 'H' : 'L';
}

// The first candidate that is not taken yet, from a shuffled list.
std::string fresh_name(std::mt19937& random, std::vector<std::string> candidates, std::set<std::string>& taken)
{
    draws::shuffle(random, candidates);
    for (const std::string& name : candidates)
        if (taken.insert(name).second)
            return name;
    for (int number = 1;; ++number) {
        const std::string name = "n" + std::to_string(number);
        if (taken.insert(name).second)
            return name;
    }
}

// The values of one evaluation: ports and nets by their paths.
struct Values {
    std::map<std::string, bool> ports;
    std::map<std::string, bool> nets;
};

// The sub-circuit type: a two-input gate g1 and an inverter n1, either the
// gate first (o = not g1(a, b)) or the inverter first (o = g1(not a, b)),
// with nets named after ports and parts.
struct Cell {
    const GateType* gate = nullptr;
    bool gate_first = true;
    std::string net_a, net_b, net_mid, net_o;

    void draw_from(std::mt19937& random)
    {
        std::vector<const GateType*> two_input;
        for (const GateType& type : gate_types)
            if (type.two_inputs)
                two_input.push_back(&type);
        gate = draws::one_of(random, two_input);
        gate_first = draws::chance(random, 0.5);
        std::set<std::string> taken;
        net_a = fresh_name(random, {"a", "na"}, taken);
        net_b = fresh_name(random, {"b", "nb"}, taken);
        net_mid = fresh_name(random, {"mid", gate_first ? "g1" : "n1"}, taken);
        net_o = fresh_name(random, {"o", gate_first ? "n1" : "g1", "mid"}, taken);
    }

    // The cell's nets, each with the ports on it and the level it carries
    // for the levels of the inputs; the output's net comes last.
    struct Wire {
        std::string net;
        std::vector<std::string> ports;
        bool level;
    };
    std::vector<Wire> wiring(bool a, bool b) const
    {
        if (gate_first) {
            const bool mid = gate->function(a, b);
            return {{net_a, {"a", "g1.a"}, a},
                    {net_b, {"b", "g1.b"}, b},
                    {net_mid, {"g1.out", "n1.in"}, mid},
                    {net_o, {"n1.out", "o"}, !mid}};
        }
        const bool mid = !a;
        return {{net_a, {"a", "n1.in"}, a},
                {net_mid, {"n1.out", "g1.a"}, mid},
                {net_b, {"b", "g1.b"}, b},
                {net_o, {"g1.out", "o"}, gate->function(mid, b)}};
    }

    // The cell's body: what a file of its own holds, and what the circuit
    // that declares it holds between braces.
    std::string body() const
    {
        std::ostringstream out;
        out << "Pin Input a b\n"
            << "Pin Output o\n";
        const std::string gate_line = std::string("Unit ") + gate->name + " g1\n";
        out << (gate_first ? gate_line : "") << "Unit Inv n1\n" << (gate_first ? "" : gate_line);
        for (const Wire& wire : wiring(false, false)) {
            out << "Net " << wire.net;
            for (const std::string& port : wire.ports)
                out << " " << port;
            out << "\n";
        }
        return out.str();
    }

    // The instance's values under `prefix` ("u1."); its output.
    bool evaluate(bool a, bool b, const std::string& prefix, Values& values) const
    {
        const std::vector<Wire> wires = wiring(a, b);
        for (const Wire& wire : wires) {
            values.nets[prefix + wire.net] = wire.level;
            for (const std::string& port : wire.ports)
                values.ports[prefix + port] = wire.level;
        }
        return wires.back().level;
    }

    std::vector<std::string> inner_ports() const { return {"a", "b", "o", "g1.a", "g1.out", "n1.in", "n1.out"}; }
    std::vector<std::string> inner_nets() const { return {net_a, net_b, net_mid, net_o}; }
    std::vector<std::string> inner_parts() const { return {"g1", "n1"}; }
};

// A part at the top: a gate, or an instance of the cell.
struct Part {
    std::string name;
    const GateType* gate = nullptr; // null for the cell
    std::vector<std::string> pins;   // inputs
    std::string output;
    // The driver of each input; -1 for one left open (a cell's input, which
    // an assignment line drives instead).
    std::vector<int> drivers;
};

// What drives a net at the top: an input port or a part's output, with what
// it drives.
struct Driver {
    std::string source;
    std::vector<std::string> sinks;
    std::string net;
};

class Generator {
public:
    explicit Generator(std::mt19937& random) : _random(random) {}

    RandomDesign make()
    {
        _cell.draw_from(_random);
        _draw_ports_and_parts();
        _wire();
        _name_nets();
        RandomDesign design;
        design.names_nothing = draws::chance(_random, 0.35);
        design.sequence = _sequence_text(design.names_nothing);
        if (draws::chance(_random, 0.35))
            design.cell_file = _cell.body();
        design.circuit = (design.cell_file.empty() ? "Circuit Cell {\n" + _cell.body() + "}\n"
                                                   : "Circuit Cell \"cell.ctc\"\n")
                         + _circuit_text();
        return design;
    }

private:
    void _draw_ports_and_parts()
    {
        std::vector<std::string> inputs{"a", "b", "c"};
        draws::shuffle(_random, inputs);
        inputs.resize(static_cast<std::size_t>(draws::number(_random, 2, 3)));
        std::sort(inputs.begin(), inputs.end());
        _inputs = inputs;
        _outputs = draws::chance(_random, 0.5) ? std::vector<std::string>{"y"} : std::vector<std::string>{"y", "z"};

        const int gates = draws::number(_random, 1, 3);
        for (int g = 1; g <= gates; ++g) {
            Part part;
            part.name = "g" + std::to_string(g);
            part.gate = &gate_types[draws::number(_random, 0, static_cast<int>(std::size(gate_types)) - 1)];
            part.pins = part.gate->two_inputs ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{"in"};
            part.output = "out";
            _parts.push_back(part);
        }
        for (const char* name : {"u1", "u2"}) {
            Part part;
            part.name = name;
            part.pins = {"a", "b"};
            part.output = "o";
            _parts.push_back(part);
        }
        draws::shuffle(_random, _parts);
    }

    // Each part's inputs come from inputs and parts before it; an output
    // comes from a part, preferably one that drives nothing yet.
    void _wire()
    {
        for (const std::string& input : _inputs)
            _drivers.push_back({input, {}, {}});
        for (Part& part : _parts) {
            for (const std::string& pin : part.pins) {
                if (!part.gate && draws::chance(_random, 0.15)) {
                    part.drivers.push_back(-1);
                    continue;
                }
                const int driver = _unused_or_any(0, static_cast<int>(_drivers.size()));
                _drivers[static_cast<std::size_t>(driver)].sinks.push_back(part.name + "." + pin);
                part.drivers.push_back(driver);
            }
            _drivers.push_back({part.name + "." + part.output, {}, {}});
        }
        for (const std::string& output : _outputs) {
            const int driver = _unused_or_any(static_cast<int>(_inputs.size()), static_cast<int>(_drivers.size()));
            _drivers[static_cast<std::size_t>(driver)].sinks.push_back(output);
        }
    }

    int _unused_or_any(int first, int end)
    {
        std::vector<int> unused;
        for (int d = first; d < end; ++d)
            if (_drivers[static_cast<std::size_t>(d)].sinks.empty())
                unused.push_back(d);
        if (!unused.empty() && draws::chance(_random, 0.7))
            return draws::one_of(_random, unused);
        return draws::number(_random, first, end - 1);
    }

    // A net is named after the port or part that drives it, or after an
    // output port on it, as often as not.
    void _name_nets()
    {
        std::set<std::string> taken;
        int number = 0;
        for (Driver& driver : _drivers) {
            if (driver.sinks.empty())
                continue;
            std::vector<std::string> candidates{"n" + std::to_string(++number), "mid"};
            candidates.push_back(driver.source.substr(0, driver.source.find('.')));
            for (const std::string& sink : driver.sinks)
                if (sink.find('.') == std::string::npos)
                    candidates.push_back(sink);
            driver.net = fresh_name(_random, candidates, taken);
        }
    }

    std::string _circuit_text() const
    {
        std::ostringstream out;
        out << "Pin Input";
        for (const std::string& input : _inputs)
            out << " " << input;
        out << "\nPin Output";
        for (const std::string& output : _outputs)
            out << " " << output;
        out << "\n";
        for (const Part& part : _parts)
            out << "Unit " << (part.gate ? part.gate->name : "Cell") << " " << part.name << "\n";
        for (const Driver& driver : _drivers) {
            if (driver.sinks.empty())
                continue;
            out << "Net " << driver.net << " " << driver.source;
            for (const std::string& sink : driver.sinks)
                out << " " << sink;
            out << "\n";
        }
        return out.str();
    }

    // Every value of the circuit for the levels of its inputs and of the
    // cells' open inputs.
    Values _evaluate(const std::map<std::string, bool>& driven) const
    {
        Values values;
        std::vector<bool> level_of(_drivers.size());
        for (std::size_t i = 0; i < _inputs.size(); ++i)
            level_of[i] = driven.at(_inputs[i]);
        std::size_t next = _inputs.size();
        for (const Part& part : _parts) {
            std::vector<bool> in;
            for (std::size_t p = 0; p < part.pins.size(); ++p) {
                const int driver = part.drivers[p];
                const std::string pin = part.name + "." + part.pins[p];
                in.push_back(driver < 0 ? driven.at(pin) : level_of[static_cast<std::size_t>(driver)]);
                values.ports[pin] = in.back();
            }
            bool out;
            if (part.gate) {
                out = part.gate->function(in[0], in.size() > 1 ? in[1] : false);
                values.ports[part.name + "." + part.output] = out;
            } else {
                out = _cell.evaluate(in[0], in[1], part.name + ".", values);
            }
            level_of[next++] = out;
        }
        for (std::size_t d = 0; d < _drivers.size(); ++d) {
            const Driver& driver = _drivers[d];
            values.ports[driver.source] = level_of[d];
            for (const std::string& sink : driver.sinks)
                values.ports[sink] = level_of[d];
            if (!driver.net.empty())
                values.nets[driver.net] = level_of[d];
        }
        return values;
    }

    // What the sequence may name: ports (an output column, or an assignment
    // for the open inputs), nets and parts, at the top and in the cells.
    std::vector<std::string> _port_paths() const
    {
        std::vector<std::string> paths = _outputs;
        for (const Part& part : _parts) {
            if (part.gate) {
                for (const std::string& pin : part.pins)
                    paths.push_back(part.name + "." + pin);
                paths.push_back(part.name + "." + part.output);
            } else {
                for (const std::string& inner : _cell.inner_ports())
                    paths.push_back(part.name + "." + inner);
            }
        }
        return paths;
    }

    // An output of the circuit or of a part at the top.
    bool _is_output(const std::string& path) const
    {
        return std::find(_outputs.begin(), _outputs.end(), path) != _outputs.end()
               || std::any_of(_parts.begin(), _parts.end(),
                              [&](const Part& part) { return path == part.name + "." + part.output; });
    }

    std::vector<std::string> _net_paths() const
    {
        std::vector<std::string> paths;
        for (const Driver& driver : _drivers)
            if (!driver.net.empty())
                paths.push_back(driver.net);
        for (const Part& part : _parts)
            if (!part.gate)
                for (const std::string& inner : _cell.inner_nets())
                    paths.push_back(part.name + "." + inner);
        return paths;
    }

    std::vector<std::string> _gate_paths() const
    {
        std::vector<std::string> paths;
        for (const Part& part : _parts) {
            if (part.gate)
                paths.push_back(part.name);
            else
                for (const std::string& inner : _cell.inner_parts())
                    paths.push_back(part.name + "." + inner);
        }
        return paths;
    }

    // An output column: a name, and whether it names a net.
    struct Column {
        std::string name;
        bool net;
    };

    std::vector<Column> _draw_output_columns()
    {
        std::vector<Column> columns;
        const std::vector<std::string> ports = _port_paths();
        const std::vector<std::string> nets = _net_paths();
        // A port and a net of one name, side by side, where the circuit has
        // such a pair.
        std::vector<std::string> pairs;
        for (const std::string& port : ports)
            if (std::find(nets.begin(), nets.end(), port) != nets.end())
                pairs.push_back(port);
        // Mostly one of an output, whose port's column a user can add where
        // the net's went.
        std::vector<std::string> outputs;
        for (const std::string& name : pairs)
            if (_is_output(name))
                outputs.push_back(name);
        if (!outputs.empty() && draws::chance(_random, 0.7))
            pairs = outputs;
        if (!pairs.empty() && draws::chance(_random, 0.8)) {
            const std::string& name = draws::one_of(_random, pairs);
            columns.push_back({name, false});
            columns.push_back({name, true});
        }
        const int more = draws::number(_random, 1, 3);
        for (int c = 0; c < more; ++c)
            columns.push_back(draws::chance(_random, 0.5) ? Column{draws::one_of(_random, ports), false}
                                                   : Column{draws::one_of(_random, nets), true});
        // Two columns of one name.
        if (draws::chance(_random, 0.4)) {
            const Column twin = draws::one_of(_random, columns);
            columns.push_back(twin);
        }
        draws::shuffle(_random, columns);
        return columns;
    }

    std::string _sequence_text(bool names_nothing)
    {
        std::ostringstream out;

        // Options lines: two of one part now and then.
        const std::vector<std::string> gates = _gate_paths();
        const int option_lines = draws::number(_random, 1, 3);
        std::vector<std::string> options;
        for (int line = 0; line < option_lines; ++line) {
            const std::string part = line > 0 && draws::chance(_random, 0.4) ? options.back() : draws::one_of(_random, gates);
            options.push_back(part);
            out << part << "(delay=" << draws::number(_random, 1, 9) << ")\n";
        }

        // Every input is driven: by a column, or by an assignment line (two
        // of one port now and then); so is each cell input left open.
        std::map<std::string, bool> statics;
        std::vector<std::string> input_columns;
        for (const std::string& input : _inputs) {
            if (input_columns.empty() || draws::chance(_random, 0.7))
                input_columns.push_back(input);
            else
                statics[input] = draws::chance(_random, 0.5);
        }
        for (const Part& part : _parts)
            for (std::size_t p = 0; p < part.pins.size(); ++p)
                if (part.drivers[p] < 0)
                    statics[part.name + "." + part.pins[p]] = draws::chance(_random, 0.5);
        std::vector<std::string> static_lines;
        for (const auto& [port, high] : statics) {
            const std::string line = port + "=" + level(high);
            static_lines.push_back(line);
            if (draws::chance(_random, 0.3))
                static_lines.push_back(line);
        }
        draws::shuffle(_random, static_lines);

        std::vector<Column> outputs = _draw_output_columns();
        std::vector<std::string> extra_inputs;
        if (names_nothing) {
            const int count = draws::number(_random, 1, 2);
            for (int n = 0; n < count; ++n) {
                switch (draws::number(_random, 0, 4)) {
                case 0: out << "zz(delay=2)\n"; break;
                case 1: static_lines.push_back("q=H"); break;
                case 2: outputs.push_back({"nn", true}); break;
                case 3: outputs.push_back({"w2", false}); break;
                default: extra_inputs.push_back("w"); break;
                }
            }
        }
        out << "\n";
        for (const std::string& line : static_lines)
            out << line << "\n";
        out << "\n";

        out << "time";
        for (const std::string& input : input_columns)
            out << " " << input;
        for (const std::string& input : extra_inputs)
            out << " " << input;
        out << " ==(dT)=>";
        for (const Column& column : outputs)
            out << " " << (column.net ? "%" : "") << column.name;
        out << "\n";

        const int vectors = draws::number(_random, 3, 4);
        for (int v = 0; v < vectors; ++v) {
            std::map<std::string, bool> driven = statics;
            out << v * vector_spacing;
            for (const std::string& input : input_columns) {
                driven[input] = draws::chance(_random, 0.5);
                out << " " << level(driven[input]);
            }
            for (std::size_t i = 0; i < extra_inputs.size(); ++i)
                out << " " << level(draws::chance(_random, 0.5));
            out << " " << check_delay;
            const Values values = _evaluate(driven);
            for (const Column& column : outputs) {
                const auto& of_kind = column.net ? values.nets : values.ports;
                const auto found = of_kind.find(column.name);
                // A column that names nothing expects anything.
                out << " " << (found == of_kind.end() ? 'X' : level(found->second));
            }
            out << "\n";
        }
        return out.str();
    }

    std::mt19937& _random;
    Cell _cell;
    std::vector<std::string> _inputs;
    std::vector<std::string> _outputs;
    std::vector<Part> _parts;
    std::vector<Driver> _drivers;
};

} // namespace

RandomDesign random_design(std::mt19937& random)
{
    return Generator(random).make();
}

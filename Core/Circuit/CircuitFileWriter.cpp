#include "Circuit/CircuitFileWriter.h"

#include "Support/AtomicFile.h"
#include "Circuit/Circuit.h"
#include "Circuit/CircuitFileTokenizer.h"
#include "Circuit/CircuitNameRules.h"
#include "Circuit/DirectoryPaths.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Circuit/UnitLine.h"
#include "Components/ComponentTypeTable.h"
#include "Error.h"
#include "ParaMap.h"
#include "Support/TextUtils.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

// A path between double quotes, taken without escapes up to the next one.
static void check_quoted_path(const char* what, const std::string& text)
{
    for (const char c : text) {
        if (c == '"' || is_control_byte(c))
            throw Error("the %s '%s' holds a control character or a double quote.", what,
                        excerpt_for_message(text).c_str());
    }
    if (text.empty())
        throw Error("a %s is empty.", what);
}

// Parameter text "(k=v,...)" after an instance name: one token for the reader
// (blanks only inside double quotes, no comment) that parses back to the same
// parameters.
static void check_parameter_text(const std::string& name, const std::string& parameters)
{
    std::vector<std::string> tokens;
    bool readable = std::none_of(parameters.begin(), parameters.end(), is_control_byte)
                    && CircuitFileTokenizer::find_unquoted(parameters, '#', false) == std::string::npos
                    && CircuitFileTokenizer::tokenize(parameters, false, tokens) && tokens.size() == 1
                    && tokens.front() == parameters;
    if (readable) {
        ParaMap read_back;
        try {
            read_back.parse(parameters);
            readable = read_back.to_text() == parameters;
        } catch (const Error&) {
            readable = false;
        }
    }
    if (!readable)
        throw Error("the parameters %s of '%s' would not read back as written.", parameters.c_str(), name.c_str());
}

static const char* direction_word(PortDirection direction)
{
    switch (direction) {
    case PortDirection::Input: return "Input";
    case PortDirection::Output: return "Output";
    case PortDirection::Inout: return "Inout";
    }
    return "Input";
}

// The local time in the form of ctime, line feed included, with the English
// names whatever the locale.
static std::string ctime_text(std::time_t time)
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&time, &local);
    return format_string("%s %s %2d %02d:%02d:%02d %d\n", days[local.tm_wday % 7], months[local.tm_mon % 12],
                         local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
}

// The own port as its Pin or Port statement names it; an output whose ztr
// rule was switched off carries the option, so the circuit reads back with
// the same simulation behaviour.
static std::string port_token(const Port* port)
{
    check_port_name(port->get_name());
    if (port->get_direction() == PortDirection::Output && !port->get_ztr())
        return port->get_name() + "(ztr=off)";
    return port->get_name();
}

CircuitFileWriter::CircuitFileWriter(Circuit* circuit, Declarations declarations)
    : _circuit(circuit), _declarations(declarations)
{
}

void CircuitFileWriter::write(const std::string& path, bool with_header)
{
    try {
        const std::string contents = text(with_header);
        write_file_atomically(path, contents);
    } catch (const Error& error) {
        throw Error("Cannot save file '%s': %s", path_for_message(path).c_str(), error.message.c_str());
    }
}

std::string CircuitFileWriter::text(bool with_header)
{
    _text.clear();
    _indent = 0;
    if (with_header)
        _text = "#\n# File generated at " + ctime_text(std::time(nullptr)) + "#\n\n";
    _write_body();
    return std::move(_text);
}

void CircuitFileWriter::_write_body()
{
    _write_metadata();
    _write_comment_blocks();
    _write_import_paths();
    _write_declarations();
    _write_pins_and_ports();
    _write_units();
    _write_nets();
}

void CircuitFileWriter::_line(const std::string& statement)
{
    _text.append(static_cast<std::size_t>(3 * _indent), ' ');
    _text += statement;
    _text += '\n';
}

void CircuitFileWriter::_comment_lines(const std::string& comment)
{
    for (const std::string& piece : split(comment, '\n'))
        _line("# " + piece);
}

void CircuitFileWriter::_write_metadata()
{
    const std::vector<std::string> keys = _circuit->get_metadata_keys();
    for (const std::string& key : keys) {
        check_token_before_quote("metadata key", key);
        for (const std::string& value : _circuit->get_metadata_values(key))
            _line("MetaData " + key + " " + quote_c_string(value));
    }
    if (!keys.empty())
        _text += '\n';
}

void CircuitFileWriter::_write_comment_blocks()
{
    for (const auto& comment : _circuit->get_comments()) {
        _comment_lines(comment->text());
        _text += '\n';
    }
}

void CircuitFileWriter::_write_import_paths()
{
    bool written = false;
    for (const std::string& directory : _circuit->get_import_paths()) {
        if (directory == "./")
            continue;
        check_quoted_path("import path", directory);
        _line("ImportPath \"" + directory + "\"");
        written = true;
    }
    if (written)
        _text += '\n';
}

void CircuitFileWriter::_write_declarations()
{
    std::set<std::string> used_types;
    for (const Component* part : _circuit->get_components())
        used_types.insert(part->get_type());

    // A Circuit statement in this file names a file relative to this file's
    // directory.
    std::string directory = directory_part(_circuit->get_resolved_file_path());
    if (!directory.empty() && directory.back() != '/')
        directory += '/';

    bool written = false;
    for (Circuit* declaration : _circuit->get_declarations()) {
        const std::string& type = declaration->get_type();
        if (_declarations == Declarations::used && !used_types.contains(type))
            continue;
        check_sub_circuit_type(type);
        if (declaration->is_local_subcircuit()) {
            _line("Circuit " + type + " {");
            Circuit* outer = _circuit;
            _circuit = declaration;
            ++_indent;
            _write_body();
            --_indent;
            _circuit = outer;
            _line("}");
        } else {
            std::string path = declaration->get_file_path();
            if (!directory.empty() && starts_with(path, directory))
                path.erase(0, directory.size());
            check_quoted_path("sub-circuit file path", path);
            _line("Circuit " + type + " \"" + path + "\"");
        }
        written = true;
    }
    if (written)
        _text += '\n';
}

void CircuitFileWriter::_write_pins_and_ports()
{
    // One bit wide ports are Pin statements, wider ones Port statements
    // grouped by width; ports of width 0 are neither.
    for (const bool pins : {true, false}) {
        bool written = false;
        for (const PortDirection direction : {PortDirection::Input, PortDirection::Output, PortDirection::Inout}) {
            const std::string word = direction_word(direction);
            std::map<int, std::string> grouped;
            for (const Port* port : _circuit->copy_ports()) {
                const int width = port->width();
                if (port->get_direction() != direction || (pins ? width != 1 : width <= 1))
                    continue;
                const std::string token = port_token(port);
                const std::string head = pins ? "Pin " + word : "Port " + word + " " + std::to_string(width);
                if (port->comment_is_empty()) {
                    std::string& line = grouped[width];
                    line += (line.empty() ? head : std::string()) + " " + token;
                    continue;
                }
                _comment_lines(port->comment_text());
                _line(head + " " + token);
                written = true;
            }
            for (const auto& [width, line] : grouped) {
                _line(line);
                written = true;
            }
        }
        if (written)
            _text += '\n';
    }
}

std::string CircuitFileWriter::_unit_text(const Component* part) const
{
    const std::string& name = part->get_name();
    check_instance_name(name, is_component_type(part->get_type()));
    const std::string parameters = part->get_nondefault_parameters_text(component_default_options(part->get_type()));
    if (!is_component_type(part->get_type())) {
        // A clone of a declaration takes the whole token as its name.
        if (!parameters.empty())
            throw Error("the sub-circuit instance '%s' has parameters %s, which a circuit file cannot hold.",
                        name.c_str(), parameters.c_str());
        return name;
    }
    if (!parameters.empty())
        check_parameter_text(name, parameters);
    return name + parameters;
}

namespace {

// The instances named base[0], base[1], ... that one "base[N]" entry can stand for.
struct InstanceArray {
    std::vector<const Component*> elements;
    // Elements by index when the names are exactly base[0] .. base[N-1].
    std::vector<const Component*> slots;
    bool folds = false;
};

}

// An array folds into base[N] when reading base[N] back re-creates exactly its
// elements: indices 0 to N-1 in their plain decimal form, one type, default
// parameters, and no comment but one on base[0], which the statement carries.
static bool array_folds(const std::string& base, InstanceArray& array)
{
    const std::size_t count = array.elements.size();
    if (count > UnitLine::max_array_count)
        return false;
    array.slots.assign(count, nullptr);
    const std::string& type = array.elements.front()->get_type();
    // A part of the table is named by the text before the first "(".
    if (is_component_type(type) && base.find('(') != std::string::npos)
        return false;
    const ParaMap defaults = component_default_options(type);
    for (const Component* element : array.elements) {
        std::string element_base;
        std::string digits;
        UnitLine::split_array_name(element->get_name(), element_base, digits);
        if (digits.size() > 6 || digits != std::to_string(std::stoul(digits)))
            return false;
        const std::size_t index = std::stoul(digits);
        if (index >= count || array.slots[index] || element->get_type() != type
            || !element->get_nondefault_parameters_text(defaults).empty())
            return false;
        array.slots[index] = element;
    }
    for (std::size_t i = 1; i < count; ++i) {
        if (!array.slots[i]->comment_is_empty())
            return false;
    }
    check_file_token("instance array name", base);
    return true;
}

void CircuitFileWriter::_write_units()
{
    std::map<std::string, InstanceArray> arrays;
    for (const Component* part : _circuit->get_components()) {
        std::string base;
        std::string digits;
        if (UnitLine::split_array_name(part->get_name(), base, digits))
            arrays[base].elements.push_back(part);
    }
    for (auto& [base, array] : arrays)
        array.folds = array_folds(base, array);

    // Commented instances, and array elements that cannot fold, each on a line
    // of their own in instance order; the others grouped by type.
    bool written = false;
    std::map<std::string, std::vector<std::string>> by_type;
    for (const Component* part : _circuit->get_components()) {
        const std::string& type = part->get_type();
        check_file_token("type name", type);
        std::string base;
        std::string digits;
        std::string entry;
        if (UnitLine::split_array_name(part->get_name(), base, digits)) {
            const InstanceArray& array = arrays.at(base);
            if (array.folds) {
                if (part != array.slots.front() || part->comment_is_empty())
                    continue;
                entry = base + "[" + std::to_string(array.slots.size()) + "]";
            } else {
                // "name()" names one part of the table; a sub-circuit clone
                // would take the parentheses into its name.
                if (!is_component_type(type))
                    throw Error("the instance '%s' of the sub-circuit type '%s' can only be written as part of a whole "
                                "array %s[N] of one type without parameters or comments.",
                                part->get_name().c_str(), type.c_str(), base.c_str());
                entry = _unit_text(part);
                if (entry == part->get_name())
                    entry += "()";
            }
        } else if (part->comment_is_empty()) {
            by_type[type].push_back(_unit_text(part));
            continue;
        } else {
            entry = _unit_text(part);
        }
        _comment_lines(part->comment_text());
        _line("Unit " + type + " " + entry);
        written = true;
    }
    for (const auto& [base, array] : arrays) {
        if (array.folds && array.slots.front()->comment_is_empty())
            by_type[array.slots.front()->get_type()].push_back(base + "[" + std::to_string(array.slots.size()) + "]");
    }
    for (const auto& [type, entries] : by_type) {
        std::string line = "Unit " + type;
        for (const std::string& entry : entries)
            line += " " + entry;
        _line(line);
        written = true;
    }
    if (written)
        _text += '\n';
}

void CircuitFileWriter::_write_nets()
{
    // The path of every port a net of this circuit can hold, own ports by
    // their name, instance ports as instance.port, for the ports the reader
    // finds again by that path: an instance found first by its name, no dot
    // in either name. Decided here for all ports at once, as a lookup per
    // port would cost a scan of the instances each.
    std::unordered_map<std::string, const Component*> first_of_name;
    for (const Component* part : _circuit->get_components())
        first_of_name.try_emplace(part->get_name(), part);
    struct PortPath {
        std::string text;
        bool leads_back;
    };
    std::unordered_map<const Port*, PortPath> paths;
    const auto dotless = [](const std::string& name) { return name.find('.') == std::string::npos; };
    for (const Port* port : _circuit->get_ports())
        paths.emplace(port, PortPath{port->get_name(),
                                     dotless(port->get_name()) && _circuit->find_port(port->get_name()) == port});
    for (const Component* part : _circuit->get_components()) {
        const bool part_found = dotless(part->get_name()) && first_of_name.at(part->get_name()) == part;
        for (const Port* port : part->get_ports())
            paths.emplace(port, PortPath{part->get_name() + "." + port->get_name(),
                                         part_found && dotless(port->get_name())
                                             && part->find_port(port->get_name()) == port});
    }

    // The reader refuses a second net of a name that it has already made.
    std::set<std::string> net_names;
    for (const Net* net : _circuit->get_nets()) {
        if (net->get_ports().empty())
            continue;
        check_file_token("net name", net->get_name());
        if (!net_names.insert(net->get_name()).second)
            throw Error("two nets are named '%s'.", net->get_name().c_str());
        std::string line = "Net " + net->get_name();
        for (const Port* port : net->get_ports()) {
            const auto found = paths.find(port);
            if (found == paths.end())
                throw Error("the net '%s' holds the port '%s' of no instance of its circuit.",
                            net->get_name().c_str(), port->get_name().c_str());
            check_file_token("port path", found->second.text);
            // A dot in an instance or port name would lead the reader elsewhere.
            if (!found->second.leads_back)
                throw Error("the port path '%s' of the net '%s' would not lead back to its port.",
                            found->second.text.c_str(), net->get_name().c_str());
            line += " " + found->second.text;
        }
        if (!net->comment_is_empty())
            _comment_lines(net->comment_text());
        _line(line);
    }
    if (!_circuit->get_nets().empty())
        _text += '\n';
}

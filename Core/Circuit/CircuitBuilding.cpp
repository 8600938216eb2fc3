// Building a Circuit from a circuit file read into a spec tree.
#include "Circuit/Circuit.h"

#include "Circuit/CircuitSpec.h"
#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Components/ComponentTypeTable.h"
#include "Components/PartParameters.h"
#include "Value.h"

#include <charconv>
#include <memory>
#include <string_view>
#include <utility>

namespace {

// Neither "(" nor "." is accepted, so a name ends where its options begin and can never be taken
// for a dotted path.
bool is_port_name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '=' || c == '<' ||
           c == '>' || c == '[' || c == ']' || c == '_';
}

// The span from "+" to "/" covers "+", ",", "-", "." and "/" in ASCII. Parentheses are left out,
// so an option list cannot contain another.
bool is_port_option_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '=' ||
           (c >= '+' && c <= '/') || c == '#' || c == '%' || c == ':';
}

// The width text of a Port statement (already known to be an integer) as a
// port width, refused outside what a value can hold.
int port_width(const PortLine& line)
{
    // Parsed wider than int so that the range check sees the number before it is narrowed. Digits
    // too many even for long long come back as an error from from_chars, and text after the number
    // is caught by comparing `end`.
    long long width = 0;
    const std::string& text = line.size;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
    if (error != std::errc() || end != text.data() + text.size() || width < 1 || width > Value::max_width)
        throw Error("Error in %s:%d: port size '%s' is out of range (1 to %d).", line.file_path.c_str(),
                    line.line_number, text.c_str(), Value::max_width);
    return static_cast<int>(width);
}

}

void Circuit::build_from_spec(const CircuitSpec* spec)
{
    _built_from_file = spec->get_file_path();
    // Every spec but the file's own is a Circuit statement: a declaration.
    _keeps_stand_ins = spec->get_parent() != nullptr;
    // An empty own path makes get_file_path fall back to the built-from path stored above.
    _file_path = spec->is_nested() ? std::string() : spec->get_file_path();
    // The name is set before the contents because the errors thrown while adding declarations
    // quote it.
    set_name(spec->get_name());
    build_contents(spec);
    // Done last, since it tells the instances who their parent is and they exist only once the
    // contents are built.
    if (!spec->is_nested())
        attached_to_circuit(this);
}

void Circuit::build_contents(const CircuitSpec* spec)
{
    // Each net line looks its ports up by path, so the whole build runs with the name index in
    // place.
    with_name_index([&] { _add_contents(spec); });
}

void Circuit::with_name_index(const std::function<void()>& edit)
{
    // A nested call borrows the index of the outer one and must not drop it, because the rest of
    // the outer edit still relies on it.
    if (_build_index) {
        edit();
        return;
    }
    // Built from the current lists, so parts and nets added before this call are found too.
    _build_index = std::make_unique<CircuitNameIndex>(_instances, _nets);
    try {
        edit();
    } catch (...) {
        // An index left behind would outlive the edit it belongs to. Whatever the edit had already
        // added stays in the circuit.
        _build_index.reset();
        throw;
    }
    _build_index.reset();
}

void Circuit::_add_contents(const CircuitSpec* spec)
{
    // The order matters: units clone the declarations, and nets look up the ports of units as well
    // as own ports and pins, so each group must exist before the one that refers to it.
    for (const auto& child : spec->children())
        add_declaration_from_spec(child.get());
    for (const UnitLine& line : spec->units())
        add_units_from_line(line);
    for (const PortLine& line : spec->ports())
        add_ports_from_line(line);
    for (const PinLine& line : spec->pins())
        add_pins_from_line(line);
    for (const NetLine& line : spec->nets())
        add_nets_from_line(line);
    for (const MetaDataLine& line : spec->metadata())
        append_metadata(line);
    for (const std::string& directory : spec->import_paths())
        add_import_path(directory);
    for (const std::string& block : spec->comment_blocks())
        add_comment(block);
}

void Circuit::add_declaration_from_spec(const CircuitSpec* spec)
{
    const std::string& name = spec->get_name();
    // Checked before create_declaration, which recurses through build_from_spec and _add_contents
    // back into this method for each level of children.
    spec->check_declaration_depth();
    // Units try the component table before the declarations, so a declaration sharing a table name
    // would never be instantiated.
    if (is_component_type(name))
        throw Error("Error: Circuit name '%s' (within '%s') identical to a component.", name.c_str(),
                    get_name().c_str());
    for (const Circuit* declaration : _declarations) {
        if (declaration->get_name() == name)
            throw Error("Error: Duplicated sub-circuits '%s' within circuit '%s'.", name.c_str(), get_name().c_str());
    }
    // Ownership is taken before the declaration is listed, since the declaration list holds plain
    // pointers only.
    Component* declaration = _owned_components.append(std::unique_ptr<Component>(create_declaration(spec, this)));
    add_declaration(static_cast<Circuit*>(declaration));
}

Circuit* Circuit::create_declaration(const CircuitSpec* spec, Circuit* parent)
{
    // The unique_ptr frees a partly built declaration if building throws; release passes a
    // complete one to the caller. The instance name given here lasts only until build_from_spec
    // sets the spec's name, which the duplicate check compares.
    auto declaration = std::make_unique<Circuit>(spec->get_name(), "spec-inst-name", parent);
    declaration->build_from_spec(spec);
    return declaration.release();
}

void Circuit::add_units_from_line(const UnitLine& line)
{
    std::string comment = line.comment_text();
    for (const std::string& name : line.names) {
        // The table is asked first; null means the type is not there, and the declarations of this
        // circuit are tried next.
        Component* part = _owned_components.create_component(line.type, name);
        // Only a part of the table takes parameters; a unit written without
        // any has its type's defaults, all of which it reads.
        const bool check_keys = part && name.find('(') != std::string::npos;
        // check_keys is already settled here, so a clone of a declaration is not checked for
        // unknown keys.
        if (!part) {
            if (const Circuit* declaration = _first_declaration_of_type(line.type)) {
                part = _owned_components.append(std::unique_ptr<Component>(clone(*declaration, this, {.maker = this})));
                part->set_name(name);
            }
        }
        if (!part)
            throw Error("Error at %s:%d: Component type not found: '%s'.", line.file_path.c_str(), line.line_number,
                        line.type.c_str());
        part->set_comment_text(comment);
        // The comment belongs to the line, so only the first part named on it carries the text.
        comment.clear();
        add_component_from_line(part, &line);
        // Read through a const part: a writable map would be copied out of
        // the one the parts of the same text share.
        if (check_keys)
            for (const std::string& warning :
                 unknown_parameter_warnings(*part, std::as_const(*part).get_parameters().map()))
                keep_file_warning(*part, format_message("%s:%d: %s", line.file_path.c_str(), line.line_number,
                                                        warning.c_str()));
    }
}

// The match is exact, including case. `what` serves only the error text.
PortDirection Circuit::_direction_of(const char* what, const std::string& direction, int line_number)
{
    if (direction == "Input")
        return PortDirection::Input;
    if (direction == "Output")
        return PortDirection::Output;
    if (direction == "Inout")
        return PortDirection::Inout;
    throw Error("Unsupported %s direction '%s' on line %d.", what, direction.c_str(), line_number);
}

void Circuit::add_ports_from_line(const PortLine& line)
{
    // Size and direction are checked before the first port is made, so a line wrong in either adds
    // no port.
    const int width = port_width(line);
    const PortDirection direction = _direction_of("port", line.direction, line.line_number);
    std::string comment = line.comment_text();
    for (const std::string& token : line.names) {
        create_own_port(token, width, direction, line.file_path, line.line_number)->set_comment_text(comment);
        comment.clear();
    }
}

void Circuit::add_pins_from_line(const PinLine& line)
{
    const PortDirection direction = _direction_of("pin", line.direction, line.line_number);
    std::string comment = line.comment_text();
    for (const std::string& token : line.names) {
        // A pin has no size in its statement; the 1 is passed for form, as _add_own_port ignores
        // the width when making a pin.
        _add_own_port(token, 1, direction, line.file_path, line.line_number, true)->set_comment_text(comment);
        comment.clear();
    }
}

Port* Circuit::create_own_port(const std::string& token, int width, PortDirection direction,
                               const std::string& file_path, int line_number)
{
    return _add_own_port(token, width, direction, file_path, line_number, false);
}

Port* Circuit::_add_own_port(const std::string& token, int width, PortDirection direction,
                             const std::string& file_path, int line_number, bool pin)
{
    ParaMap options;
    const std::string name = split_port_spec(token, options);
    if (name.empty())
        throw Error("Error in %s:%d: invalid port name '%s'.", file_path.c_str(), line_number, token.c_str());
    // Ports and pins share one set of names, so a pin cannot repeat a port's name. The check
    // precedes creation, and a refused token adds nothing.
    if (find_port_by_path(name))
        throw Error("Error in %s:%d: pin/port name duplication '%s'.", file_path.c_str(), line_number, name.c_str());
    Port* port = pin ? create_pin(direction, name) : create_port(width, direction, name);
    _drop_unknown_port_options(options, name, file_path, line_number);
    port->apply_options(options);
    return port;
}

void Circuit::_drop_unknown_port_options(ParaMap& options, const std::string& port_name,
                                         const std::string& file_path, int line_number)
{
    auto& entries = options.map();
    for (auto entry = entries.begin(); entry != entries.end();) {
        // These refer into the entry itself, so the warning has to be composed before the erase
        // below.
        const auto& [key, value] = *entry;
        if (key == Port::option_name) {
            ++entry;
            continue;
        }
        // An empty key with an empty value is a stray comma, no option.
        if (!key.empty() || !value.empty())
            keep_file_warning(*this, format_message("%s:%d: Port '%s' has no option '%s'; its options: %s",
                                                    file_path.c_str(), line_number, port_name.c_str(), key.c_str(),
                                                    Port::option_name));
        // erase returns the entry after the removed one, which is why the loop header does not
        // advance.
        entry = entries.erase(entry);
    }
}

// For "D[7](a=1)" the name scan stops at index 4, "(a=1)" is checked and parsed, and "D[7]" is
// returned. Options are parsed only after every check has passed, so a refused token leaves
// `options` untouched.
std::string Circuit::split_port_spec(const std::string& token, ParaMap& options)
{
    const std::string_view text(token);
    std::size_t name_end = 0;
    while (name_end < text.size() && is_port_name_char(text[name_end]))
        ++name_end;
    if (name_end == 0)
        return {};
    if (name_end == text.size())
        return token;
    const std::string_view option_text = text.substr(name_end);
    // Three characters is the least that holds something between parentheses, so "q()" is refused,
    // as is "a.b", whose rest ".b" does not open with one.
    if (option_text.size() < 3 || option_text.front() != '(' || option_text.back() != ')')
        return {};
    for (char c : option_text.substr(1, option_text.size() - 2)) {
        if (!is_port_option_char(c))
            return {};
    }
    options.parse(std::string(option_text));
    return token.substr(0, name_end);
}

void Circuit::add_nets_from_line(const NetLine& line)
{
    // All paths are resolved before anything is joined, so an unknown port leaves the nets as they
    // were. A line may mix own ports ("clk") with ports of instances ("u1.clk"); connect_ports
    // picks the side for each.
    std::vector<Port*> ports;
    for (const std::string& path : line.ports) {
        Port* port = find_port_by_path(path);
        if (!port)
            throw Error("Error at %s:%d: Port not found: '%s'.", line.file_path.c_str(), line.line_number,
                        path.c_str());
        ports.push_back(port);
    }
    connect_ports(line.name, ports)->set_comment_text(line.comment_text());
}

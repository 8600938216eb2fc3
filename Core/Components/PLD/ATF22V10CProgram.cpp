#include "ATF22V10C.h"

#include "Circuit/Circuit.h"
#include "Error.h"
#include "PalAsmCompiler.h"
#include "Support/TextUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>

// The program the device gets when it has none: a 4-bit counter with
// parallel load and clear. Its signature line is replaced by the instance name.
static const char* const default_program_text =
    "GAL22V10\n"
    "instance_name\n"
    "; Pin declarations:\n"
    "Clock D0    D1    D2    D3    Set   Clear NC    NC  NC    NC   GND\n"
    "/OE   NC    NC    NC    NC    Q3    Q2    Q1    Q0  NC    NC   VCC\n"
    "; Equations:\n"
    "Q0.R =   /Clear *  Set *  D0        + /Clear * /Set * /Q0\n"
    "Q1.R =   /Clear *  Set *  D1        + /Clear * /Set * /Q1 *  Q0        + /Clear * /Set *  Q1 * /Q0\n"
    "Q2.R =   /Clear *  Set *  D2        + /Clear * /Set *  Q2 * /Q1        + /Clear * /Set *  Q2 * /Q0        + /Clear * /Set * /Q2 *  Q1 *  Q0\n"
    "Q3.R =   /Clear *  Set *  D3        + /Clear * /Set *  Q3 * /Q2         + /Clear * /Set *  Q3 * /Q1        + /Clear * /Set *  Q3 * /Q0       + /Clear * /Set * /Q3 *  Q2 *  Q1 *  Q0\n"
    "\n"
    "Q0.E=OE  ; .E is active high\n"
    "Q1.E=OE\n"
    "Q2.E=OE\n"
    "Q3.E=OE\n"
    "\n"
    "DESCRIPTION\n"
    "This is a 4-Bit-Counter\n"
    "Registered outputs are signed with the postfix .R\n"
    " Pin 'Set' HIGH while clock signal LOW/HIGH at pin 'Clock':\n"
    "        load Q0-Q3 with state of D0-D3\n"
    " Pin 'Clear' HIGH while clock signal:\n"
    "        Q0-Q3 are cleared\n"
    " Clock signal while pins 'Set' and 'Clear' are LOW:\n"
    "        increment counter";

std::string ATF22V10C::default_program()
{
    return default_program_text;
}

ParaMap ATF22V10C::default_options()
{
    ParaMap options;
    options["delay"] = "10";
    // Stored with its real newlines: the file writer leaves out a default
    // value, so this form never has to pass through a circuit file. Quoted
    // by characters: g++ 12 takes a C string appended to a temporary string
    // for a write out of bounds when the standard headers are precompiled.
    options["program"] = '"' + default_program() + '"';
    return options;
}

std::string ATF22V10C::help_text()
{
    return "<b>delay</b> The pin-to-time delay time in ns.";
}

std::string ATF22V10C::encode_program_parameter(const std::string& text)
{
    std::string value = "\"";
    int line = 1;
    for (const char c : text) {
        switch (c) {
        case '\n': value += "\\n"; ++line; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        case '\\': value += "\\\\"; break;
        case '"':
            // The circuit file delimits the whole program with double quotes.
            throw Error("A logic program cannot hold a double quote (line %d): it would end the program in the "
                        "circuit file.",
                        line);
        default: value += c; break;
        }
    }
    return value + "\"";
}

std::string ATF22V10C::decode_program_parameter(const std::string& value)
{
    if (value.size() < 2)
        return {};
    const std::string_view body = std::string_view(value).substr(1, value.size() - 2);
    std::string text;
    text.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            text += body[i];
            continue;
        }
        switch (body[i + 1]) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        default: text += '\\'; continue;
        }
        ++i;
    }
    return text;
}

void ATF22V10C::store_program_text(const std::string& text)
{
    _compiled = _compiled && text == _source;
    _source = text;
}

void ATF22V10C::set_program(const std::string& text)
{
    // Encoded first, so that a refused text leaves the device as it was.
    std::string value = encode_program_parameter(text);
    store_program_text(text);
    get_parameters()["program"] = std::move(value);
}

void ATF22V10C::compile_program()
{
    clear_logic();
    _compiled = false;
    PalAsmCompiler(this).compile(_source);
    _compiled = true;
}

void ATF22V10C::load_program_parameter()
{
    const ParaMap& parameters = get_parameters();
    if (_source.empty() && parameters.has("program"))
        store_program_text(decode_program_parameter(parameters.at("program")));
    if (_source.empty())
        return;
    if (!_compiled)
        compile_program();
}

void ATF22V10C::load_default_program()
{
    _source = default_program_text;
    replace_first(_source, "instance_name", get_name());
    compile_program();
}

// A name without a folder part, so that it can only name a file in the
// circuit's own folder.
static bool is_plain_file_name(const std::string& file_name)
{
    return file_name.find_first_of("/\\") == std::string::npos && file_name.find("..") == std::string::npos;
}

static std::string program_file_name(const std::string& instance_name, const std::string& suffix)
{
    std::string file_name = instance_name + suffix + ".pld";
    if (!is_plain_file_name(file_name))
        throw Error("The program file name '%s' is not a plain file name: it must hold no '/', '\\' or '..'.",
                    file_name.c_str());
    return file_name;
}

std::string ATF22V10C::pld_file_name(const std::string& suffix) const
{
    return program_file_name(get_name(), suffix);
}

std::string ATF22V10C::_program_file_path(const std::string& instance_name) const
{
    const std::string file_name = program_file_name(instance_name, "");
    if (const auto* circuit = dynamic_cast<const Circuit*>(get_parent_circuit()))
        return circuit->resolve_data_file(file_name);
    return file_name;
}

// Whether something of that path exists; a status that cannot be read is an
// Error rather than a missing file.
static bool file_exists(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return false;
    if (error)
        throw Error("Cannot look for the program file '%s': %s.", path_for_message(path).c_str(),
                    error.message().c_str());
    return true;
}

void ATF22V10C::before_rename(const std::string& current_name, const std::string& new_name)
{
    if (current_name == new_name)
        return;
    const std::string new_file = _program_file_path(new_name);
    // No program file of this device can carry a name that is no plain file
    // name, so there is nothing to take along.
    if (!is_plain_file_name(current_name + ".pld"))
        return;
    const std::string old_file = _program_file_path(current_name);
    if (!file_exists(old_file))
        return;
    if (file_exists(new_file))
        throw Error("Cannot rename the program file '%s' to '%s': a file of that name exists.",
                    path_for_message(old_file).c_str(), path_for_message(new_file).c_str());
    // Refused by the system too when the new file appeared in the meantime.
    if (renameat2(AT_FDCWD, old_file.c_str(), AT_FDCWD, new_file.c_str(), RENAME_NOREPLACE) != 0)
        throw Error("Cannot rename the program file '%s' to '%s': %s.", path_for_message(old_file).c_str(),
                    path_for_message(new_file).c_str(), std::strerror(errno));
}

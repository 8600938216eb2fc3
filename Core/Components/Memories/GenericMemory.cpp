/*
 * Fills a memory part's cells for time 0 from its parameters. init_in leads to
 * init_from_parameters, which loads at most one image file through load_file and then lets
 * store_cells write single entries. Both ways end in the virtual write_cell, so the concrete part
 * decides how a cell is kept. Bad input is reported through the owner, not returned to the caller.
 */
#include "Components/Memories/GenericMemory.h"

#include "Circuit/Circuit.h"
#include "Components/Component.h"
#include "LogLevel.h"
#include "Support/NumberUtils.h"
#include "ParaMap.h"
#include "Support/TextUtils.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>

GenericMemory::GenericMemory(Component* owner)
    : _owner(owner)
{
}

GenericMemory::~GenericMemory() = default;

bool GenericMemory::accepts_address(int address) const
{
    return address >= 0 && address < cell_count();
}

std::vector<std::string> GenericMemory::parameter_keys()
{
    return {"cells", "cbmfile", "rawfile", "rawaddress"};
}

Value GenericMemory::_cell_value(int number) const
{
    Value value(bits_per_cell());
    value.set_int(number);
    return value;
}

namespace {

// The value of a key that is present and not empty; null otherwise.
const std::string* nonempty_value(const ParaMap& parameters, const char* key)
{
    // An empty text counts as no file name, so an empty "cbmfile" still gives "rawfile" its turn.
    if (!parameters.has(key) || parameters.at(key).empty())
        return nullptr;
    return &parameters.at(key);
}

}

bool GenericMemory::_raw_start_address(const ParaMap& parameters, int& address) const
{
    address = 0;
    if (!parameters.has("rawaddress"))
        return true;
    const std::string& text = parameters.at("rawaddress");
    std::uint32_t number = 0;
    try {
        number = parse_number(text);
    } catch (const std::out_of_range&) {
        // A number too large for 32 bits is mapped to the largest one, so that the range check
        // below rejects it with the same warning.
        number = UINT32_MAX;
    }
    // A text without a number reads as 0xFFFFFFFF, beyond every cell too.
    if (number > INT_MAX) {
        _owner->report(LogLevel::Warning,
                       "The rawaddress '%s' of '%s' is not a cell address; the rawfile is not loaded.", text.c_str(),
                       _owner->get_name().c_str());
        return false;
    }
    address = static_cast<int>(number);
    return true;
}

void GenericMemory::init_from_parameters(Circuit* circuit, const ParaMap& parameters)
{
    if (const std::string* name = nonempty_value(parameters, "cbmfile")) {
        load_file(circuit->resolve_data_file(*name), 0, true);
    } else if (const std::string* raw = nonempty_value(parameters, "rawfile")) {
        int address = 0;
        if (_raw_start_address(parameters, address))
            load_file(circuit->resolve_data_file(*raw), address, false);
    }
    // Applied even when the image was missing or refused, as load_file and the address check only
    // report their failures.
    if (parameters.has("cells"))
        store_cells(parameters.at("cells"));
}

void GenericMemory::init_in(Component* circuit)
{
    // The cast gives null for a null parent as well as for one that is no circuit; either way
    // nothing is loaded.
    if (Circuit* holder = dynamic_cast<Circuit*>(circuit))
        init_from_parameters(holder, _owner->get_parameters());
}

void GenericMemory::load_file(const std::string& path, int address, bool cbm_header)
{
    std::ifstream file(path, std::ios::binary);
    const std::string shown_path = path_for_message(path);
    if (!file.good()) {
        _owner->report(LogLevel::Error, "Cannot find the specified file '%s'.", shown_path.c_str());
        return;
    }
    // Only a regular file has an end: a device such as /dev/zero named as an
    // image would load for ever into a part that wraps its addresses.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        _owner->report(LogLevel::Error, "Cannot read the file '%s'.", shown_path.c_str());
        return;
    }
    if (cbm_header) {
        const int low = file.get();
        const int high = file.get();
        // Testing the second byte is enough: once the first read has hit the end, the next one
        // returns end of file too.
        if (high == std::char_traits<char>::eof()) {
            _owner->report(LogLevel::Warning,
                           "File '%s' is shorter than its two-byte load address; nothing loaded into '%s'.",
                           shown_path.c_str(), _owner->get_name().c_str());
            return;
        }
        // The bytes 00 C0 give 0 + 256 * 192 = 49152, which is 0xC000. Two bytes reach 65535 at
        // most, so a negative address can only come from the caller's argument.
        address = low + 256 * high;
    }
    if (address < 0) {
        _owner->report(LogLevel::Warning, "Cannot load file '%s' into '%s': the start address %d is negative.",
                       shown_path.c_str(), _owner->get_name().c_str(), address);
        return;
    }
    // Counted wider than a cell address, so that a file of any length ends
    // the load at the first address the part refuses instead of overflowing.
    std::int64_t next = address;
    int stored = 0;
    for (int byte = file.get(); byte != std::char_traits<char>::eof(); byte = file.get()) {
        // The INT_MAX test comes first, so the cast is made only for a number that an int can
        // hold.
        if (next > INT_MAX || !accepts_address(static_cast<int>(next))) {
            _owner->report(LogLevel::Warning,
                           "File '%s' does not fit into '%s': loading stopped at address 0x%04llx, past the last cell.",
                           shown_path.c_str(), _owner->get_name().c_str(), static_cast<long long>(next));
            // Leaves only the loop: the bytes stored so far stay in the cells, and the closing
            // message gives their count.
            break;
        }
        write_cell(_cell_value(byte), static_cast<int>(next), 0);
        ++next;
        ++stored;
    }
    // Tells a read error from the normal end of the file, as both end the loop. Bytes written
    // before the error stay in the cells.
    if (file.bad()) {
        _owner->report(LogLevel::Error, "Cannot read the file '%s'.", shown_path.c_str());
        return;
    }
    _owner->report(LogLevel::Info, "Loaded %d bytes from file '%s' into address 0x%04x in '%s'.", stored,
                   shown_path.c_str(), static_cast<unsigned>(address), _owner->get_name().c_str());
}

namespace {

// Pure hexadecimal digits that fit a signed int; false for anything else,
// including numbers too large for the int.
bool read_hex_int(const std::string& text, int& out)
{
    // from_chars would accept a leading minus sign. With digits only, the result is never
    // negative, so _store_cell_entry checks just the upper bounds.
    if (!is_hex_text(text))
        return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out, 16);
    return error == std::errc() && stop == end;
}

}

bool GenericMemory::_store_cell_entry(const std::string& entry)
{
    const std::vector<std::string> parts = split(entry, ':');
    int address = 0;
    int value = 0;
    if (parts.size() < 2 || !read_hex_int(parts[0], address) || !read_hex_int(parts[1], value))
        return false;
    // The limit is computed in 64 bits so that it does not overflow for cells of 31 or 32 bits.
    // With 8-bit cells it is 256: "ff" passes and "100" fails. The address is held against
    // cell_count, not accepts_address, so an address that a part maps onto its cells is good for a
    // file load but refused here.
    if (value >= (std::int64_t(1) << bits_per_cell()) || address >= cell_count())
        return false;
    write_cell(_cell_value(value), address, 0);
    return true;
}

void GenericMemory::store_cells(const std::string& text)
{
    for (const std::string& entry : split(text, ';')) {
        // An empty entry, such as a trailing semicolon may leave, is passed over without a
        // warning; a bad one is reported and the entries after it are still stored.
        if (entry.empty() || _store_cell_entry(entry))
            continue;
        _owner->report(LogLevel::Warning,
                       "A memory component of type '%s' has failed to store address/value combination '%s' during "
                       "initialization, as specified by its parameters. Maybe a parameter syntax error or address out "
                       "of range or value too large.",
                       _owner->get_type().c_str(), entry.c_str());
    }
}

std::string GenericMemory::contents_help_text(const char* object_file_kind)
{
    // The text is a format string, so a literal percent sign added to it must be doubled.
    return format_string(
        "<p><b>cells</b> Initialize certain memory cells with values for T=0. Format: "
        "<b>addr</b>:<b>value</b>(;<b>addr</b>:<b>value</b>)*. <b>addr</b> and <b>value</b> must be hexadecimal "
        "values, and should fit into the memory size. Example: 1f00:ff;D000:25. Stores $ff in $1f00 and $25 in "
        "$D000.<p><b>cbmfile</b> A %s object file to be loaded into the memory, where the two first bytes are the "
        "load address, in LSB order.<p><b>rawfile</b> A raw binary file to be loaded into the memory.<p>"
        "<b>rawaddress</b> The memory location the rawfile will be loaded into. Default is 0x0000.",
        object_file_kind);
}

#pragma once

#include "Value.h"

#include <string>
#include <vector>

class Circuit;
class Component;
class ParaMap;

// What every memory part offers beside its component base: its contents as an
// array of equal-width cells that code knowing nothing of the concrete part
// (the GUI's memory viewer) can read and write one at a time, and the loading
// of those contents from the part's parameters ("cbmfile", "rawfile" at
// "rawaddress", "cells").
//
// Messages go through the owning component's log sink and are dropped when it
// has none.
class GenericMemory {
public:
    explicit GenericMemory(Component* owner);
    GenericMemory(const GenericMemory&) = delete;
    GenericMemory& operator=(const GenericMemory&) = delete;
    virtual ~GenericMemory();

    virtual int cell_count() const = 0;
    virtual int bits_per_cell() const = 0;
    // Whether read_cell answers from value histories, which any thread may
    // read while a run records them. Plain cells (an EPROM's) belong to the
    // simulation thread while a run goes on.
    virtual bool cells_have_history() const = 0; // any thread
    // The cell's content as of the time (parts without histories ignore it).
    virtual Value read_cell(int address, int time) const = 0;
    virtual void write_cell(const Value& value, int address, int time) = 0;
    // Whether a load may write a byte to the address: 0 .. cell_count - 1,
    // unless the part maps further addresses onto its cells.
    virtual bool accepts_address(int address) const;

    // The parameter keys read here, in the order that parts list them.
    static std::vector<std::string> parameter_keys();
    // The help on those keys, from "<p><b>cells</b>" on; the parts differ
    // only in how they spell the maker in the kind of object file
    // ("Commodore-style", "commodore-style").
    static std::string contents_help_text(const char* object_file_kind);

    // An image file first ("cbmfile" wins over "rawfile"), its name found
    // beside the circuit's file, then the "cells" entries over it.
    void init_from_parameters(Circuit* circuit, const ParaMap& parameters);
    // The same with the owner's parameters, when the component given (the
    // owner's parent) is a circuit; a part outside any circuit has no folder
    // to find its files in and keeps its cells as they are.
    void init_in(Component* circuit);
    // Consecutive bytes from the start address on, or from the address in the
    // file's first two bytes (low byte first) when `cbm_header` is set. A load
    // never writes where `accepts_address` says no: it stops there with one
    // warning, and a negative start address loads nothing.
    void load_file(const std::string& path, int address, bool cbm_header);
    // "addr:value;addr:value", both hexadecimal; a malformed entry, or one
    // that does not fit the cells, is reported and skipped.
    void store_cells(const std::string& text);

private:
    // The "rawaddress" as a cell address (0 without the key); false, with a
    // warning, for a text that names no address an int can hold.
    bool _raw_start_address(const ParaMap& parameters, int& address) const;
    Value _cell_value(int number) const;
    bool _store_cell_entry(const std::string& entry);

    Component* _owner;
};

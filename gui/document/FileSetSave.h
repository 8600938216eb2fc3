#pragma once

#include "document/LaidOutCircuit.h"
#include "document/ReplacedFile.h"

#include <vector>

// Files that are saved together because they only open together (a circuit
// and the sub-circuits it imports from files of their own): each one written
// is kept as it stood before, and put back with its unsaved mark unless the
// whole set went through, so that a save that fails half way leaves every
// file of the set as it found it.
class FileSetSave {
public:
    FileSetSave() = default;
    ~FileSetSave();
    FileSetSave(const FileSetSave&) = delete;
    FileSetSave& operator=(const FileSetSave&) = delete;

    // Writes the file circuit and its layout file: false when the layout file
    // could not be written (the user has been told), the circuit file's
    // Error when that one could not.
    bool save(LaidOutCircuit& circuit);
    // Every file of the set is written: none goes back.
    void commit() { _kept.clear(); }

private:
    struct Kept {
        LaidOutCircuit* circuit;
        LaidOutCircuit::Versions versions;
        LaidOutCircuit::SignalAnalyzerLists stored_lists;
        ReplacedFile circuit_file;
        ReplacedFile layout_file;
    };
    std::vector<Kept> _kept;
};

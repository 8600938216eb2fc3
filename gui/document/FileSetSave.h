#pragma once

#include "document/LaidOutCircuit.h"
#include "document/ReplacedFile.h"

#include <vector>

// Files that are saved together because they only open together (a circuit
// and the sub-circuits it imports from files of their own): each one written
// is kept as it stood before, and put back with its unsaved mark unless the
// whole set went through, so that a save that fails half way leaves every
// file of the set as it found it. The files are back before the user hears
// of the failure: a box stands open as long as the user likes, and a crash
// meanwhile must find the files that belong together.
class FileSetSave {
public:
    FileSetSave() = default;
    ~FileSetSave();
    FileSetSave(const FileSetSave&) = delete;
    FileSetSave& operator=(const FileSetSave&) = delete;

    // Writes the file circuit and its layout file: false when the layout file
    // could not be written (every file of the set put back, then the user
    // told), the circuit file's Error when that one could not (the files are
    // put back as the Error leaves the set, before its catcher tells).
    bool save(LaidOutCircuit& circuit);
    // Every file of the set is written: none goes back.
    void commit() { _kept.clear(); }

private:
    void _put_back();

    struct Kept {
        LaidOutCircuit* circuit;
        LaidOutCircuit::Versions versions;
        LaidOutCircuit::SignalAnalyzerLists stored_lists;
        ReplacedFile circuit_file;
        ReplacedFile layout_file;
    };
    std::vector<Kept> _kept;
};

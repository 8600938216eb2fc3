#pragma once

#include "document/LaidOutCircuit.h"

#include <QString>

#include <functional>
#include <map>
#include <string>

// Visits every circuit of the hierarchy below and with `top` that has a file
// of its own, parents before children and instances before declarations, the
// declarations too: a sub-circuit imported from a file stands for its file in
// its declaration even where no instance of it is left. Stand-ins are passed
// over (Circuit.h).
void for_each_file_circuit(LaidOutCircuit& top, const std::function<void(LaidOutCircuit&)>& visit);

// A file circuit read from a substitute (a snapshot of its file) that lies in
// another folder than the file names the files it imports from there: they
// are named from the file's folder again.
void name_imports_from_own_folder(LaidOutCircuit& circuit, const QString& substitute);

// What a circuit read back from a snapshot does not know of the circuits it
// replaces: the versions of each file, the layout file each names, the
// signal analyzer lists each keeps and its file holds (the user's choice,
// which no step of the history takes back), and whether each sub-circuit is
// locked. Kept from the circuit about to be replaced, by each file's key and
// by each sub-circuit's place below it, and given to the circuit read back
// once it stands where the old one stood.
//
// A file read from a substitute (its snapshot, in place of the file on disk)
// names the substitute's layout half and, where the snapshot lies in another
// folder, names the files it imports from there: it gets back what the file
// itself names.
class FileCircuitStates {
public:
    using Key = std::function<QString(const LaidOutCircuit&)>;

    FileCircuitStates(LaidOutCircuit& replaced, Key key);

    // `substitutes` maps a file's key to the file it was read from instead.
    void restore(LaidOutCircuit& read_back, const std::map<QString, QString>& substitutes) const;

private:
    struct FileState {
        LaidOutCircuit::Versions versions;
        std::string layout;
        QString layout_file;
        LaidOutCircuit::SignalAnalyzerLists lists;
        LaidOutCircuit::SignalAnalyzerLists stored_lists;
    };

    Key _key;
    std::map<QString, FileState> _files;
    // By the names from the replaced circuit down, "." before an instance's
    // name and ":" before a declaration's type.
    std::map<std::string, bool> _locks;
};

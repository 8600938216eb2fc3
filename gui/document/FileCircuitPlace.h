#pragma once

#include "document/LaidOutCircuit.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

class Circuit;

// What in a file circuit follows from where its file lies: its path, the
// name of its layout file and the layout file last read or written, the
// files of the sub-circuits it imports and the keys of its signal analyzer
// lists, both named from its folder. Kept before the circuit is written
// elsewhere (a snapshot in another folder, a save under a new name) and put
// back wherever the circuit is to stay where it was.
class FileCircuitPlace {
public:
    explicit FileCircuitPlace(LaidOutCircuit& circuit);

    void restore() const;

private:
    void _keep_import_path(Circuit* circuit);

    LaidOutCircuit& _circuit;
    std::string _file_path;
    std::vector<std::string> _layout_names;
    QString _layout_file;
    std::vector<std::pair<Circuit*, std::string>> _import_paths;
    LaidOutCircuit::SignalAnalyzerLists _signal_analyzer_lists;
};

#include "document/FileSetSave.h"

FileSetSave::~FileSetSave()
{
    for (auto kept = _kept.rbegin(); kept != _kept.rend(); ++kept) {
        kept->circuit_file.put_back();
        kept->layout_file.put_back();
        kept->circuit->set_versions(kept->versions.current, kept->versions.saved);
    }
}

bool FileSetSave::save(LaidOutCircuit& circuit)
{
    const std::string path = circuit.get_resolved_file_path();
    _kept.push_back(Kept{&circuit, circuit.get_versions(), ReplacedFile(QString::fromStdString(path)),
                         ReplacedFile(circuit.get_layout_path(path))});
    return circuit.save();
}

/*
 * Each save records a file's state before writing it, and whatever commit has not cleared is put
 * back on failure or destruction.
 */
#include "document/FileSetSave.h"

#include "document/DocumentUser.h"

FileSetSave::~FileSetSave()
{
    _put_back();
}

bool FileSetSave::save(LaidOutCircuit& circuit)
{
    const std::string path = circuit.get_resolved_file_path();
    // Recorded before the write, so an Error thrown by it leaves the entry for the destructor.
    _kept.push_back(Kept{&circuit, circuit.get_versions(), circuit.stored_signal_analyzer_lists(),
                         ReplacedFile(QString::fromStdString(path)), ReplacedFile(circuit.get_layout_path(path))});
    const std::optional<std::string> failure = circuit.write_files();
    if (!failure)
        return true;
    _put_back();
    if (DocumentUser* told = circuit.user())
        told->error("File Write Failure", *failure);
    return false;
}

void FileSetSave::_put_back()
{
    // Newest first, so a circuit saved twice ends in its earliest state.
    for (auto kept = _kept.rbegin(); kept != _kept.rend(); ++kept) {
        kept->circuit_file.put_back();
        kept->layout_file.put_back();
        kept->circuit->set_versions(kept->versions.current, kept->versions.saved);
        kept->circuit->set_stored_signal_analyzer_lists(kept->stored_lists);
    }
    _kept.clear();
}

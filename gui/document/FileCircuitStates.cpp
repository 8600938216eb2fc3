/*
 * Carries over, from a circuit about to be replaced to the one read back, what the snapshot lacks.
 * One recursive walk serves both sides: the constructor records locks by place and file states by
 * key, and restore repeats the walk on the new hierarchy and looks both up. The key function given
 * to the constructor must therefore yield the same key for a file before and after the
 * replacement.
 */
#include "document/FileCircuitStates.h"

#include <QFileInfo>

#include <utility>

namespace {

// From an empty place at the top, an instance b inside an instance a gets ".a.b", and a
// declaration of type T held by a gets ".a:T".
void visit_circuits(LaidOutCircuit& circuit, const std::string& place,
                    const std::function<void(LaidOutCircuit&, const std::string&)>& visit)
{
    visit(circuit, place);
    for (Component* component : circuit.get_components())
        if (auto* laid_out = dynamic_cast<LaidOutCircuit*>(component))
            visit_circuits(*laid_out, place + "." + laid_out->get_name(), visit);
    // An instance's declarations are its type's, met where that is held.
    for (Circuit* declaration : circuit.held_declarations())
        if (auto* laid_out = dynamic_cast<LaidOutCircuit*>(declaration))
            visit_circuits(*laid_out, place + ":" + laid_out->get_type(), visit);
}

} // namespace

void name_imports_from_own_folder(LaidOutCircuit& circuit, const QString& substitute)
{
    const std::string file = circuit.get_resolved_file_path();
    if (QFileInfo(substitute).absolutePath() == QFileInfo(QString::fromStdString(file)).absolutePath())
        return;
    const std::string declared = circuit.get_file_path();
    // The circuit takes the substitute's path only while its imports are rebased from there to the
    // file's folder; the declared path then goes back.
    circuit.set_file_path(QFileInfo(substitute).absoluteFilePath().toStdString());
    circuit.rebase_declaration_paths(file);
    circuit.set_file_path(declared);
}

void for_each_file_circuit(LaidOutCircuit& top, const std::function<void(LaidOutCircuit&)>& visit)
{
    // A stand-in holds nothing of its file to write or read back; the
    // declaration of its type, held beside it, is visited too.
    visit_circuits(top, {}, [&visit](LaidOutCircuit& circuit, const std::string&) {
        if (!circuit.is_stand_in() && circuit.get_enclosing_file_circuit() == &circuit)
            visit(circuit);
    });
}

FileCircuitStates::FileCircuitStates(LaidOutCircuit& replaced, Key key) : _key(std::move(key))
{
    visit_circuits(replaced, {}, [this](LaidOutCircuit& circuit, const std::string& place) {
        _locks[place] = circuit.is_locked();
        // Instances of one file share its key; try_emplace keeps the state of the first one
        // visited.
        if (circuit.get_enclosing_file_circuit() == &circuit)
            _files.try_emplace(_key(circuit),
                               FileState{circuit.get_versions(), circuit.get_metadata("Layout"),
                                         circuit.get_layout_file_path(), circuit.signal_analyzer_lists(),
                                         circuit.stored_signal_analyzer_lists()});
    });
}

void FileCircuitStates::restore(LaidOutCircuit& read_back, const std::map<QString, QString>& substitutes) const
{
    visit_circuits(read_back, {}, [this, &read_back, &substitutes](LaidOutCircuit& circuit, const std::string& place) {
        if (const auto lock = _locks.find(place); lock != _locks.end())
            circuit.set_locked(lock->second);
        if (circuit.get_enclosing_file_circuit() != &circuit)
            return;
        const QString key = _key(circuit);
        // This runs before the walk descends, so imported circuits are looked up after their
        // parent has renamed them. The top circuit's own imports are left as read.
        if (const auto substitute = substitutes.find(key); substitute != substitutes.end() && &circuit != &read_back)
            name_imports_from_own_folder(circuit, substitute->second);
        const auto state = _files.find(key);
        if (state == _files.end())
            return;
        circuit.set_versions(state->second.versions.current, state->second.versions.saved);
        circuit.restore_layout_metadata(state->second.layout);
        circuit.set_layout_file_path(state->second.layout_file);
        circuit.set_signal_analyzer_lists(state->second.lists);
        circuit.set_stored_signal_analyzer_lists(state->second.stored_lists);
    });
}

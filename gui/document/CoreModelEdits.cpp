#include "document/CoreModel.h"

#include "Circuit/Port.h"
#include "Error.h"
#include "document/DictJson.h"
#include "document/DocumentUser.h"
#include "document/FileCircuitPlace.h"
#include "document/LaidOutCircuit.h"
#include "document/SnapshotFiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace {

// What a file circuit's parent draws of it: its box and the places of its
// ports. Undo and redo replace the file circuit by a circuit read from a
// snapshot of its own file, which knows nothing of its parent's drawing.
struct NodeRecord {
    bool kept = false;
    QJsonObject node;
    std::map<std::string, QJsonObject> ports;
};

NodeRecord keep_node_layout(LaidOutCircuit& circuit)
{
    NodeRecord record;
    if (!circuit.has_dict("layout") || !circuit.get_dict("layout").has_dict("node"))
        return record;
    record.kept = true;
    record.node = dict_to_json(circuit.get_dict("layout").get_dict("node"));
    for (Port* port : circuit.get_ports())
        record.ports[port->get_name()] = dict_to_json(port->get_dict("node_layout", true));
    return record;
}

void restore_node_layout(LaidOutCircuit& circuit, const NodeRecord& record)
{
    if (!record.kept)
        return;
    json_to_dict(record.node, circuit.get_dict("layout", true).get_dict("node", true));
    for (Port* port : circuit.get_ports()) {
        const auto kept = record.ports.find(port->get_name());
        if (kept != record.ports.end())
            json_to_dict(kept->second, port->get_dict("node_layout", true));
    }
}

// A circuit file names its imported sub-circuits relative to its own folder.
// A snapshot that lies elsewhere (the untitled document's private folder, the
// user's folder for a file in a read-only one) names them from its own folder
// while it is written, so that it reads back; the circuit keeps its own names.
class ImportPathsForSnapshot {
public:
    ImportPathsForSnapshot(LaidOutCircuit& circuit, const QString& snapshot) : _place(circuit)
    {
        circuit.rebase_declaration_paths(snapshot.toStdString());
    }
    ~ImportPathsForSnapshot() { _place.restore(); }
    ImportPathsForSnapshot(const ImportPathsForSnapshot&) = delete;
    ImportPathsForSnapshot& operator=(const ImportPathsForSnapshot&) = delete;

private:
    const FileCircuitPlace _place;
};

// Every circuit of the hierarchy that has a file of its own, the root first.
void collect_file_circuits(LaidOutCircuit& circuit, std::vector<LaidOutCircuit*>& circuits)
{
    if (circuit.get_enclosing_file_circuit() == &circuit)
        circuits.push_back(&circuit);
    for (Component* component : circuit.get_components())
        if (auto* sub_circuit = dynamic_cast<LaidOutCircuit*>(component))
            collect_file_circuits(*sub_circuit, circuits);
}

}

QString CoreModel::_snapshot_key(const LaidOutCircuit* circuit) const
{
    if (_untitled_for(circuit))
        return {};
    return _file_key(QString::fromStdString(circuit->get_resolved_file_path()));
}

QString CoreModel::_file_key(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void CoreModel::_mark_snapshot_written(const LaidOutCircuit* circuit)
{
    _written_snapshots[_snapshot_key(circuit)] = circuit->get_versions().current;
}

bool CoreModel::begin_edit(const std::string& action_name)
{
    emit layout_wanted();
    get_current_circuit()->propagate_to_instances();
    LaidOutCircuit* file = get_current_file_circuit();
    const bool untitled = _untitled_for(file);
    try {
        ImportPathsForSnapshot imports(*file, file->get_current_snapshot_path(untitled));
        file->push_undo_state(action_name, untitled);
    } catch (const Error& error) {
        QString snapshot;
        try {
            snapshot = file->get_current_snapshot_path(untitled);
        } catch (const Error&) {
            snapshot = QString::fromStdString(file->get_resolved_file_path());
        }
        _tell_error("Edit refused",
                    format_message("The undo snapshot '%s' cannot be written: %s\nThe edit was not made.",
                                   snapshot.toUtf8().constData(), error.message.c_str()));
        return false;
    }
    // The snapshot before the edit is now the newest: the redo branch is gone,
    // and with it what its steps did to the test sequence.
    const QString key = _snapshot_key(file);
    const int version = file->get_versions().current;
    _written_snapshots[key] = version - 1;
    if (const auto steps = _sequence_steps.find(key); steps != _sequence_steps.end())
        steps->second.erase(steps->second.lower_bound(version), steps->second.end());
    // Held by what their names find before anything moves. An edit that the
    // rebuild of an undo or redo starts leaves the sequence to that step.
    if (_test_sequence && !_history_step_running)
        _following.emplace(*_test_sequence, *_root, *get_current_circuit());
    if (_traces && !_history_step_running)
        _trace_following.emplace(*_traces, *_root, *get_current_circuit());
    _edit_in_progress = true;
    return true;
}

void CoreModel::end_edit(const std::string& action_name) noexcept
{
    if (!_edit_in_progress)
        return;
    try {
        emit layout_wanted();
        get_current_circuit()->propagate_to_instances();
        // Whatever the edit's own signals told, the sequence has followed the
        // circuit before the step closes, so the step holds all it changed.
        follow_circuit_changes();
        LaidOutCircuit* file = get_current_file_circuit();
        const bool untitled = _untitled_for(file);
        {
            ImportPathsForSnapshot imports(*file, file->get_current_snapshot_path(untitled));
            file->write_current_snapshot("-", untitled);
        }
        // An edit that changed nothing is no step to undo; one that changed
        // the sequence or the traces is, as it changed what a run uses or
        // what the user chose to look at.
        const FollowingStep* following_step = _sequence_step(_snapshot_key(file), file->get_versions().current);
        const LaidOutCircuit::StepChange change = following_step && !following_step->empty()
                                                      ? LaidOutCircuit::StepChange::circuit
                                                      : file->drop_step_if_unchanged(untitled);
        _mark_snapshot_written(file);
        update_undo_redo_actions();
        _edit_in_progress = false;
        _following.reset();
        _trace_following.reset();
        _entries_since = next_entry_serial();
        _root->report_degenerate_nets(action_name);
        // A run's results describe the circuit it ran; a drawing moved about
        // is still that circuit.
        if (change == LaidOutCircuit::StepChange::circuit)
            clear_results();
    } catch (const Error& error) {
        _tell_error("Internal error", format_message("Unhandled internal error: '%s'", error.message.c_str()));
    } catch (const std::exception& error) {
        _tell_error("Internal error", format_message("Unhandled internal error: '%s'", error.what()));
    }
    _following.reset();
    _trace_following.reset();
    emit edit_ended();
}

void CoreModel::_tell_error(const std::string& title, const std::string& text) const
{
    if (_user)
        _user->error(title, text);
}

bool CoreModel::_step_written(bool forward) const
{
    const LaidOutCircuit* file = get_current_file_circuit();
    if (!file)
        return false;
    const auto written = _written_snapshots.find(_snapshot_key(file));
    const int target = file->get_versions().current + (forward ? 1 : -1);
    return written != _written_snapshots.end() && target >= 0 && target <= written->second;
}

bool CoreModel::can_undo() const
{
    const LaidOutCircuit* file = get_current_file_circuit();
    return _step_written(false) && file->can_undo(_untitled_for(file));
}

bool CoreModel::can_redo() const
{
    const LaidOutCircuit* file = get_current_file_circuit();
    return _step_written(true) && file->can_redo(_untitled_for(file));
}

void CoreModel::update_undo_redo_actions()
{
    emit undo_redo_changed(can_undo(), can_redo());
}

void CoreModel::undo()
{
    _step(false);
}

void CoreModel::redo()
{
    _step(true);
}

void CoreModel::_step(bool forward)
{
    if (_step_written(forward) && !(forward ? can_redo() : can_undo())) {
        // Written this session, and gone since: another program on the same
        // file removed it. The step cannot be made, and the action, which
        // asks for the file, turns off.
        LaidOutCircuit* file = get_current_file_circuit();
        const bool untitled = _untitled_for(file);
        QString snapshot;
        try {
            snapshot = file->get_snapshot_path(untitled, file->get_versions().current + (forward ? 1 : -1));
        } catch (const Error&) {
            snapshot = QString::fromStdString(file->get_resolved_file_path());
        }
        _tell_error(forward ? "Redo error" : "Undo error",
                    format_message("The snapshot '%s' of this step is no longer there: another program may have "
                                   "removed it. The circuit stays as it is.",
                                   snapshot.toUtf8().constData()));
        update_undo_redo_actions();
    } else if (forward ? can_redo() : can_undo()) {
        LaidOutCircuit* file = get_current_file_circuit();
        const QString key = _snapshot_key(file);
        // The version of the step taken: the one after its edit.
        const int step = file->get_versions().current + (forward ? 1 : 0);
        // What the user's entries made since the last step name now, before
        // the circuit is read back.
        std::optional<SequenceFollowing> made_since;
        if (_test_sequence)
            made_since.emplace(*_test_sequence, *_root, *_root, _entries_since);
        std::optional<TraceFollowing> traces_made_since;
        if (_traces)
            traces_made_since.emplace(*_traces, *_root, *_root, _entries_since);
        forward ? file->step_version_forward() : file->step_version_back();
        // The rebuilt circuit's announcements find the sequence as the other
        // version left it: it follows once the circuit stands.
        _history_step_running = true;
        bool reloaded = false;
        try {
            reload_from_snapshot();
            reloaded = true;
        } catch (const Error& error) {
            // Nothing was replaced: the circuit goes back to the version it shows.
            forward ? file->step_version_back() : file->step_version_forward();
            _tell_error(forward ? "Redo error" : "Undo error", error.message);
        }
        _history_step_running = false;
        if (reloaded) {
            if (made_since)
                _step_test_sequence(key, step, forward, *made_since);
            if (traces_made_since)
                _step_traces(key, step, forward, *traces_made_since);
            _entries_since = next_entry_serial();
        }
        update_undo_redo_actions();
    }
}

void CoreModel::reload_from_snapshot()
{
    LaidOutCircuit* file = get_current_file_circuit();
    const QString snapshot = file->get_current_snapshot_path(_untitled_for(file));
    const std::string layout = file->get_metadata("Layout");
    const std::string file_path = file->get_file_path();
    const std::string resolved_file_path = file->get_resolved_file_path();
    const LaidOutCircuit::Versions versions = file->get_versions();
    const std::vector<std::string> levels = get_current_circuit()->get_instance_path();
    const NodeRecord record = keep_node_layout(*file);
    const QString layout_file = file->get_layout_file_path();

    LaidOutCircuit* fresh = replace_circuit(snapshot);
    navigate_to_path(levels);
    restore_node_layout(*fresh, record);
    // Set before the canvas is shown: its net check may start an edit, which
    // must count on from the version shown and snapshot the circuit's own file.
    fresh->set_versions(versions.current, versions.saved);
    fresh->restore_layout_metadata(layout);
    fresh->rebase_declaration_paths(resolved_file_path);
    fresh->set_file_path(file_path);
    // The drawing came from the snapshot's layout half, a hidden file that
    // goes with the history; the circuit's layout file is still the user's.
    const bool layout_read = !fresh->get_layout_file_path().isEmpty();
    fresh->set_layout_file_path(layout_file);
    _show_circuit(layout_read);
    // The circuit read back has recorded nothing.
    clear_results();
}

std::unique_ptr<LaidOutCircuit> CoreModel::load_with_recovery(const std::string& path)
{
    if (!crash_data_found(path))
        return load_circuit_file(path);
    std::unique_ptr<LaidOutCircuit> recovered =
        load_snapshot(path, newest_snapshot_index(QString::fromStdString(path)));
    // Work taken back from a crash is not in the file yet.
    recovered->set_versions(0, -1);
    return recovered;
}

bool CoreModel::crash_data_found(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    // Snapshots this run wrote are the open document's undo history: the
    // same file opened again finds them newer than itself.
    if (_written_snapshots.count(_file_key(file)))
        return false;
    const int newest = newest_snapshot_index(file);
    return snapshot_newer_than_file(file, newest) && _user && _user->recover_changes();
}

std::unique_ptr<LaidOutCircuit> CoreModel::load_snapshot(const std::string& path, int n)
{
    const QString snapshot = snapshot_path_for_file(n, QString::fromStdString(path));
    std::unique_ptr<LaidOutCircuit> circuit = load_circuit_file(snapshot.toStdString());
    circuit->remove_metadata("NextAction");
    circuit->remove_metadata("PrevAction");
    // The snapshot names its layout half with the prefix its own name has in
    // front of the file's name; the file's layout is that name without it.
    // Names, not paths: the snapshot may lie in another folder than the file.
    const std::size_t prefix = QFileInfo(snapshot).fileName().toStdString().size()
                               - QFileInfo(QString::fromStdString(path)).fileName().toStdString().size();
    const std::string layout = circuit->get_metadata("Layout");
    if (layout.size() < prefix)
        throw Error("The snapshot '%s' names no layout file of its own ('%s').", snapshot.toStdString().c_str(),
                    layout.c_str());
    circuit->set_metadata("Layout", layout.substr(prefix));
    circuit->rebase_declaration_paths(path);
    circuit->set_file_path(path);
    // The drawing came from the snapshot's layout half, a hidden file of the
    // session that ended; the circuit's layout file is the one its own file
    // names, which its next save writes.
    circuit->set_layout_file_path(circuit->get_layout_path(path));
    return circuit;
}

void CoreModel::remove_undo_snapshots()
{
    if (!_root)
        return;
    std::vector<LaidOutCircuit*> file_circuits;
    collect_file_circuits(*_root, file_circuits);
    const std::vector<LaidOutCircuit*> unsaved = get_unsaved_file_circuits();
    for (LaidOutCircuit* circuit : file_circuits) {
        try {
            circuit->discard_undo_history(_untitled_for(circuit));
        } catch (const Error&) {
            // No snapshot folder can be had, so there are no snapshots to remove.
        }
        // The versions start again at 0; unsaved work must still count as unsaved.
        const bool was_unsaved = std::find(unsaved.begin(), unsaved.end(), circuit) != unsaved.end();
        circuit->set_versions(0, was_unsaved ? -1 : 0);
    }
    _written_snapshots.clear();
    _sequence_steps.clear();
}

CoreModel::FollowingStep* CoreModel::_sequence_step(const QString& key, int version)
{
    const auto steps = _sequence_steps.find(key);
    if (steps == _sequence_steps.end())
        return nullptr;
    const auto step = steps->second.find(version);
    return step != steps->second.end() ? &step->second : nullptr;
}

#include "document/CoreModel.h"

#include "Circuit/CircuitSpec.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "Support/FileUtils.h"
#include "Support/TextUtils.h"
#include "document/DictJson.h"
#include "document/DocumentUser.h"
#include "document/FileCircuitPlace.h"
#include "document/FileCircuitStates.h"
#include "document/HistoryLocks.h"
#include "document/HistoryPositionRecord.h"
#include "document/ImportedFile.h"
#include "document/LaidOutCircuit.h"
#include "document/SnapshotFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <functional>
#include <set>
#include <utility>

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

// Every declaration read from a file of its own, at any depth below the spec.
void for_each_file_spec(const CircuitSpec& spec, const std::function<void(const CircuitSpec&)>& visit)
{
    for (const std::unique_ptr<CircuitSpec>& child : spec.children()) {
        for_each_file_spec(*child, visit);
        if (!child->is_nested())
            visit(*child);
    }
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

// A file circuit read from one of its snapshots names the snapshot's layout
// half, with the prefix that the snapshot's name has in front of the file's;
// the file's own layout is that name without it. Names, not paths: the
// snapshot may lie in another folder than the file.
void name_own_layout(LaidOutCircuit& circuit, const QString& snapshot, const std::string& file)
{
    circuit.remove_metadata("NextAction");
    circuit.remove_metadata("PrevAction");
    // The snapshot carries the real file's name, whatever link led to it.
    const std::size_t prefix = QFileInfo(snapshot).fileName().toStdString().size()
                               - QFileInfo(history_identity(QString::fromStdString(file))).fileName().toStdString().size();
    const std::string layout = circuit.get_metadata("Layout");
    if (layout.size() < prefix)
        throw Error("The snapshot '%s' names no layout file of its own ('%s').", snapshot.toStdString().c_str(),
                    layout.c_str());
    circuit.set_metadata("Layout", layout.substr(prefix));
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

}

QString CoreModel::_snapshot_key(const LaidOutCircuit* circuit) const
{
    if (_untitled_for(circuit))
        return {};
    return _file_key(QString::fromStdString(circuit->get_resolved_file_path()));
}

QString CoreModel::_file_key(const QString& path)
{
    return history_identity(path);
}

void CoreModel::_mark_snapshot_written(const LaidOutCircuit* circuit)
{
    _written_snapshots[_snapshot_key(circuit)] = circuit->get_versions().current;
}

LaidOutCircuit* CoreModel::_file_circuit_with_key(const QString& key) const
{
    // A level shown, or one above, first: propagation keeps those objects.
    for (auto level = _navigation.rbegin(); level != _navigation.rend(); ++level) {
        auto* file = dynamic_cast<LaidOutCircuit*>((*level)->get_enclosing_file_circuit());
        if (file && _snapshot_key(file) == key)
            return file;
    }
    LaidOutCircuit* found = nullptr;
    if (_root)
        for_each_file_circuit(*_root, [this, &key, &found](LaidOutCircuit& file) {
            if (!found && _snapshot_key(&file) == key)
                found = &file;
        });
    return found;
}

std::vector<LaidOutCircuit*> CoreModel::_file_circuits_above(const LaidOutCircuit& file)
{
    std::vector<LaidOutCircuit*> above;
    for (LaidOutCircuit* parent = file.get_parent_circuit(); parent;) {
        auto* outer = static_cast<LaidOutCircuit*>(parent->get_enclosing_file_circuit());
        above.push_back(outer);
        parent = outer->get_parent_circuit();
    }
    return above;
}

void CoreModel::_write_current_snapshot(LaidOutCircuit& file) const
{
    const bool untitled = _untitled_for(&file);
    ImportPathsForSnapshot imports(file, file.get_current_snapshot_path(untitled));
    file.write_current_snapshot("-", untitled);
}

void CoreModel::_write_state_before(LaidOutCircuit& file)
{
    // Written anew, not taken from an earlier edit: what is not edited (the
    // view of a level left) may have moved since, and would count as the
    // edit's change.
    _write_current_snapshot(file);
    const QString key = _snapshot_key(&file);
    const int version = file.get_versions().current;
    if (!_written_snapshots.count(key) || _written_snapshots[key] < version)
        _written_snapshots[key] = version;
}

bool CoreModel::begin_edit(const std::string& action_name)
{
    if (const std::optional<std::string> refusal = _refusal_to_change(*get_current_file_circuit())) {
        _tell_error("Edit refused", *refusal);
        return false;
    }
    emit layout_wanted();
    get_current_circuit()->propagate_to_instances();
    LaidOutCircuit* file = get_current_file_circuit();
    const std::vector<LaidOutCircuit*> above = _file_circuits_above(*file);
    // A scope inside a scope: what stood at the outer one's start is a step
    // of its own, the state before the inner one its end.
    if (_edit_in_progress) {
        const int version = file->get_versions().current;
        EditHistory::Step outer;
        outer.files[_snapshot_key(file)] = {version - 1, version};
        outer.sequence = std::exchange(_edit_sequence, SequenceChange());
        outer.traces = std::exchange(_edit_traces, TraceChange());
        _history.add(std::move(outer));
    }
    LaidOutCircuit* writing = file;
    try {
        // The files above hold the wires of this one's ports: where the edit
        // changes those, their states before it are at hand.
        for (LaidOutCircuit* outer : above) {
            writing = outer;
            _write_state_before(*outer);
        }
        writing = file;
        const bool untitled = _untitled_for(file);
        ImportPathsForSnapshot imports(*file, file->get_current_snapshot_path(untitled));
        file->push_undo_state(action_name, untitled);
    } catch (const Error& error) {
        QString snapshot;
        try {
            snapshot = writing->get_current_snapshot_path(_untitled_for(writing));
        } catch (const Error&) {
            snapshot = QString::fromStdString(writing->get_resolved_file_path());
        }
        _tell_error("Edit refused",
                    format_message("The undo snapshot '%s' cannot be written: %s\nThe edit was not made.",
                                   snapshot.toUtf8().constData(), error.message.c_str()));
        return false;
    }
    // The snapshot before the edit is now the newest: the redo branch is gone,
    // and with it what its steps did to other files and to the test sequence.
    _written_snapshots[_snapshot_key(file)] = file->get_versions().current - 1;
    _drop_redo_steps();
    _edit_files.clear();
    for (const LaidOutCircuit* outer : above)
        _edit_files.insert(_snapshot_key(outer));
    _edit_sequence = SequenceChange();
    _edit_traces = TraceChange();
    // Held by what their names find before anything moves. An edit that the
    // rebuild of an undo or redo starts leaves the sequence to that step.
    if (_test_sequence && !_history_step_running)
        _following.emplace(*_test_sequence, *_root, *get_current_circuit());
    if (_traces && !_history_step_running)
        _trace_following.emplace(*_traces, *_root, *get_current_circuit());
    _edit_in_progress = true;
    return true;
}

void CoreModel::_drop_redo_steps()
{
    for (const EditHistory::Step& dropped : _history.drop_redo_steps())
        for (const auto& [key, versions] : dropped.files) {
            LaidOutCircuit* file = _file_circuit_with_key(key);
            if (!file)
                continue;
            file->drop_redo_branch(_untitled_for(file));
            const int current = file->get_versions().current;
            if (_written_snapshots.count(key) && _written_snapshots[key] > current)
                _written_snapshots[key] = current;
        }
}

void CoreModel::edit_also_changes(LaidOutCircuit& circuit)
{
    auto* file = dynamic_cast<LaidOutCircuit*>(circuit.get_enclosing_file_circuit());
    if (!_edit_in_progress || !file || file == get_current_file_circuit())
        return;
    const QString key = _snapshot_key(file);
    if (_edit_files.count(key))
        return;
    if (const std::optional<std::string> refusal = _refusal_to_change(*file))
        throw Error("%s", refusal->c_str());
    _write_state_before(*file);
    _edit_files.insert(key);
}

std::optional<std::string> CoreModel::_refusal_to_change(const LaidOutCircuit& file) const
{
    if (file.is_root())
        return std::nullopt;
    const ImportedFile imported(*_root, file.get_resolved_file_path());
    if (!imported.held_apart())
        return std::nullopt;
    return imported.refusal();
}

LaidOutCircuit::StepChange CoreModel::_close_file_step(LaidOutCircuit& file, bool keep, EditHistory::Step& step)
{
    _write_current_snapshot(file);
    const LaidOutCircuit::StepChange change =
        keep ? LaidOutCircuit::StepChange::circuit : file.drop_step_if_unchanged(_untitled_for(&file));
    _mark_snapshot_written(&file);
    if (change != LaidOutCircuit::StepChange::nothing) {
        const int version = file.get_versions().current;
        step.files[_snapshot_key(&file)] = {version - 1, version};
    }
    return change;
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
        EditHistory::Step step;
        step.sequence = std::exchange(_edit_sequence, SequenceChange());
        step.traces = std::exchange(_edit_traces, TraceChange());
        // An edit that changed nothing is no step to undo; one that changed
        // the sequence or the traces is, as it changed what a run uses or
        // what the user chose to look at.
        LaidOutCircuit* file = get_current_file_circuit();
        LaidOutCircuit::StepChange change =
            _close_file_step(*file, !step.sequence.empty() || !step.traces.empty(), step);
        for (const QString& key : std::exchange(_edit_files, {})) {
            LaidOutCircuit* other = _file_circuit_with_key(key);
            if (!other || other == file)
                continue;
            other->count_undo_state(action_name, _untitled_for(other));
            change = std::max(change, _close_file_step(*other, false, step));
        }
        if (!step.files.empty())
            _history.add(std::move(step));
        _record_history_positions();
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

LaidOutCircuit& CoreModel::_step_top(const EditHistory::Step& step) const
{
    if (step.files.size() == 1) {
        // An instance: a declaration alone stands for no place to read into.
        LaidOutCircuit* file = _file_circuit_with_key(step.files.begin()->first);
        LaidOutCircuit* parent = file ? file->get_parent_circuit() : nullptr;
        if (file && (!parent || parent->find_component(file->get_name()) == file))
            return *file;
    }
    return *_root;
}

QString CoreModel::_missing_snapshot(const EditHistory::Step& step, bool forward) const
{
    for (const auto& [key, versions] : step.files) {
        const LaidOutCircuit* file = _file_circuit_with_key(key);
        if (!file)
            return key;
        const int version = forward ? versions.after : versions.before;
        QString snapshot;
        try {
            snapshot = file->get_snapshot_path(_untitled_for(file), version);
        } catch (const Error&) {
            return QString::fromStdString(file->get_resolved_file_path());
        }
        if (!QFileInfo::exists(snapshot))
            return snapshot;
    }
    // The root read back for a step that did not change it reads its own
    // version's snapshot.
    const LaidOutCircuit& top = _step_top(step);
    if (!step.files.count(_snapshot_key(&top))) {
        try {
            const QString snapshot = top.get_current_snapshot_path(_untitled_for(&top));
            if (!QFileInfo::exists(snapshot))
                return snapshot;
        } catch (const Error&) {
            return QString::fromStdString(top.get_resolved_file_path());
        }
    }
    return {};
}

bool CoreModel::can_undo() const
{
    return _history.can_step(false) && _missing_snapshot(_history.at(_history.next(false)), false).isEmpty();
}

bool CoreModel::can_redo() const
{
    return _history.can_step(true) && _missing_snapshot(_history.at(_history.next(true)), true).isEmpty();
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
    if (_history.can_step(forward)) {
        const std::size_t index = _history.next(forward);
        const QString missing = _missing_snapshot(_history.at(index), forward);
        if (!missing.isEmpty())
            // Written this session, and gone since: another program on the
            // same file removed it. The step cannot be made, and the action,
            // which asks for the file, turns off.
            _tell_error(forward ? "Redo error" : "Undo error",
                        format_message("The snapshot '%s' of this step is no longer there: another program may have "
                                       "removed it. The circuit stays as it is.",
                                       missing.toUtf8().constData()));
        else
            _take_step(index, forward);
        _record_history_positions();
        update_undo_redo_actions();
    }
}

void CoreModel::_set_step_versions(const EditHistory::Step& step, bool forward) const
{
    for (const auto& [key, versions] : step.files)
        if (LaidOutCircuit* file = _file_circuit_with_key(key))
            file->set_versions(forward ? versions.after : versions.before, file->get_versions().saved);
}

void CoreModel::_take_step(std::size_t index, bool forward)
{
    // What the user's entries made since the last step name now, before
    // the circuit is read back.
    std::optional<SequenceFollowing> made_since;
    if (_test_sequence)
        made_since.emplace(*_test_sequence, *_root, *_root, _entries_since);
    std::optional<TraceFollowing> traces_made_since;
    if (_traces)
        traces_made_since.emplace(*_traces, *_root, *_root, _entries_since);
    LaidOutCircuit& top = _step_top(_history.at(index));
    _set_step_versions(_history.at(index), forward);
    _history.stepped(forward);
    // Held apart while the circuit is read back: an edit that the rebuild
    // starts (the net check) begins another branch, which drops the step.
    const EditHistory::Step taken{_history.at(index).files, {}, {}};
    SequenceChange sequence = std::move(_history.at(index).sequence);
    TraceChange traces = std::move(_history.at(index).traces);
    const std::size_t revision = _history.revision();
    // The rebuilt circuit's announcements find the sequence as the other
    // version left it: it follows once the circuit stands.
    _history_step_running = true;
    bool reloaded = false;
    try {
        reload_from_snapshot(top);
        reloaded = true;
    } catch (const Error& error) {
        // Nothing was replaced: the files go back to the versions they show.
        _history.stepped(!forward);
        _set_step_versions(taken, !forward);
        _tell_error(forward ? "Redo error" : "Undo error", error.message);
    }
    _history_step_running = false;
    if (reloaded) {
        if (made_since)
            _step_test_sequence(sequence, forward, *made_since);
        if (traces_made_since)
            _step_traces(traces, forward, *traces_made_since);
        _entries_since = next_entry_serial();
    }
    if (_history.revision() == revision) {
        _history.at(index).sequence = std::move(sequence);
        _history.at(index).traces = std::move(traces);
    }
}

void CoreModel::reload_from_snapshot(LaidOutCircuit& file)
{
    const QString snapshot = file.get_current_snapshot_path(_untitled_for(&file));
    const std::string file_path = file.get_file_path();
    const std::string resolved_file_path = file.get_resolved_file_path();
    const std::vector<std::string> levels = get_current_circuit()->get_instance_path();
    const NodeRecord record = keep_node_layout(file);
    const FileCircuitStates states(file, [this](const LaidOutCircuit& circuit) { return _snapshot_key(&circuit); });
    // The files below it that have a history of their own are read as they
    // stand at this point of it, from the snapshots of their versions, not
    // from disk.
    std::map<QString, QString> substituted;
    FileSubstitutes substitutes;
    for_each_file_circuit(file, [&](LaidOutCircuit& below) {
        const QString key = _snapshot_key(&below);
        if (&below == &file || !_written_snapshots.count(key) || substituted.count(key))
            return;
        const QString below_snapshot = below.get_current_snapshot_path(false);
        substituted[key] = below_snapshot;
        substitutes[file_identity(below.get_resolved_file_path())] = QFile::encodeName(below_snapshot).toStdString();
    });

    std::unique_ptr<LaidOutCircuit> loaded = load_circuit_file(snapshot.toStdString(), substitutes);
    // The drawing came from the snapshot's layout half, a hidden file that
    // goes with the history; the circuit's layout file is still the user's.
    const bool layout_read = !loaded->get_layout_file_path().isEmpty();
    loaded->rebase_declaration_paths(resolved_file_path);
    loaded->set_file_path(file_path);
    LaidOutCircuit* fresh = _put_in_place(file, std::move(loaded));
    // Before the canvas is shown: its net check may start an edit, which must
    // count on from the versions shown and snapshot the files' own names.
    states.restore(*fresh, substituted);
    restore_node_layout(*fresh, record);
    // The other instances of a sub-circuit read back take it over.
    if (!fresh->is_root())
        fresh->propagate_to_instances();
    navigate_to_path(levels);
    _show_circuit(layout_read);
    // The circuit read back has recorded nothing.
    clear_results();
}

std::unique_ptr<LaidOutCircuit> CoreModel::load_with_recovery(const std::string& path,
                                                             std::vector<StoppedHistory>& recovered_from)
{
    std::optional<StoppedHistory> stopped;
    const std::optional<HistoryPositionRecord::Shown> shown = _version_to_recover(path, stopped);
    if (!shown)
        return load_circuit_file(path);
    // The snapshot's wires may need work on a sub-circuit's own file that
    // was not saved either: it comes back with them. Where the two do not
    // fit (such work left by another session), the files on disk stand.
    const QString snapshot = stopped->place().snapshot(shown->version);
    std::vector<StoppedHistory> imports;
    FileSubstitutes below = _recovered_imports(snapshot.toStdString(), imports);
    // Work taken back from a crash is not in the files yet (the file's own
    // version may be the one saved, the work lying in files it imports). The
    // steps around it stay behind: which of them changed which file only the
    // copy that crashed knew.
    const auto read = [&] {
        std::unique_ptr<LaidOutCircuit> circuit = load_snapshot(path, snapshot, below);
        circuit->set_versions(0, shown->unsaved ? -1 : 0);
        for_each_file_circuit(*circuit, [&below](LaidOutCircuit& file) {
            const auto substitute = below.find(file_identity(file.get_resolved_file_path()));
            if (substitute == below.end())
                return;
            const QString read_from = QString::fromStdString(substitute->second);
            // An instance holds no metadata of its own; its declaration does.
            if (!file.get_metadata("Layout").empty())
                name_own_layout(file, read_from, file.get_resolved_file_path());
            name_imports_from_own_folder(file, read_from);
            file.set_layout_file_path(file.get_layout_path(file.get_resolved_file_path()));
            file.set_versions(0, -1);
        });
        return circuit;
    };
    std::unique_ptr<LaidOutCircuit> recovered;
    try {
        recovered = read();
    } catch (const Error&) {
        if (below.empty())
            throw;
        below.clear();
        imports.clear();
        recovered = read();
    }
    recovered_from.push_back(std::move(*stopped));
    for (StoppedHistory& import : imports)
        recovered_from.push_back(std::move(import));
    return recovered;
}

FileSubstitutes CoreModel::_recovered_imports(const std::string& snapshot, std::vector<StoppedHistory>& imports)
{
    FileSubstitutes substitutes;
    // A substitute may import files of its own: read again until none
    // turns up. A text that cannot be read is the caller's to report.
    try {
        for (bool found = true; found;) {
            found = false;
            for_each_file_spec(CircuitSpec(snapshot, substitutes), [&](const CircuitSpec& spec) {
                const QString file = QString::fromStdString(spec.read_path());
                if (!spec.substitute_path().empty() || substitutes.count(file_identity(spec.read_path()))
                    || _written_snapshots.count(_file_key(file)))
                    return;
                for (StoppedHistory& stopped : HistoryLocks::stopped_histories(file)) {
                    const auto shown = HistoryPositionRecord(stopped.place()).shown_version(file);
                    if (shown && shown->unsaved) {
                        substitutes[file_identity(spec.read_path())] =
                            stopped.place().snapshot(shown->version).toStdString();
                        imports.push_back(std::move(stopped));
                        found = true;
                        return;
                    }
                }
            });
        }
    } catch (const Error&) {
    }
    return substitutes;
}

void CoreModel::_keep_recovered_work(std::vector<StoppedHistory> recovered_from)
{
    // The stopped copy's history is read: it goes, and before this copy
    // claims the file, so that its lock is free to take. The work taken back
    // is on no disk: a snapshot of this copy's stands for it from now on, as
    // an edit's would, and another crash offers it again.
    if (recovered_from.empty())
        return;
    for (StoppedHistory& stopped : recovered_from)
        stopped.remove();
    // The root's too where its own file holds its version: the work in the
    // files it imports is found through it.
    for_each_file_circuit(*_root, [this](LaidOutCircuit& file) {
        if ((&file != _root.get() && !file.has_unsaved_changes()) || _written_snapshots.count(_snapshot_key(&file)))
            return;
        try {
            _write_state_before(file);
        } catch (const Error&) {
            // No snapshot can be had: an undo reads this file from disk, as
            // it would without the recovery.
        }
    });
    _record_history_positions();
}

std::optional<HistoryPositionRecord::Shown> CoreModel::_version_to_recover(const std::string& path,
                                                                          std::optional<StoppedHistory>& chosen)
{
    const QString file = QString::fromStdString(path);
    // Snapshots this run wrote are the open document's undo history: the
    // same file opened again finds them newer than itself.
    if (_written_snapshots.count(_file_key(file)))
        return std::nullopt;
    // What another running copy keeps there is its history, not a crash's.
    if (const std::optional<ProcessLockFile::Holder> other = HistoryLocks::other_holder(file); other && _user) {
        const std::string holder = other->process == 0 ? std::string()
                                   : format_message(" (process %lld%s%s)", static_cast<long long>(other->process),
                                                    other->host.isEmpty() ? "" : " on ", other->host.toUtf8().constData());
        _user->warning("File in use",
                       format_message("'%s' is being edited by another copy of Tavrion%s.\n\n"
                                      "This copy keeps an undo history of its own and leaves the other's as it "
                                      "is. Whichever copy saves last replaces the file.",
                                      path_for_message(path).c_str(), holder.c_str()));
    }
    // Work that no running copy holds is the user's until discarded or
    // saved, whichever copy left it. A history that holds none (saved, or
    // undone back to the save) goes, with its lock.
    std::optional<HistoryPositionRecord::Shown> taken;
    for (StoppedHistory& stopped : HistoryLocks::stopped_histories(file)) {
        const HistoryPositionRecord record(stopped.place());
        const std::optional<HistoryPositionRecord::Shown> shown = record.shown_version(file);
        std::vector<StoppedHistory> imports;
        if (shown)
            _recovered_imports(stopped.place().snapshot(shown->version).toStdString(), imports);
        if (shown && (shown->unsaved || !imports.empty())) {
            if (taken || !_user)
                continue;
            if (_user->recover_changes(record.file_changed_since(file))) {
                taken = shown;
                chosen = std::move(stopped);
                continue;
            }
        }
        // Nothing to take back, or discarded: it goes, with the work in the
        // files it imports that would have come with it.
        for (StoppedHistory& import : imports)
            import.remove();
        stopped.remove();
    }
    return taken;
}

void CoreModel::_record_history_positions() const
{
    // A file's instances and its declaration share its version: one record.
    std::set<QString> recorded;
    for_each_file_circuit(*_root, [this, &recorded](LaidOutCircuit& circuit) {
        const QString key = _snapshot_key(&circuit);
        if (_untitled_for(&circuit) || !_written_snapshots.count(key) || !recorded.insert(key).second)
            return;
        try {
            const LaidOutCircuit::Versions versions = circuit.get_versions();
            HistoryPositionRecord(history_place_for_file(key)).write(versions.current, versions.saved);
        } catch (const Error&) {
            // No folder for the history can be had, so no snapshot lies there either.
        }
    });
}

std::unique_ptr<LaidOutCircuit> CoreModel::load_snapshot(const std::string& path, const QString& snapshot,
                                                         const FileSubstitutes& substitutes)
{
    std::unique_ptr<LaidOutCircuit> circuit = load_circuit_file(snapshot.toStdString(), substitutes);
    name_own_layout(*circuit, snapshot, path);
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
    std::set<QString> unsaved;
    for (const LaidOutCircuit* circuit : get_unsaved_file_circuits())
        unsaved.insert(_snapshot_key(circuit));
    for_each_file_circuit(*_root, [this, &unsaved](LaidOutCircuit& circuit) {
        try {
            circuit.discard_undo_history(_untitled_for(&circuit));
        } catch (const Error&) {
            // No snapshot folder can be had, so there are no snapshots to remove.
        }
        // The versions start again at 0; unsaved work must still count as unsaved.
        circuit.set_versions(0, unsaved.count(_snapshot_key(&circuit)) ? -1 : 0);
    });
    _written_snapshots.clear();
    _history.clear();
}

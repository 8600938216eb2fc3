#include "document/LaidOutCircuit.h"

#include "Error.h"
#include "Support/FileSystemHelpers.h"
#include "document/HistoryLocks.h"
#include "document/HistoryPositionRecord.h"
#include "document/SnapshotFiles.h"

#include <QFile>
#include <QFileInfo>

namespace {

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A circuit half without the lines that every snapshot writes anew: the
// actions around it, its layout half's name and the time it was made; nor
// the analyzer's traces, which are the user's choice and no step of the
// history: whether the file holds them is the circuit's own to tell
// (LaidOutCircuit::has_unsaved_changes).
QByteArray circuit_state(const QString& path)
{
    QByteArray state;
    for (const QByteArray& line : file_bytes(path).split('\n'))
        if (!line.startsWith("MetaData PrevAction ") && !line.startsWith("MetaData NextAction ")
            && !line.startsWith("MetaData Layout ") && !line.startsWith("MetaData CreateInfo ")
            && !line.startsWith("MetaData SignalAnalyzerPorts "))
            state += line + '\n';
    return state;
}

// Puts the live circuit's own metadata back after a snapshot write, also when
// the write failed half way.
class SnapshotMetadataGuard {
public:
    explicit SnapshotMetadataGuard(LaidOutCircuit& circuit) : _circuit(circuit), _layout(circuit.get_metadata("Layout")) {}
    ~SnapshotMetadataGuard() { _circuit.restore_layout_metadata(_layout); }
    SnapshotMetadataGuard(const SnapshotMetadataGuard&) = delete;
    SnapshotMetadataGuard& operator=(const SnapshotMetadataGuard&) = delete;

private:
    LaidOutCircuit& _circuit;
    std::string _layout;
};

}

QString LaidOutCircuit::get_snapshot_path(bool untitled, int n) const
{
    const QString file = _history_file(untitled);
    if (file.isEmpty())
        return snapshot_file_path(n, untitled_snapshot_folder(), "Unsaved.ctc");
    return snapshot_path_for_file(n, file);
}

QString LaidOutCircuit::_history_file(bool untitled) const
{
    // Only the root of an untitled document lacks a file: a sub-circuit
    // imported into it has one and keeps its history beside it, apart from
    // the root's.
    if (untitled && is_root())
        return {};
    return QString::fromStdString(get_resolved_file_path());
}

void LaidOutCircuit::_claim_history(bool untitled) const
{
    if (const QString file = _history_file(untitled); !file.isEmpty())
        HistoryLocks::claim(file);
}

bool LaidOutCircuit::_keeps_history(bool untitled) const
{
    const QString file = _history_file(untitled);
    return file.isEmpty() || !HistoryLocks::claimed_folder(file).isEmpty();
}

QString LaidOutCircuit::get_current_snapshot_path(bool untitled) const
{
    return get_snapshot_path(untitled, _versions->current);
}

void LaidOutCircuit::push_undo_state(const std::string& action_name, bool untitled)
{
    _require_file_circuit();
    // Before anything is deleted: the redo branch may be another copy's.
    _claim_history(untitled);
    _delete_snapshots_from(untitled, _versions->current);
    _write_snapshot(action_name, untitled);
    _count_action(action_name);
}

void LaidOutCircuit::count_undo_state(const std::string& action_name, bool untitled)
{
    _require_file_circuit();
    drop_redo_branch(untitled);
    _count_action(action_name);
}

void LaidOutCircuit::drop_redo_branch(bool untitled)
{
    _delete_snapshots_from(untitled, _versions->current + 1);
    // The versions of the new branch take the numbers of the old one, but
    // none of them is what the file holds.
    if (_versions->saved > _versions->current)
        _versions->saved = -1;
}

void LaidOutCircuit::_count_action(const std::string& action_name)
{
    // A saved version on the redo branch that this edit cuts off is gone.
    if (_versions->saved > _versions->current)
        _versions->saved = -1;
    ++_versions->current;
    _last_action = action_name;
}

void LaidOutCircuit::write_current_snapshot(const std::string& action_name, bool untitled)
{
    _require_file_circuit();
    _write_snapshot(action_name, untitled);
}

void LaidOutCircuit::_write_snapshot(const std::string& action_name, bool untitled)
{
    _require_file_circuit();
    // Also the state of a file above the level edited, written before any push.
    _claim_history(untitled);
    const QString circuit_half = get_snapshot_path(untitled, _versions->current);
    const QString layout_half = snapshot_layout_path(circuit_half);
    SnapshotMetadataGuard guard(*this);
    set_metadata("PrevAction", _last_action);
    set_metadata("NextAction", action_name);
    set_metadata("Layout", QFileInfo(layout_half).fileName().toStdString());
    make_way_for_snapshot_file(circuit_half);
    make_way_for_snapshot_file(layout_half);
    _write_circuit_file(QFile::encodeName(circuit_half).toStdString(), true);
    _write_layout_file(layout_half);
    make_file_hidden(QFile::encodeName(circuit_half).toStdString());
    make_file_hidden(QFile::encodeName(layout_half).toStdString());
}

LaidOutCircuit::StepChange LaidOutCircuit::drop_step_if_unchanged(bool untitled)
{
    _require_file_circuit();
    if (_versions->current < 1)
        return StepChange::circuit;
    const QString before = get_snapshot_path(untitled, _versions->current - 1);
    const QString after = get_snapshot_path(untitled, _versions->current);
    if (circuit_state(before) != circuit_state(after))
        return StepChange::circuit;
    if (file_bytes(snapshot_layout_path(before)) != file_bytes(snapshot_layout_path(after)))
        return StepChange::layout_only;
    QFile::remove(after);
    QFile::remove(snapshot_layout_path(after));
    --_versions->current;
    return StepChange::nothing;
}

void LaidOutCircuit::restore_layout_metadata(const std::string& layout)
{
    remove_metadata("PrevAction");
    remove_metadata("NextAction");
    set_metadata("Layout", layout);
}

void LaidOutCircuit::_delete_snapshots_from(bool untitled, int first) const
{
    for (int n = first;; ++n) {
        const QString circuit_half = get_snapshot_path(untitled, n);
        if (!QFileInfo::exists(circuit_half))
            return;
        QFile::remove(circuit_half);
        QFile::remove(snapshot_layout_path(circuit_half));
    }
}

void LaidOutCircuit::discard_undo_history(bool untitled)
{
    if (get_enclosing_file_circuit() != this)
        return;
    // Snapshots this copy never claimed are another copy's history, or the
    // work a crash left for recovery: they stay.
    if (_keeps_history(untitled)) {
        _delete_snapshots_from(untitled, 0);
        if (const QString file = _history_file(untitled); !file.isEmpty()) {
            HistoryPositionRecord(history_place_for_file(file)).remove();
            HistoryLocks::release(file);
        }
    }
    _versions->current = 0;
}

void LaidOutCircuit::remove_undo_snapshots(bool untitled)
{
    discard_undo_history(untitled);
    for (Component* component : get_components())
        if (auto* circuit = dynamic_cast<LaidOutCircuit*>(component))
            circuit->remove_undo_snapshots(untitled);
}

#pragma once

#include <QString>

#include <optional>

// The version of a circuit file's undo history that this copy of the program
// shows, kept beside its snapshots (SnapshotFiles.h) at every edit, undo and
// redo. After an undo the newest snapshot is the state to redo: a copy that
// stopped without saving is taken back to the version the user had, which
// only this record tells.
class HistoryPositionRecord {
public:
    explicit HistoryPositionRecord(QString circuit_file_path);

    // Where the version cannot be written, no record stays to offer an older one.
    void write(int version) const noexcept;
    void remove() const noexcept;
    // The version shown when a copy stopped without saving: recorded after
    // the circuit file was last changed, its snapshot still there. None when
    // the file holds the work (saved since, or nothing done), and for a
    // record that names no snapshot.
    std::optional<int> unsaved_version() const;

private:
    QString _circuit_file;
};

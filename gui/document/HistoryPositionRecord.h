#pragma once

#include "document/HistoryPlace.h"

#include <QString>

#include <optional>

// The version of a circuit file's undo history that a copy of the program
// shows, and the version it last saved, kept with its snapshots
// (HistoryPlace) at every edit, undo, redo and save. After an undo the newest
// snapshot is the state to redo: a copy that stopped without saving is taken
// back to the version the user had, which only this record tells, and one
// that stopped where its file held the work (saved, or undone back to the
// save) left nothing to take back.
class HistoryPositionRecord {
public:
    explicit HistoryPositionRecord(HistoryPlace place);

    // `saved` is -1 when no version of the history is what the file holds.
    // Where the record cannot be written, none stays to offer an older version.
    void write(int shown, int saved) const noexcept;
    void remove() const noexcept;
    struct Shown {
        int version;
        // The file lacks it: it was never saved, or undone from.
        bool unsaved;
    };
    // The version a copy that stopped showed: the one the record names,
    // unsaved unless it was the one saved. A record that cannot be read, or
    // names no snapshot, counts as none: then the newest snapshot before a
    // gap stands for unsaved work, when it is newer than the file.
    std::optional<Shown> shown_version(const QString& circuit_file) const;
    // The file was changed after the record was written: saved by another
    // copy, or by another program.
    bool file_changed_since(const QString& circuit_file) const;

private:
    struct Versions {
        int shown;
        int saved;
    };
    std::optional<Versions> _read() const;

    HistoryPlace _place;
};

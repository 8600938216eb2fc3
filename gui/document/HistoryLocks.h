#pragma once

#include "document/ProcessLockFile.h"
#include "document/StoppedHistory.h"

#include <QString>

#include <optional>
#include <vector>

// Which copy of the program keeps a circuit file's undo history where every
// copy looks for it (SnapshotFiles.h). A copy claims a file at its first edit
// of it, or when it takes over the work a stopped copy left; the first to
// claim holds a lock there for as long as it keeps that history. A second
// copy on the same file keeps its own history apart, in a folder of its run
// under a lock of its own, so that nothing it does, no edit, undo or quit,
// writes into or removes the first's. A copy that stopped holds nothing,
// whoever owns its lock file: the next copy takes the lock over, and finds
// the work the stopped copy left wherever it kept it.
//
// Claims are the process's own, for every document in it, from the first
// claim of a file until its release. A file is known by its real path.
class HistoryLocks {
public:
    // The folder where this copy keeps the file's history from now until
    // `release`: the shared one under its lock; the user's own folder where
    // no one holds the lock beside the file but it cannot be taken over; or
    // apart when another running copy holds the lock. A file claimed before
    // keeps its folder. Throws Error when no folder can be had.
    static QString claim(const QString& circuit_file_path);
    // Empty when the file is not claimed.
    static QString claimed_folder(const QString& circuit_file_path);
    // Lets go of the lock and of the claim; a folder kept apart goes with it.
    static void release(const QString& circuit_file_path);
    // The running copy that holds the file's lock, when it is another one.
    static std::optional<ProcessLockFile::Holder> other_holder(const QString& circuit_file_path);
    // The histories of the file that copies which stopped without Quit left,
    // wherever each kept it, the one changed last first; each held by this
    // copy until it goes.
    static std::vector<StoppedHistory> stopped_histories(const QString& circuit_file_path);
};

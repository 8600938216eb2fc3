#pragma once

#include "document/ProcessLockFile.h"

#include <QString>

#include <optional>

// Which copy of the program keeps a circuit file's undo history where every
// copy looks for it (SnapshotFiles.h). A copy claims a file at its first edit
// of it, or when it takes over the history a crashed copy left; the first to
// claim holds a lock there for as long as it keeps that history. A second
// copy on the same file keeps its own history apart, so that nothing it
// does, no edit, undo or quit, writes into or removes the first's. A copy
// that crashed holds nothing: the next copy takes the lock over with the
// history the crash left, which crash recovery offers.
//
// Claims are the process's own, for every document in it, from the first
// claim of a file until its release.
class HistoryLocks {
public:
    enum class Place { unclaimed, shared, apart };

    // Where this copy keeps the file's history from now until `release`: in
    // the shared place under the lock, or apart when another running copy
    // holds the lock there (or no lock can be made). A file claimed before
    // keeps its place.
    static Place claim(const QString& circuit_file_path);
    static Place place(const QString& circuit_file_path);
    // Lets go of the lock, if this copy held it, and of the claim.
    static void release(const QString& circuit_file_path);
    // The running copy that holds the file's lock, when it is another one.
    static std::optional<ProcessLockFile::Holder> other_holder(const QString& circuit_file_path);
};

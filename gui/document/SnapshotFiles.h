#pragma once

#include <QString>

// Where the undo snapshots of a circuit file lie. A snapshot n is a pair of
// hidden files: the circuit half "<folder>/.temp.<n>.<name>" and its layout
// half with ".clt" in place of a last ".ctc", else with ".clt" added, as the
// file's own layout is named. Beside them lie the lock of the copy of the
// program that keeps them (".temp.lock.<name>", HistoryLocks) and the
// version that copy shows (".temp.version.<name>", HistoryPositionRecord).
//
// They lie beside the circuit file, or, when that folder cannot be written
// (an installed example, a read-only share), in a private folder of the user
// for that file; the lookups for crash recovery ask the same place. A copy
// that finds another running copy keeping the file's history there keeps its
// own apart, in a private folder of its run, and never touches the other's.

QString snapshot_file_path(int n, const QString& folder, const QString& name);
// Never the circuit half itself, whatever its name ends in.
QString snapshot_layout_path(const QString& circuit_half);

// Throws Error when no folder for the file's snapshots can be had.
QString snapshot_folder_for_file(const QString& circuit_file_path);
// Where every copy of the program looks for the file's history, whichever
// copy keeps it. Throws Error as above.
QString shared_snapshot_folder(const QString& circuit_file_path);
// A private folder made once per run and removed at its end, for untitled
// documents and for the histories this copy keeps apart. Throws Error when
// it cannot be made.
QString untitled_snapshot_folder();

QString snapshot_path_for_file(int n, const QString& circuit_file_path);
// False for negative numbers and where no snapshot folder can be had.
bool snapshot_exists(int n, const QString& circuit_file_path);
// The lock file in the shared folder; throws Error as above.
QString snapshot_lock_path(const QString& circuit_file_path);
// The record of the version shown, beside this copy's snapshots; throws Error as above.
QString snapshot_version_path(const QString& circuit_file_path);

// A snapshot is the program's own hidden file, which no user edits: one left
// read-only (by hand, or copied from a read-only medium) makes way for the
// new one rather than refuse every edit from then on. So does a link in its
// place: the writer would follow it and replace whatever file it names, in a
// shared folder one that someone else chose.
void make_way_for_snapshot_file(const QString& path);

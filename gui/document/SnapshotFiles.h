#pragma once

#include "document/HistoryPlace.h"

#include <QString>

// Where the undo snapshots of a circuit file lie. A snapshot n is a pair of
// hidden files: the circuit half "<folder>/.temp.<n>.<name>" and its layout
// half with ".clt" in place of a last ".ctc", else with ".clt" added, as the
// file's own layout is named. Beside them lie the lock of the copy of the
// program that keeps them (".temp.lock.<name>", HistoryLocks) and the
// version that copy shows (".temp.version.<name>", HistoryPositionRecord).
//
// A file is known by its real path, its links resolved: every copy of the
// program on it finds the same history, whichever link it was opened
// through. The history lies beside the real file, or, when that folder
// cannot be written (an installed example, a read-only share) or another
// user's lock there cannot be taken over, in the user's own folder for that
// file. A copy that finds another running copy keeping the file's history
// there keeps its own apart, in a folder of its run below the user's own
// folder for the file, where a later start finds it should the copy stop
// without Quit.

QString snapshot_file_path(int n, const QString& folder, const QString& name);
// Never the circuit half itself, whatever its name ends in.
QString snapshot_layout_path(const QString& circuit_half);

// The real path of a circuit file: absolute, without "." and "..", its links
// resolved. A file that does not exist yet still has one.
QString history_identity(const QString& circuit_file_path);
// The folder beside the real file when this user may write there; empty otherwise.
QString folder_beside(const QString& circuit_file_path);
// The user's own folder for the file's history; made when missing with
// `make`, else empty when missing. Throws Error when it cannot be had.
QString user_history_folder(const QString& circuit_file_path, bool make);
// This copy's history of the file: in the folder it claimed, else where
// every copy looks first, beside the file, else in the user's own folder.
// Throws Error as above.
HistoryPlace history_place_for_file(const QString& circuit_file_path);
// A private folder made once per run and removed at its end, for the
// snapshots of an untitled document; those of runs that ended without
// removing theirs go when it is made. Throws Error when it cannot be made.
QString untitled_snapshot_folder();

QString snapshot_path_for_file(int n, const QString& circuit_file_path);

// A snapshot is the program's own hidden file, which no user edits: one left
// read-only (by hand, or copied from a read-only medium) makes way for the
// new one rather than refuse every edit from then on. So does a link in its
// place: the writer would follow it and replace whatever file it names, in a
// shared folder one that someone else chose.
void make_way_for_snapshot_file(const QString& path);

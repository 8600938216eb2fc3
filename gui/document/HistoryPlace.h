#pragma once

#include <QString>

// The undo history of one circuit file in one folder (SnapshotFiles.h): its
// numbered snapshots, the record of the version shown and the lock of the
// copy of the program that keeps them.
class HistoryPlace {
public:
    HistoryPlace(QString folder, QString file_name);

    const QString& folder() const { return _folder; }
    // The circuit half of snapshot n.
    QString snapshot(int n) const;
    QString record() const;
    QString lock() const;

    // False for negative numbers.
    bool snapshot_exists(int n) const;
    // The number before the first missing snapshot: -1 without snapshot 0.
    int newest_snapshot_index() const;
    // Whether snapshot n was changed strictly later than the circuit file;
    // false for a negative n and for a file that cannot be examined.
    bool snapshot_newer_than_file(int n, const QString& circuit_file) const;
    // Whether any snapshot or a record of the file lies here.
    bool holds_history() const;
    // Every snapshot of the file here, wherever the numbers stop, and the record.
    void remove_history() const;

private:
    // Whether the name is one of a snapshot half of the file.
    bool is_snapshot_name(const QString& name) const;

    QString _folder;
    QString _name;
};

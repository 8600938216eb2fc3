/*
 * Stores two numbers, the version shown and the one saved, as a line of text beside the snapshots.
 * Reading accepts them only when both parse and the shown snapshot exists; otherwise shown_version
 * falls back to comparing the newest snapshot's time with the circuit file's.
 */
#include "document/HistoryPositionRecord.h"

#include "Error.h"
#include "Support/AtomicFile.h"
#include "Support/FileUtils.h"
#include "document/SnapshotFiles.h"

#include <QFile>

#include <string>
#include <utility>

HistoryPositionRecord::HistoryPositionRecord(HistoryPlace place) : _place(std::move(place)) {}

void HistoryPositionRecord::write(int shown, int saved) const noexcept
{
    try {
        make_way_for_snapshot_file(_place.record());
        write_file_atomically(QFile::encodeName(_place.record()).toStdString(),
                              std::to_string(shown) + " " + std::to_string(saved) + "\n");
    } catch (const Error&) {
        remove();
    }
}

void HistoryPositionRecord::remove() const noexcept
{
    QFile::remove(_place.record());
}

std::optional<HistoryPositionRecord::Versions> HistoryPositionRecord::_read() const
{
    QFile record(_place.record());
    if (!record.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList numbers = QString::fromLatin1(record.read(64)).simplified().split(' ');
    bool shown_read = false;
    bool saved_read = false;
    // For a missing number value() gives an empty string, whose toInt fails, so a short record is
    // rejected below instead of read out of range.
    const Versions versions{numbers.value(0).toInt(&shown_read), numbers.value(1).toInt(&saved_read)};
    if (numbers.size() != 2 || !shown_read || !saved_read || !_place.snapshot_exists(versions.shown))
        return std::nullopt;
    return versions;
}

std::optional<HistoryPositionRecord::Shown> HistoryPositionRecord::shown_version(const QString& circuit_file) const
{
    // A record "5 3" gives version 5, unsaved, and "3 3" gives version 3 with nothing unsaved. A
    // saved version of -1 never equals the shown one, which is at least 0 here.
    if (const std::optional<Versions> versions = _read())
        return Shown{versions->shown, versions->shown != versions->saved};
    const int newest = _place.newest_snapshot_index();
    if (!_place.snapshot_newer_than_file(newest, circuit_file))
        return std::nullopt;
    return Shown{newest, true};
}

bool HistoryPositionRecord::file_changed_since(const QString& circuit_file) const
{
    const std::int64_t written = file_mtime_ns(QFile::encodeName(_place.record()).toStdString());
    // Without a usable record there is nothing to compare with, and the answer is false.
    return written != 0 && _read() && file_mtime_ns(QFile::encodeName(circuit_file).toStdString()) > written;
}

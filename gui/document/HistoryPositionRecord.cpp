#include "document/HistoryPositionRecord.h"

#include "Error.h"
#include "Support/AtomicFile.h"
#include "Support/FileUtils.h"
#include "document/SnapshotFiles.h"

#include <QFile>

#include <string>
#include <utility>

HistoryPositionRecord::HistoryPositionRecord(QString circuit_file_path) : _circuit_file(std::move(circuit_file_path))
{
}

void HistoryPositionRecord::write(int version) const noexcept
{
    try {
        const QString path = snapshot_version_path(_circuit_file);
        make_way_for_snapshot_file(path);
        write_file_atomically(QFile::encodeName(path).toStdString(), std::to_string(version) + "\n");
    } catch (const Error&) {
        remove();
    }
}

void HistoryPositionRecord::remove() const noexcept
{
    try {
        QFile::remove(snapshot_version_path(_circuit_file));
    } catch (const Error&) {
        // No folder for the history can be had, so no record lies there.
    }
}

std::optional<int> HistoryPositionRecord::unsaved_version() const
{
    QString path;
    try {
        path = snapshot_version_path(_circuit_file);
    } catch (const Error&) {
        return std::nullopt;
    }
    QFile record(path);
    if (!record.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool number = false;
    const int version = QString::fromLatin1(record.read(32)).trimmed().toInt(&number);
    if (!number || !snapshot_exists(version, _circuit_file))
        return std::nullopt;
    // Compared at the file system's full resolution: an edit within the
    // second of the last save still counts.
    const std::int64_t file_time = file_mtime_ns(QFile::encodeName(_circuit_file).toStdString());
    if (file_time == 0 || file_time >= file_mtime_ns(QFile::encodeName(path).toStdString()))
        return std::nullopt;
    return version;
}

#include "document/HistoryLocks.h"

#include "Error.h"
#include "document/SnapshotFiles.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <memory>

namespace {

// A held lock for a history kept in the shared place, none for one kept apart.
std::map<QString, std::unique_ptr<ProcessLockFile>>& claims()
{
    static std::map<QString, std::unique_ptr<ProcessLockFile>> held;
    return held;
}

QString key_of(const QString& circuit_file_path)
{
    return QDir::cleanPath(QFileInfo(circuit_file_path).absoluteFilePath());
}

}

HistoryLocks::Place HistoryLocks::claim(const QString& circuit_file_path)
{
    const QString key = key_of(circuit_file_path);
    if (const Place known = place(key); known != Place::unclaimed)
        return known;
    std::unique_ptr<ProcessLockFile> lock;
    try {
        lock = ProcessLockFile::take(snapshot_lock_path(key));
    } catch (const Error&) {
        // No shared place can be had; this copy's own still can.
    }
    const Place claimed = lock ? Place::shared : Place::apart;
    claims()[key] = std::move(lock);
    return claimed;
}

HistoryLocks::Place HistoryLocks::place(const QString& circuit_file_path)
{
    const auto claimed = claims().find(key_of(circuit_file_path));
    if (claimed == claims().end())
        return Place::unclaimed;
    return claimed->second ? Place::shared : Place::apart;
}

void HistoryLocks::release(const QString& circuit_file_path)
{
    claims().erase(key_of(circuit_file_path));
}

std::optional<ProcessLockFile::Holder> HistoryLocks::other_holder(const QString& circuit_file_path)
{
    const QString key = key_of(circuit_file_path);
    if (place(key) == Place::shared)
        return std::nullopt;
    try {
        return ProcessLockFile::holder(snapshot_lock_path(key));
    } catch (const Error&) {
        return std::nullopt;
    }
}

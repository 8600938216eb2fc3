#include "document/HistoryLocks.h"

#include "Error.h"
#include "Support/FileUtils.h"
#include "document/RunFolder.h"
#include "document/SnapshotFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <memory>

namespace {

const QString apart_prefix = QStringLiteral("apart.");

struct Claim {
    QString folder;
    std::unique_ptr<ProcessLockFile> lock;
    // Apart: the folder is the run's own, and goes with the claim.
    std::unique_ptr<RunFolder> run;
};

std::map<QString, Claim>& claims()
{
    static std::map<QString, Claim> held;
    return held;
}

QString name_of(const QString& identity)
{
    return QFileInfo(identity).fileName();
}

// The folders where every copy looks for the file's history under a lock:
// beside the file, and the user's own folder where one is there already (or
// made, with `make`).
std::vector<QString> shared_folders(const QString& circuit_file_path, bool make)
{
    std::vector<QString> folders;
    if (const QString beside = folder_beside(circuit_file_path); !beside.isEmpty())
        folders.push_back(beside);
    try {
        if (const QString own = user_history_folder(circuit_file_path, make); !own.isEmpty())
            folders.push_back(own);
    } catch (const Error&) {
        if (folders.empty())
            throw;
    }
    return folders;
}

std::int64_t last_change(const HistoryPlace& place)
{
    return std::max(file_mtime_ns(QFile::encodeName(place.record()).toStdString()),
                    file_mtime_ns(QFile::encodeName(place.snapshot(place.newest_snapshot_index())).toStdString()));
}

}

QString HistoryLocks::claim(const QString& circuit_file_path)
{
    const QString key = history_identity(circuit_file_path);
    if (const QString known = claimed_folder(key); !known.isEmpty())
        return known;
    Claim claim;
    for (const QString& folder : shared_folders(key, true)) {
        const QString lock = HistoryPlace(folder, name_of(key)).lock();
        claim.lock = ProcessLockFile::take(lock);
        if (claim.lock) {
            claim.folder = folder;
            break;
        }
        // A running copy keeps the history there; otherwise the lock is no
        // one's but cannot be taken over, and the next folder may serve.
        if (ProcessLockFile::holder(lock))
            break;
    }
    if (!claim.lock) {
        claim.run = RunFolder::make(user_history_folder(key, true), apart_prefix);
        claim.folder = claim.run->path();
    }
    return claims().emplace(key, std::move(claim)).first->second.folder;
}

QString HistoryLocks::claimed_folder(const QString& circuit_file_path)
{
    const auto claimed = claims().find(history_identity(circuit_file_path));
    return claimed == claims().end() ? QString() : claimed->second.folder;
}

void HistoryLocks::release(const QString& circuit_file_path)
{
    claims().erase(history_identity(circuit_file_path));
}

std::optional<ProcessLockFile::Holder> HistoryLocks::other_holder(const QString& circuit_file_path)
{
    const QString key = history_identity(circuit_file_path);
    const QString mine = claimed_folder(key);
    try {
        for (const QString& folder : shared_folders(key, false))
            if (folder != mine)
                if (auto holder = ProcessLockFile::holder(HistoryPlace(folder, name_of(key)).lock()))
                    return holder;
    } catch (const Error&) {
    }
    return std::nullopt;
}

std::vector<StoppedHistory> HistoryLocks::stopped_histories(const QString& circuit_file_path)
{
    const QString key = history_identity(circuit_file_path);
    const QString name = name_of(key);
    std::vector<StoppedHistory> stopped;
    try {
        for (const QString& folder : shared_folders(key, false)) {
            HistoryPlace place(folder, name);
            // Held by a running copy, this one included, it is no stopped
            // one's; one whose lock file another user made and this one may
            // not take over is that user's to take. A lock alone is one too,
            // to be cleared.
            if (!place.holds_history() && !QFileInfo::exists(place.lock()))
                continue;
            if (std::unique_ptr<ProcessLockFile> lock = ProcessLockFile::take(place.lock()))
                stopped.emplace_back(place, std::move(lock), nullptr);
        }
        if (const QString own = user_history_folder(key, false); !own.isEmpty())
            for (std::unique_ptr<RunFolder>& run : RunFolder::left_behind(own, apart_prefix))
                stopped.emplace_back(HistoryPlace(run->path(), name), nullptr, std::move(run));
    } catch (const Error&) {
        // The user's own folder is not a private one: nothing there is looked at.
    }
    std::stable_sort(stopped.begin(), stopped.end(), [](const StoppedHistory& a, const StoppedHistory& b) {
        return last_change(a.place()) > last_change(b.place());
    });
    return stopped;
}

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

// The user's own folder for the file where there is one; one that is not a
// private folder of this user is not looked into.
QString existing_user_folder(const QString& identity)
{
    try {
        return user_history_folder(identity, false);
    } catch (const Error&) {
        return {};
    }
}

// The folders where every copy looks for the file's history under a lock:
// beside the file, and the user's own folder where there is one.
std::vector<QString> shared_folders(const QString& identity)
{
    std::vector<QString> folders;
    if (const QString beside = folder_beside(identity); !beside.isEmpty())
        folders.push_back(beside);
    if (const QString own = existing_user_folder(identity); !own.isEmpty())
        folders.push_back(own);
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
    const auto take = [&claim, &key](const QString& folder) {
        claim.lock = ProcessLockFile::take(HistoryPlace(folder, name_of(key)).lock());
        if (claim.lock)
            claim.folder = folder;
        return claim.lock != nullptr;
    };
    // A running copy that keeps the history beside the file sends this one's
    // apart. A lock there that is no one's but cannot be taken over leaves
    // the user's own folder, made only then.
    const QString beside = folder_beside(key);
    const bool held_beside =
        !beside.isEmpty() && !take(beside) && ProcessLockFile::holder(HistoryPlace(beside, name_of(key)).lock());
    if (!claim.lock && !held_beside)
        take(user_history_folder(key, true));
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
    for (const QString& folder : shared_folders(key))
        if (folder != mine)
            if (auto holder = ProcessLockFile::holder(HistoryPlace(folder, name_of(key)).lock()))
                return holder;
    return std::nullopt;
}

std::vector<StoppedHistory> HistoryLocks::stopped_histories(const QString& circuit_file_path)
{
    const QString key = history_identity(circuit_file_path);
    const QString name = name_of(key);
    std::vector<StoppedHistory> stopped;
    for (const QString& folder : shared_folders(key)) {
        HistoryPlace place(folder, name);
        // Held by a running copy, this one included, it is no stopped one's;
        // one whose lock file another user made and this one may not take
        // over is that user's to take. A lock alone is one too, to be cleared.
        if (!place.holds_history() && !QFileInfo::exists(place.lock()))
            continue;
        if (std::unique_ptr<ProcessLockFile> lock = ProcessLockFile::take(place.lock()))
            stopped.emplace_back(place, std::move(lock), nullptr);
    }
    if (const QString own = existing_user_folder(key); !own.isEmpty())
        for (std::unique_ptr<RunFolder>& run : RunFolder::left_behind(own, apart_prefix))
            stopped.emplace_back(HistoryPlace(run->path(), name), nullptr, std::move(run));
    std::stable_sort(stopped.begin(), stopped.end(), [](const StoppedHistory& a, const StoppedHistory& b) {
        return last_change(a.place()) > last_change(b.place());
    });
    return stopped;
}

#include "document/SnapshotFiles.h"

#include "Error.h"
#include "Support/AtomicFile.h"
#include "Support/FileUtils.h"
#include "Support/TextUtils.h"
#include "document/HistoryLocks.h"
#include "document/RunFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool is_writable_folder(const QString& folder)
{
    return access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// One folder per real circuit path below the base, readable by its owner
// only; without `make`, empty while there is none. It is made with mkdir, which never follows a symbolic link in the last
// step, and then checked, so that nobody else can point the snapshots
// somewhere else.
QString private_snapshot_folder(const QString& base, const QString& identity, bool make)
{
    const QByteArray key = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha1).toHex();
    const QString folder = base + "/" + QString::fromLatin1(key);
    if (!make && !QFileInfo::exists(folder))
        return {};
    const QByteArray native = QFile::encodeName(folder);
    const std::string shown = path_for_message(native.toStdString());
    if (!QDir().mkpath(base) || (mkdir(native.constData(), 0700) != 0 && errno != EEXIST))
        throw Error("Cannot create the snapshot folder '%s'.", shown.c_str());
    struct stat status {};
    if (lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()
        || chmod(native.constData(), 0700) != 0)
        throw Error("The snapshot folder '%s' is not a private folder of this user.", shown.c_str());
    return folder;
}

}

QString snapshot_file_path(int n, const QString& folder, const QString& name)
{
    return folder + "/.temp." + QString::number(n) + "." + name;
}

QString snapshot_layout_path(const QString& circuit_half)
{
    // Only a ".ctc" makes way: cutting four characters off a shorter or other
    // name would reach into the snapshot's number, and every snapshot of the
    // file would share one layout half.
    if (circuit_half.endsWith(QLatin1String(".ctc")))
        return circuit_half.chopped(4) + ".clt";
    return circuit_half + ".clt";
}

QString history_identity(const QString& circuit_file_path)
{
    return QString::fromStdString(file_identity(circuit_file_path.toStdString()));
}

QString folder_beside(const QString& circuit_file_path)
{
    const QString beside = QFileInfo(history_identity(circuit_file_path)).absolutePath();
    return is_writable_folder(beside) ? beside : QString();
}

QString user_history_folder(const QString& circuit_file_path, bool make)
{
    return private_snapshot_folder(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/snapshots",
        history_identity(circuit_file_path), make);
}

HistoryPlace history_place_for_file(const QString& circuit_file_path)
{
    QString folder = HistoryLocks::claimed_folder(circuit_file_path);
    if (folder.isEmpty())
        folder = folder_beside(circuit_file_path);
    if (folder.isEmpty())
        folder = user_history_folder(circuit_file_path, true);
    return HistoryPlace(folder, QFileInfo(history_identity(circuit_file_path)).fileName());
}

QString untitled_snapshot_folder()
{
    static const QString prefix = QStringLiteral("tavrion-unsaved-");
    static std::unique_ptr<RunFolder> folder;
    if (!folder) {
        // Runs that were killed could not remove theirs.
        for (const std::unique_ptr<RunFolder>& left : RunFolder::left_behind(QDir::tempPath(), prefix))
            left->remove();
        folder = RunFolder::make(QDir::tempPath(), prefix);
    }
    return folder->path();
}

QString snapshot_path_for_file(int n, const QString& circuit_file_path)
{
    return history_place_for_file(circuit_file_path).snapshot(n);
}

void make_way_for_snapshot_file(const QString& path)
{
    if (QFileInfo(path).isSymLink() || !file_may_be_replaced(QFile::encodeName(path).toStdString()))
        QFile::remove(path);
}

#include "document/SnapshotFiles.h"

#include "Error.h"
#include "Support/AtomicFile.h"
#include "Support/TextUtils.h"
#include "document/HistoryLocks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool is_writable_folder(const QString& folder)
{
    return access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// One folder per absolute circuit path below the base, readable by its owner
// only. It is made with mkdir, which never follows a symbolic link in the last
// step, and then checked, so that nobody else can point the snapshots
// somewhere else.
QString private_snapshot_folder(const QString& base, const QString& absolute_file_path)
{
    const QByteArray key = QCryptographicHash::hash(absolute_file_path.toUtf8(), QCryptographicHash::Sha1).toHex();
    const QString folder = base + "/" + QString::fromLatin1(key);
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

QString snapshot_folder_for_file(const QString& circuit_file_path)
{
    if (HistoryLocks::place(circuit_file_path) == HistoryLocks::Place::apart)
        return private_snapshot_folder(untitled_snapshot_folder(), QFileInfo(circuit_file_path).absoluteFilePath());
    return shared_snapshot_folder(circuit_file_path);
}

QString shared_snapshot_folder(const QString& circuit_file_path)
{
    // A path without a folder names a file in the current folder.
    const QFileInfo file(circuit_file_path);
    const QString beside = file.absolutePath();
    if (is_writable_folder(beside))
        return beside;
    return private_snapshot_folder(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                                       + "/snapshots",
                                   file.absoluteFilePath());
}

QString untitled_snapshot_folder()
{
    static QTemporaryDir folder(QDir::tempPath() + "/tavrion-unsaved-XXXXXX");
    if (!folder.isValid())
        throw Error("Cannot create a private folder for the snapshots of an untitled circuit: %s.",
                    folder.errorString().toStdString().c_str());
    return folder.path();
}

QString snapshot_path_for_file(int n, const QString& circuit_file_path)
{
    return snapshot_file_path(n, snapshot_folder_for_file(circuit_file_path), QFileInfo(circuit_file_path).fileName());
}

bool snapshot_exists(int n, const QString& circuit_file_path)
{
    if (n < 0)
        return false;
    try {
        return QFileInfo::exists(snapshot_path_for_file(n, circuit_file_path));
    } catch (const Error&) {
        return false;
    }
}

QString snapshot_lock_path(const QString& circuit_file_path)
{
    return shared_snapshot_folder(circuit_file_path) + "/.temp.lock." + QFileInfo(circuit_file_path).fileName();
}

QString snapshot_version_path(const QString& circuit_file_path)
{
    return snapshot_folder_for_file(circuit_file_path) + "/.temp.version." + QFileInfo(circuit_file_path).fileName();
}

void make_way_for_snapshot_file(const QString& path)
{
    if (QFileInfo(path).isSymLink() || !file_may_be_replaced(QFile::encodeName(path).toStdString()))
        QFile::remove(path);
}

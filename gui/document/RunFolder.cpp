#include "document/RunFolder.h"

#include "Error.h"
#include "Support/TextUtils.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

RunFolder::RunFolder(QString path, std::unique_ptr<ProcessLockFile> lock, bool ours)
    : _path(std::move(path)), _lock(std::move(lock)), _ours(ours)
{
}

RunFolder::~RunFolder()
{
    if (_ours)
        remove();
}

QString RunFolder::lock_path(const QString& folder)
{
    return folder + "/.run.lock";
}

std::unique_ptr<RunFolder> RunFolder::make(const QString& base, const QString& prefix)
{
    if (!QDir().mkpath(base))
        throw Error("Cannot create the folder '%s'.", path_for_message(QFile::encodeName(base).toStdString()).c_str());
    // A later run that looks at the folders between our making one and our
    // locking it may take it for one left behind and remove it: another
    // is made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QByteArray pattern = QFile::encodeName(base + "/" + prefix) + "XXXXXX";
        if (!mkdtemp(pattern.data()))
            break;
        const QString folder = QFile::decodeName(pattern);
        if (std::unique_ptr<ProcessLockFile> lock = ProcessLockFile::take(lock_path(folder)))
            return std::unique_ptr<RunFolder>(new RunFolder(folder, std::move(lock), true));
        QDir(folder).removeRecursively();
    }
    throw Error("Cannot create a private folder in '%s'.", path_for_message(QFile::encodeName(base).toStdString()).c_str());
}

std::vector<std::unique_ptr<RunFolder>> RunFolder::left_behind(const QString& base, const QString& prefix)
{
    std::vector<std::unique_ptr<RunFolder>> left;
    const QStringList names =
        QDir(base).entryList(QStringList{prefix + "*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString folder = base + "/" + name;
        struct stat status {};
        // Only this user's own folders; one without a lock is no run's
        // folder, or one still being made.
        if (lstat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode)
            || status.st_uid != getuid() || !QFile::exists(lock_path(folder)))
            continue;
        if (std::unique_ptr<ProcessLockFile> lock = ProcessLockFile::take(lock_path(folder))) {
            lock->keep_file();
            left.push_back(std::unique_ptr<RunFolder>(new RunFolder(folder, std::move(lock), false)));
        }
    }
    return left;
}

void RunFolder::remove()
{
    const QString folder = std::exchange(_path, QString());
    if (folder.isEmpty())
        return;
    // Without its lock file no later run takes the folder for one left behind.
    std::unique_ptr<ProcessLockFile> lock = std::move(_lock);
    QFile::remove(lock_path(folder));
    lock.reset();
    QDir(folder).removeRecursively();
}

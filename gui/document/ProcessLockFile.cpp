#include "document/ProcessLockFile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSysInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

// Whether the path still names the file open at the descriptor.
bool same_file(int descriptor, const QString& path)
{
    struct stat held {};
    struct stat named {};
    return fstat(descriptor, &held) == 0 && stat(QFile::encodeName(path).constData(), &named) == 0
           && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// A file of this process, locked, put in the place of the one at the path:
// that one is no one's lock, but another user made it and this one may not
// write it. Where the folder does not let this user replace it (another
// user's file in a shared folder with the sticky bit), nothing changes.
int replace_with_own(const QString& path)
{
    QByteArray name = QFile::encodeName(path) + ".XXXXXX";
    const int descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    if (fchmod(descriptor, 0644) != 0 || flock(descriptor, LOCK_EX | LOCK_NB) != 0
        || rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
        unlink(name.constData());
        close(descriptor);
        return -1;
    }
    return descriptor;
}

}

std::unique_ptr<ProcessLockFile> ProcessLockFile::take(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // A holder that lets go removes the file between our open and our lock:
    // the file then locked is no one's lock any more, and a new one is made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A link at the lock's name is never followed: in a shared folder
        // anyone could point it at a file of this user's, which the names
        // written below would overwrite. Such a name holds no lock.
        int descriptor = open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Another user's file: its lock can still be had to look at it.
        const bool writable = descriptor >= 0;
        if (!writable && errno == EACCES)
            descriptor = open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor < 0)
            return nullptr;
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            close(descriptor);
            return nullptr;
        }
        if (!same_file(descriptor, path)) {
            close(descriptor);
            continue;
        }
        if (!writable) {
            // Still locked while the new one takes its place: no other
            // process takes the old one over meanwhile.
            const int own = replace_with_own(path);
            close(descriptor);
            if (own < 0)
                return nullptr;
            descriptor = own;
        }
        const QByteArray names =
            QByteArray::number(static_cast<qint64>(getpid())) + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
        // The names are for the user's eyes; the lock holds without them.
        if (ftruncate(descriptor, 0) == 0)
            (void)!write(descriptor, names.constData(), static_cast<size_t>(names.size()));
        return std::unique_ptr<ProcessLockFile>(new ProcessLockFile(descriptor, path));
    }
    return nullptr;
}

std::optional<ProcessLockFile::Holder> ProcessLockFile::holder(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (flock(file.handle(), LOCK_SH | LOCK_NB) == 0)
        return std::nullopt;
    const QList<QByteArray> names = file.read(1024).split('\n');
    Holder holder;
    // A file that does not name its holder (damaged, or not written yet)
    // is still held.
    bool number = false;
    holder.process = names.value(0).toLongLong(&number);
    if (!number || holder.process <= 0)
        holder.process = 0;
    else
        holder.host = QString::fromUtf8(names.value(1)).left(255);
    return holder;
}

ProcessLockFile::ProcessLockFile(int descriptor, QString path) : _descriptor(descriptor), _path(std::move(path)) {}

ProcessLockFile::~ProcessLockFile()
{
    if (!_keep_file && same_file(_descriptor, _path))
        unlink(QFile::encodeName(_path).constData());
    close(_descriptor);
}

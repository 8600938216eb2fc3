#include "document/ProcessLockFile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSysInfo>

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

}

std::unique_ptr<ProcessLockFile> ProcessLockFile::take(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // A holder that lets go removes the file between our open and our lock:
    // the file then locked is no one's lock any more, and a new one is made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int descriptor = open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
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
    holder.process = names.value(0).toLongLong();
    holder.host = QString::fromUtf8(names.value(1));
    return holder;
}

ProcessLockFile::ProcessLockFile(int descriptor, QString path) : _descriptor(descriptor), _path(std::move(path)) {}

ProcessLockFile::~ProcessLockFile()
{
    if (same_file(_descriptor, _path))
        unlink(QFile::encodeName(_path).constData());
    close(_descriptor);
}

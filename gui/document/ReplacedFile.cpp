#include "document/ReplacedFile.h"

#include "Error.h"
#include "Support/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

ReplacedFile::ReplacedFile(const QString& path)
    : _path(path), _existed(QFileInfo::exists(path) || QFileInfo(path).isSymLink())
{
    QFile file(path);
    struct stat status;
    if (_existed && file.open(QIODevice::ReadOnly) && ::stat(path.toStdString().c_str(), &status) == 0) {
        _bytes = file.readAll();
        _modified = status.st_mtim;
    }
}

void ReplacedFile::put_back() const
{
    if (!_existed) {
        QFile::remove(_path);
        return;
    }
    if (!_bytes)
        return;
    try {
        write_file_atomically(_path.toStdString(), std::string_view(_bytes->constData(), _bytes->size()));
    } catch (const Error&) {
        // The save has failed and said so; the file keeps what it wrote.
        return;
    }
    // Older than the work kept beside it, the file still shows that work as
    // crash data, should the program end before the next save.
    const timespec times[2] = {{0, UTIME_OMIT}, _modified};
    (void)::utimensat(AT_FDCWD, _path.toStdString().c_str(), times, 0);
}

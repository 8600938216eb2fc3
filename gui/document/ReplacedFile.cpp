#include "document/ReplacedFile.h"

#include "Error.h"
#include "Support/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

ReplacedFile::ReplacedFile(const QString& path) : _path(path), _existed(QFileInfo::exists(path))
{
    QFile file(path);
    if (_existed && file.open(QIODevice::ReadOnly))
        _bytes = file.readAll();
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
    }
}

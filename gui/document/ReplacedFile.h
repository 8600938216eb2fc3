#pragma once

#include <QByteArray>
#include <QString>

#include <ctime>
#include <optional>

// The file at a path as it stood before a save that writes more than one
// file replaces it: when a later file of the save fails, this one is put
// back, so that the failed save leaves the folder as it found it. Where the
// path is a symbolic link, the file it names is what the save replaced, and
// what is put back.
class ReplacedFile {
public:
    explicit ReplacedFile(const QString& path);

    // Removes the file the save made there, or writes the old bytes back
    // with their old modification time. A file that was there but could not
    // be read is left as the save wrote it: nothing known could be put back.
    void put_back() const;

private:
    QString _path;
    // Anything stood at the path, a link to nothing too, which no save
    // writes through and none may remove.
    bool _existed;
    std::optional<QByteArray> _bytes;
    timespec _modified{};
};

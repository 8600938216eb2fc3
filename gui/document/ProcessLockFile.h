#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

// A lock file that one process holds through a lock of the system on the
// open file. The system lets go of it when the process ends, however it
// ends: the file a crashed process leaves is no one's lock, and the next
// process takes it over, also where another user made the file. The file
// names the holder, for the user's sake.
class ProcessLockFile {
public:
    struct Holder {
        // 0 when the file does not say.
        qint64 process = 0;
        QString host;
    };

    // The lock at the path, held until the object goes; null when another
    // process (or another lock of this one) holds it, or the file cannot be
    // made, or put in the place of another user's file no one holds.
    static std::unique_ptr<ProcessLockFile> take(const QString& path);
    // Who holds the lock at the path; none when no one does.
    static std::optional<Holder> holder(const QString& path);

    // Removes the file, if it is still the one held, and lets go.
    ~ProcessLockFile();
    // The file stays when the lock goes: it marks the folder as one that a
    // run holds, or held.
    void keep_file() { _keep_file = true; }
    ProcessLockFile(const ProcessLockFile&) = delete;
    ProcessLockFile& operator=(const ProcessLockFile&) = delete;

private:
    ProcessLockFile(int descriptor, QString path);

    int _descriptor;
    QString _path;
    bool _keep_file = false;
};

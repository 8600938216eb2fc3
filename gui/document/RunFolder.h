#pragma once

#include "document/ProcessLockFile.h"

#include <QString>

#include <memory>
#include <vector>

// A private folder that belongs to one run of the program for as long as it
// runs: a lock in it says so, and the system lets go of that lock however
// the run ends. A later run takes over a folder whose run has gone, to look
// at what it holds or to remove it; without that a run killed leaves its
// folder for good.
class RunFolder {
public:
    // A new folder "<prefix>XXXXXX" below `base` (made when missing), readable
    // by this user only; it goes when the object does. Throws Error.
    static std::unique_ptr<RunFolder> make(const QString& base, const QString& prefix);
    // The folders of this user below `base` with that prefix whose run has
    // gone, each now held by this run; they stay unless removed.
    static std::vector<std::unique_ptr<RunFolder>> left_behind(const QString& base, const QString& prefix);

    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const QString& path() const { return _path; }
    // The folder and all in it go now.
    void remove();

private:
    RunFolder(QString path, std::unique_ptr<ProcessLockFile> lock, bool ours);
    static QString lock_path(const QString& folder);

    QString _path;
    std::unique_ptr<ProcessLockFile> _lock;
    // Made by this run: it goes with the run.
    bool _ours;
};

#pragma once

#include "document/HistoryPlace.h"
#include "document/ProcessLockFile.h"
#include "document/RunFolder.h"

#include <memory>

// The undo history of a file that a copy of the program left when it
// stopped without Quit (killed, crashed, the machine went down): its lock is
// no one's. This copy holds it from the moment it is found, so that no other
// copy starting meanwhile offers or removes it too, and lets go of it with
// the object; it stays on disk until removed.
class StoppedHistory {
public:
    // `run` is the folder of the stopped copy's run that holds the history,
    // when it was kept apart; `lock` is its lock in a shared folder otherwise.
    StoppedHistory(HistoryPlace place, std::unique_ptr<ProcessLockFile> lock, std::unique_ptr<RunFolder> run);

    const HistoryPlace& place() const { return _place; }
    // Its snapshots and its record go, and the folder of its run with them.
    void remove();

private:
    HistoryPlace _place;
    std::unique_ptr<ProcessLockFile> _lock;
    std::unique_ptr<RunFolder> _run;
};

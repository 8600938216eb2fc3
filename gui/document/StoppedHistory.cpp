/*
 * Removes the history's files first, then the run's folder, and lets go of the lock only after
 * both.
 */
#include "document/StoppedHistory.h"

#include <utility>

StoppedHistory::StoppedHistory(HistoryPlace place, std::unique_ptr<ProcessLockFile> lock, std::unique_ptr<RunFolder> run)
    : _place(std::move(place)), _lock(std::move(lock)), _run(std::move(run))
{
}

void StoppedHistory::remove()
{
    _place.remove_history();
    if (_run)
        _run->remove();
    _run.reset();
    _lock.reset();
}

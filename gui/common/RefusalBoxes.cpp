/*
 * Collects refusals in a queue and shows them from one queued call. report() posts that call only
 * when none is pending and no box is open; _show_waiting() then empties the queue.
 */
#include "common/RefusalBoxes.h"

#include "common/MessageBoxes.h"

#include <algorithm>

void RefusalBoxes::report(const Refusal& refusal)
{
    if (_shown == refusal || std::find(_waiting.begin(), _waiting.end(), refusal) != _waiting.end())
        return;
    _waiting.push_back(refusal);
    // While a box is open, the loop that shows it takes the new one next.
    if (_show_queued || _shown)
        return;
    _show_queued = true;
    QMetaObject::invokeMethod(this, &RefusalBoxes::_show_waiting, Qt::QueuedConnection);
}

void RefusalBoxes::_show_waiting()
{
    // Reset before the loop: while a box is open, _shown holds back further calls instead.
    _show_queued = false;
    while (!_waiting.empty()) {
        _shown = _waiting.front();
        _waiting.pop_front();
        if (_shown->notice_width > 0)
            DisplayInfo(_shown->title, _shown->text, _shown->notice_width);
        else
            DisplayAlert(_shown->title, _shown->text);
        _shown.reset();
    }
}

#pragma once

#include "common/Refusal.h"

#include <QObject>

#include <deque>
#include <optional>

// Shows why typed texts and commands were refused, each in a box of its
// own, but only once the event at hand has returned: a box runs a nested
// event loop, and one opened while a view commits a cell editor lets the
// editor be deleted under the view. The boxes come one after the other, in
// the order the refusals were reported. A refusal reported again while the
// same one waits for its box, or is in it, is shown once: the box itself
// takes the focus from the editor that was refused, which reports it anew.
class RefusalBoxes : public QObject {
    Q_OBJECT

public:
    void report(const Refusal& refusal);

private:
    void _show_waiting();

    std::deque<Refusal> _waiting;
    std::optional<Refusal> _shown;
    bool _show_queued = false;
};

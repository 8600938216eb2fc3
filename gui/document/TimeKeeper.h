#pragma once

#include "Support/TimeUtils.h"

#include <QObject>

#include <cstdint>

// The open document's one notion of time, in nanoseconds: the range with
// results, the signal analyzer's visible range, the displayed time and the
// latest time it can be given. Every view that shows values listens to
// `time_has_changed`. The keeper stores what it is given; no order is
// enforced between the six times.
class TimeKeeper : public QObject {
    Q_OBJECT
public:
    using Time = std::int32_t;

    Time get_start_time() const { return _start_time; }
    Time get_end_time() const { return _end_time; }
    Time get_view_start() const { return _view_start; }
    Time get_view_end() const { return _view_end; }
    Time get_current_time() const { return _current_time; }
    // The end of the time controls' range, up to which every field of the
    // displayed time takes a typed time: where the last run ended, or the
    // longest time a run reaches before a run of the sequence shown.
    Time get_latest_displayed_time() const { return _latest_displayed_time; }

    // The four range setters stay silent when nothing changes.
    void set_start_time(Time time);
    void set_end_time(Time time);
    void set_view_start(Time time);
    void set_view_end(Time time);
    // Always announces, so that setting the same time again refreshes every view.
    void set_current_time(Time time);
    // Silent: no value shown depends on it.
    void set_latest_displayed_time(Time time) { _latest_displayed_time = time; }

signals:
    void time_has_changed(TimeKeeper* keeper);

private:
    void _change(Time& stored, Time time);

    Time _start_time = 0;
    Time _end_time = 100;
    Time _view_start = 0;
    Time _view_end = 100;
    Time _current_time = 0;
    Time _latest_displayed_time = longest_stop_time;
};

#pragma once

#include "Support/TimeUtils.h"

#include <QObject>

#include <cstdint>

// The open document's one notion of time, in nanoseconds: the range with
// results, the signal analyzer's visible range, the displayed time and the
// range it may take. Every view that shows values listens to
// `time_has_changed`. No order is enforced between the range with results
// and the visible range; the displayed time is always within its range, so
// that no view shows a value for a time the last run did not reach, or the
// run going on has not got to yet, and all of them show one time.
class TimeKeeper : public QObject {
    Q_OBJECT
public:
    using Time = std::int32_t;

    // What the end of the displayed time's range is.
    enum class RangeEnd {
        // Where the last run ended.
        last_run,
        // Where the run going on has got to: the end time, which each of its
        // ticks moves on.
        running,
        // Before a run of the sequence shown, or once its results are
        // cleared: where the sequence ends.
        sequence,
    };

    Time get_start_time() const { return _start_time; }
    Time get_end_time() const { return _end_time; }
    Time get_view_start() const { return _view_start; }
    Time get_view_end() const { return _view_end; }
    // The displayed time, within 0 and the latest displayed time.
    Time get_current_time() const { return displayable(_current_time); }
    // The end of the displayed time's range, and of the time controls'.
    Time get_latest_displayed_time() const { return _latest_displayed_time; }
    RangeEnd get_range_end() const { return _range_end; }
    // The time as the displayed time takes it: within 0 and the latest
    // displayed time.
    Time displayable(std::int64_t time) const;

    // The four range setters stay silent when nothing changes. While there
    // are results, the end time is also the end of the displayed time's
    // range.
    void set_start_time(Time time);
    void set_end_time(Time time);
    void set_view_start(Time time);
    void set_view_end(Time time);
    // Takes the time as `displayable` keeps it. Always announces, so that
    // setting the same time again refreshes every view.
    void set_current_time(Time time);
    // The time controls' steps go on from the time as the steps left it: a
    // step back from 0 leaves it below 0, where a step forward starts from,
    // though every view shows 0 meanwhile. No step goes past the latest
    // displayed time. Always announces.
    void step_current_time(Time delta);
    // A new range: the displayed time is kept within it, and announced when
    // that moves it. The time set goes to the range too, except in the range
    // of a run going on, which keeps it until the run has got there.
    void set_displayed_range(Time latest, RangeEnd end);
    // A run begins: the last run's results are gone and nothing is
    // simulated yet. The displayed time goes no further than the run gets;
    // the time set is shown again once the run has got to it.
    void begin_run();
    // The results are cleared: none are left, and the displayed time takes
    // the times of the sequence, which ends at `sequence_end`, as before its
    // first run. The time set stays for the next run to get to.
    void drop_results(Time sequence_end);

signals:
    void time_has_changed(TimeKeeper* keeper);
    // The end of the displayed time's range moved; announced before the
    // time it moves, so that controls limited to the range can show it.
    void displayed_range_changed(TimeKeeper* keeper);

private:
    void _change(Time& stored, Time time);
    // Stores the range and the end time, announcing each change once.
    void _set_range(Time latest, RangeEnd end, Time end_time);

    Time _start_time = 0;
    Time _end_time = 100;
    Time _view_start = 0;
    Time _view_end = 100;
    // As set or stepped: below 0 after steps back from 0; past the latest
    // displayed time only until a run, or the range of a sequence, fixes
    // the range.
    Time _current_time = 0;
    // Nothing has run and no sequence is shown: only 0.
    Time _latest_displayed_time = 0;
    RangeEnd _range_end = RangeEnd::sequence;
};

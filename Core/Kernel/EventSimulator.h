#pragma once

#include "Kernel/ActionSet.h"
#include "Kernel/EvalAction.h"
#include "Kernel/FutureQueue.h"
#include "Kernel/PlainKernel.h"
#include "ThreadContract.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <unordered_set>

class Component;
class Net;
class Port;

// The kernel that moves simulated time forward; one per process. Parts post
// evaluations of themselves, ports post updates of the nets they drive, and a
// run executes the actions in time order up to a target time.
//
// Actions for other times wait in the future queue; actions for the time being
// processed go to the same-time list. An action equal to one already queued
// for its time is dropped; for the current time that includes the actions
// already run in this time step, because the list is emptied only when a
// drain completes. A time is taken out of the queue when it is run; a time
// earlier than the one being run, posted during a run, waits for the next run.
//
// Threads (see ThreadContract.h): a run happens on one thread. The current
// time and the stop byte are the only state another thread touches during a
// run (progress display, stop button).
//
// Lifetime: the process owns the one simulator. `create` makes it on first
// need and it lives until `delete_instance`, which only the program's main
// thread calls, once no other thread can ask for it (in practice only tests,
// between cases; the programs keep it to the end of the process). A verifier
// borrows it for its circuit (`set_top_component`) and gives it back when
// destroyed, on whatever thread, without deleting it: a GUI thread polling
// `instance()->current_time()` never meets a deleted simulator.
class EventSimulator {
public:
    static constexpr int max_same_time_actions = 1000;

    // Inline, as every port and part asks for it at every change.
    static EventSimulator* instance() { return _instance.load(std::memory_order_acquire); } // any thread
    // The existing simulator, whatever its top component; otherwise a new one.
    static EventSimulator* create(Component* top); // simulation thread
    static void delete_instance(); // between runs
    // Destructors of components, ports and nets call these so that no queue
    // keeps a pointer to a destroyed object.
    static void forget(const Component* component); // simulation thread
    static void forget(const Net* net); // simulation thread
    static void forget(const Port* port); // simulation thread

    // Throws Error "Simulator already created!\n" when one exists.
    explicit EventSimulator(Component* top); // simulation thread
    EventSimulator(const EventSimulator&) = delete;
    EventSimulator& operator=(const EventSimulator&) = delete;
    virtual ~EventSimulator(); // between runs

    void schedule_evaluation(int time, Component* component, Port* port); // simulation thread
    // `Driven` is the driven value as the port holds it: a `const Value&`,
    // a one-bit level (char) that copies no value, or a value packed for
    // the port's width (ValueHistory::Packed) without its text.
    template <class Driven>
    void schedule_net_update(int time, Net* net, Port* port, Driven driven); // simulation thread
    void schedule_net_update(int time, Net* net, Port* port, const Value& value) // simulation thread
    {
        schedule_net_update<const Value&>(time, net, port, value);
    }
    // schedule_net_update of `count` levels, in turn, alternating between
    // `first` and `second`: `first` at `time`, `second` `gap` later, `first`
    // again `period` after `time`, and so on (0 <= gap <= period, every time
    // within the time range): a clock's edges laid out at the start.
    void schedule_alternating_net_updates(Net* net, Port* port, char first, char second, int time, int gap,
                                          int period, std::int64_t count); // simulation thread

    // Whether a net that one driver alone drives, and only parts reading
    // earlier inputs read (Net::takes_change_at_once), takes that driver's
    // change at once, within the action that made it, or as an action of its
    // own in the same time step. Both give the same histories; at once saves
    // the action. Process-wide and on by default; a run reads it when it
    // starts, so a change reaches the next run.
    static void set_at_once_net_updates(bool on) { _at_once_net_updates.store(on, std::memory_order_relaxed); } // between runs
    static bool at_once_net_updates() { return _at_once_net_updates.load(std::memory_order_relaxed); } // any thread

    int current_time() const { return _current_time.load(std::memory_order_relaxed); } // any thread
    // Whether a change recorded for `time` may reach such a net at once: a
    // run is executing the time step of `time`, with at-once updates on,
    // and no action of the step left to run may post ahead of the step.
    // Taken at once, the net's readers post their evaluations now; posted,
    // the update would run after those actions, and its readers' posts
    // would follow theirs in the lists of later times, whose order decides
    // which of two equal evaluations a later step runs (see
    // _may_post_ahead). Asked at every record of a gate: once a step has
    // found nothing left that posts ahead, it is one comparison, as it was
    // before any action was looked at.
    static bool takes_changes_at_once(int time) // simulation thread
    {
        return !plain_kernel
            && (time == _at_once_time
                || (time == _step_time && _step_opens_at_once()));
    }
    // takes_changes_at_once where the step's at-once time is open already;
    // false elsewhere, where the full question may open it.
    static bool takes_changes_at_once_without_call(int time) // simulation thread
    {
        return !plain_kernel && time == _at_once_time;
    }
    // Whether nothing else is queued for the time being run after the action
    // now running: an update that it posts for its own time would run right
    // after it, on what it left (Port::set_level_as_last_drive). Always
    // false in the plain kernel, which takes no change at once.
    bool runs_last_queued_action() const // simulation thread
    {
        // The drain runs after the step's list, which by then may be lent to
        // a later time: while it runs (_same_time_next past 0), only its own
        // list counts.
        return !plain_kernel && _same_time_next >= _same_time.size()
            && (_same_time_next != 0 || _running_next >= _running->size());
    }
    // Whether a run is executing the step of the time (a record at the
    // present, made by an action of its step). False in the plain kernel.
    static bool runs_step_of(int time) // simulation thread
    {
        return !plain_kernel && time == _step_time;
    }
    // takes_changes_at_once for a record made where runs_last_queued_action:
    // with nothing left in the step, nothing left posts ahead, and the
    // step's time alone decides, without a look.
    static bool takes_last_changes_at_once(int time) // simulation thread
    {
        return runs_step_of(time);
    }
    int end_time() const { return _end_time; } // simulation thread
    Component* top_component() const { return _top; } // simulation thread
    // Empties the queues and makes `top` (or none) the component that `reset`
    // resets and starts.
    void set_top_component(Component* top); // simulation thread
    // The caller's stop byte; a non-zero value ends a run between two times.
    void set_stop_flag(std::atomic<std::uint8_t>* flag) // simulation thread
    {
        thread_contract::check_simulation_thread("EventSimulator::set_stop_flag");
        _stop_flag = flag ? flag : &_never_stopped;
    }

    // Empties the queues, then resets and starts the top component.
    void reset(int end_time); // simulation thread
    // Runs every time up to and including the target. Exceptions thrown by
    // actions (and the drain limit) end the run and reach the caller. False
    // when the stop byte ended it first: the circuit's values are then
    // known only before the current time, whose step was not run.
    bool run_until(int target); // simulation thread
    void print_status() const; // simulation thread

private:
    static inline std::atomic<EventSimulator*> _instance{nullptr};
    static inline std::atomic<bool> _at_once_net_updates{true};

    // `parts` make the action (see its constructors) where it waits.
    template <class... Parts>
    bool _try_post_plainly(int time, Parts&&... parts);
    template <class... Parts>
    void _post(int time, Parts&&... parts);
    // Kept out of line: see _try_post_plainly and the kernel's MEASUREMENTS.md.
    template <class... Parts>
    [[gnu::noinline]] void _post_out_of_line(int time, Parts... parts);
    void _drop_last_if_repeat();
    // `going_on`: the time is the one after the step just run (take_next).
    // Inline in run_until, its one caller.
    inline void _run_time_step(int time, bool going_on);
    // A failed step or drain keeps what it did not run of `list` (from
    // `next` on), queued at its time; both are left empty first (a step's
    // list, the queue's own list of the time, given back).
    void _requeue_unrun(int time, ActionList& list, std::size_t& next);
    // Runs what was posted for the step's own time, `time`: the list must
    // not be empty (an empty one and its set are as the last drain left
    // them). Inline in run_until, its one caller.
    inline void _drain_same_time(int time);
    static void _execute(const EvalAction& action, int time);
    void _forget(const void* object);
    bool _is_forgotten(const EvalAction& action) const;
    void _cancel_forgotten();
    // Whether `action`, left to run in the step, may post anything for a
    // later time. An evaluation of a part that drives one value per step
    // does not: it records its outputs at the step's time only and posts
    // ahead only through its nets, whose updates go after the one being
    // asked about in either route. A net update tells its readers, which
    // post ahead, unless none of them passes anything on
    // (Net::readers_post_nothing_ahead).
    static bool _may_post_ahead(const EvalAction& action);
    // takes_changes_at_once for the step's own time where the step has not
    // yet found nothing left that posts ahead: looks through the rest of
    // the running list once (the list does not change while it runs) and
    // through what joined the same-time list since the last look, and
    // opens the step's at-once time while nothing left posts ahead. A post
    // for the present closes it again.
    bool _nothing_left_posts_ahead(); // simulation thread
    static bool _step_opens_at_once(); // simulation thread
    // The looks of _nothing_left_posts_ahead, each at a list with actions
    // left, out of line so that the question with nothing left stays short.
    [[gnu::noinline]] bool _running_rest_posts_nothing_ahead(); // simulation thread
    [[gnu::noinline]] bool _same_time_rest_posts_nothing_ahead(); // simulation thread
    bool _has_queued_actions() const;
    void _clear_queues();
    // Empties the same-time list with what is kept about it: the place
    // reached, the marks of the at-once look and the set of its actions.
    inline void _empty_same_time();

    Component* _top;
    FutureQueue _future;
    // The actions of the time being processed: the queue's own list of the
    // time, run where it is (FutureQueue::take), from `_running_next` on.
    // After a step it still names the list given back, which then holds
    // nothing of the step (it is empty, or lent to a later time, whose
    // actions the queue holds as well), and after a failure or a reset an
    // empty list.
    ActionList _not_running;
    ActionList* _running = &_not_running;
    std::size_t _running_next = 0;
    ActionSet _running_seen;
    ActionList _same_time;
    std::size_t _same_time_next = 0;
    ActionSet _same_time_seen;
    // What _nothing_left_posts_ahead found: where the actions of the
    // running list that may post ahead end (not_looked until it looks; set
    // at its start for a step of two actions in a run that has asked; not
    // asked while the list has nothing left, as in a step of one), and
    // where those of the same-time list end, as far as `_same_time_looked`.
    static constexpr std::size_t not_looked = SIZE_MAX;
    std::size_t _running_quiet_from = not_looked;
    std::size_t _same_time_looked = 0;
    std::size_t _same_time_posting_end = 0;
    int _end_time = 0;
    // The caller's stop byte, or one of our own that nothing sets: a step
    // asks a byte without asking first whether there is one.
    std::atomic<std::uint8_t> _never_stopped{0};
    std::atomic<std::uint8_t>* _stop_flag = &_never_stopped;
    std::atomic<int> _current_time{INT_MIN};
    // The time of the step that run_until executes with at-once net updates
    // on, while nothing left in the step posts ahead, and otherwise a
    // number no time equals (simulation thread only).
    static constexpr std::int64_t no_at_once_time = INT64_MIN;
    static inline std::int64_t _at_once_time = no_at_once_time;
    // The time of the step being run while at-once updates are on: the
    // step's at-once time once nothing left in it posts ahead.
    static inline std::int64_t _step_time = no_at_once_time;
    // Whether a step of the run has asked _step_opens_at_once: from then on
    // a step of two actions asks about its second at its start. A run whose
    // nets take nothing at once would pay for the look and never use it.
    static inline bool _steps_ask = false;
    // Objects destroyed while actions were queued; their actions are
    // cancelled before the queues are used again.
    std::unordered_set<const void*> _forgotten;
};

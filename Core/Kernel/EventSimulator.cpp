#include "Kernel/EventSimulator.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Components/Component.h"
#include "Error.h"
#include "TLog.h"
#include "ThreadContract.h"

#include <algorithm>
#include <cassert>

namespace {

const char* name_or_dash(const BaseObject* object)
{
    return object ? object->name().c_str() : "-";
}

void print_action(TLog& log, const char* indent, const EvalAction& action)
{
    // An evaluation carries no value; it is shown as the marker Q.
    log.log_message("%sC=%s N=%s P=%s V=%s", indent, name_or_dash(action.component()), name_or_dash(action.net()),
                    name_or_dash(action.port()), action.is_evaluation() ? "Q" : action.value().c_str());
}

}

EventSimulator* EventSimulator::create(Component* top)
{
    if (EventSimulator* existing = instance())
        return existing;
    return new EventSimulator(top);
}

void EventSimulator::delete_instance()
{
    delete instance();
}

EventSimulator::EventSimulator(Component* top)
    : _top(top)
{
    EventSimulator* expected = nullptr;
    if (!_instance.compare_exchange_strong(expected, this))
        throw Error("Simulator already created!\n");
}

EventSimulator::~EventSimulator()
{
    thread_contract::check_between_runs("EventSimulator::~EventSimulator");
    EventSimulator* expected = this;
    _instance.compare_exchange_strong(expected, nullptr);
}

void EventSimulator::forget(const Component* component)
{
    if (EventSimulator* simulator = instance()) {
        if (simulator->_top == component)
            simulator->_top = nullptr;
        simulator->_forget(component);
    }
}

void EventSimulator::forget(const Net* net)
{
    if (EventSimulator* simulator = instance())
        simulator->_forget(net);
}

void EventSimulator::forget(const Port* port)
{
    if (EventSimulator* simulator = instance())
        simulator->_forget(port);
}

void EventSimulator::_forget(const void* object)
{
    thread_contract::check_simulation_thread("EventSimulator::forget");
    if (_has_queued_actions())
        _forgotten.insert(object);
}

bool EventSimulator::_has_queued_actions() const
{
    return !_future.empty() || _running_next < _running->size() || !_same_time.empty();
}

bool EventSimulator::_is_forgotten(const EvalAction& action) const
{
    return _forgotten.count(action.component()) || _forgotten.count(action.net()) || _forgotten.count(action.port());
}

void EventSimulator::_cancel_forgotten()
{
    const auto forgotten = [this](const EvalAction& action) { return _is_forgotten(action); };
    // Entries are cancelled in place: the lists being worked through keep
    // their positions, and a queued time stays, empty, as when it is posted.
    _future.for_each([&forgotten](EvalAction& action) {
        if (forgotten(action))
            action.cancel();
    });
    for (EvalAction& action : *_running)
        if (forgotten(action))
            action.cancel();
    for (EvalAction& action : _same_time)
        if (forgotten(action))
            action.cancel();
    _forgotten.clear();
}

void EventSimulator::schedule_evaluation(int time, Component* component, Port* port)
{
    thread_contract::check_simulation_thread("EventSimulator::schedule_evaluation");
    if (!_try_post_plainly(time, component, port))
        _post_out_of_line(time, component, port);
}

template <class Driven>
void EventSimulator::schedule_net_update(int time, Net* net, Port* port, Driven driven)
{
    thread_contract::check_simulation_thread("EventSimulator::schedule_net_update");
    if (!_try_post_plainly(time, net, port, driven))
        _post_out_of_line<Net*, Port*, Driven>(time, net, port, driven);
}

template void EventSimulator::schedule_net_update<const Value&>(int, Net*, Port*, const Value&);
template void EventSimulator::schedule_net_update<char>(int, Net*, Port*, char);
template void EventSimulator::schedule_net_update<ValueHistory::Packed>(int, Net*, Port*, ValueHistory::Packed);

void EventSimulator::schedule_alternating_net_updates(Net* net, Port* port, char first, char second, int time,
                                                      int gap, int period, std::int64_t count)
{
    thread_contract::check_simulation_thread("EventSimulator::schedule_alternating_net_updates");
    const ActionBlocks::Cycle wave{time, gap, period, static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0)), 0,
                                   EvalAction(net, port, first), EvalAction(net, port, second)};
    // The times rise: those up to the present's go where schedule_net_update
    // puts them (the present's own to the same-time list); every later one
    // to the future queue, as _post would after cancelling what is
    // forgotten. The plain build posts each.
    std::uint64_t i = 0;
    for (; i < wave.count && (plain_kernel || wave.time_of(i) <= current_time()); ++i)
        schedule_net_update(static_cast<int>(wave.time_of(i)), net, port, i % 2 == 0 ? first : second);
    if (i == wave.count)
        return;
    if (!_forgotten.empty())
        _cancel_forgotten();
    _future.push_wave(wave, i);
}

template <class... Parts>
void EventSimulator::_post_out_of_line(int time, Parts... parts)
{
    _post(time, parts...);
}

template <class... Parts>
bool EventSimulator::_try_post_plainly(int time, Parts&&... parts)
{
    // What _post does in its common cases, as far as they need no call; the
    // rest is left to _post, out of line (why: the kernel's MEASUREMENTS.md, "Tuning
    // measured against the plain form").
    if (plain_kernel || !_forgotten.empty())
        return false;
    if (time != current_time())
        return _future.try_append(time, std::forward<Parts>(parts)...);
    if (!_same_time.has_room())
        return false;
    _same_time.emplace_in_room(std::forward<Parts>(parts)...);
    if (!_same_time_seen.add_if_first(_same_time.back(), _same_time.size() - 1))
        _drop_last_if_repeat();
    _at_once_time = no_at_once_time;
    return true;
}

template <class... Parts>
void EventSimulator::_post(int time, Parts&&... parts)
{
    if (!_forgotten.empty())
        _cancel_forgotten();
    if (time == current_time()) {
        // Made in place, and taken back when it repeats an action of the list.
        _same_time.emplace_back(std::forward<Parts>(parts)...);
        _drop_last_if_repeat();
        _at_once_time = no_at_once_time;
    } else {
        // Equal actions of one future time are dropped when the time is run.
        _future.push(time, std::forward<Parts>(parts)...);
    }
}

void EventSimulator::_drop_last_if_repeat()
{
    if (_same_time_seen.contains_or_add(_same_time.back(), _same_time, _same_time.size() - 1))
        _same_time.pop_back();
}

void EventSimulator::_clear_queues()
{
    _future.clear();
    _running = &_not_running;
    _running_next = 0;
    _empty_same_time();
    _forgotten.clear();
}

inline void EventSimulator::_empty_same_time()
{
    _same_time.clear();
    _same_time_next = 0;
    _same_time_looked = 0;
    _same_time_posting_end = 0;
    _same_time_seen.clear();
}

void EventSimulator::set_top_component(Component* top)
{
    thread_contract::check_simulation_thread("EventSimulator::set_top_component");
    _clear_queues();
    _top = top;
}

void EventSimulator::reset(int end_time)
{
    thread_contract::check_simulation_thread("EventSimulator::reset");
    _clear_queues();
    _current_time.store(INT_MIN, std::memory_order_relaxed);
    _at_once_time = no_at_once_time;
    _step_time = no_at_once_time;
    if (_top) {
        _top->reset();
        _top->start(end_time);
    }
}

bool EventSimulator::run_until(int target)
{
    [[maybe_unused]] const thread_contract::Run run("EventSimulator::run_until");
    _end_time = target;
    _stop_flag->store(0, std::memory_order_relaxed);
    if (!_forgotten.empty())
        _cancel_forgotten();

    const bool at_once = at_once_net_updates();
    // However the run ends, no step takes changes at once after it.
    struct StepsEnd {
        ~StepsEnd()
        {
            _at_once_time = no_at_once_time;
            _step_time = no_at_once_time;
            _steps_ask = false;
        }
    } const steps_end;
    // The first time through a copy: the run's time stays in a register.
    int first = 0;
    bool queued = _future.earliest(first);
    int time = first;
    bool going_on = false;
    while (queued) {
        _current_time.store(time, std::memory_order_relaxed);
        if (time > target)
            return true;
        if (_stop_flag->load(std::memory_order_relaxed) != 0)
            return false;
        if (at_once)
            _step_time = time;
        _run_time_step(time, going_on);
        if (!_same_time.empty())
            _drain_same_time(time);
        // Actions of this step may have added times after it (visited) or
        // before it (left for a later run).
        queued = _future.earliest_after_present(time);
        going_on = true;
    }
    return true;
}

[[gnu::always_inline]] inline void EventSimulator::_run_time_step(int time, bool going_on)
{
    ActionList& list = going_on && !plain_kernel ? _future.take_next(time) : _future.take(time);
    _running = &list;
    // Nothing joins the list or moves it while it runs: what is posted for
    // this time goes to the same-time list.
    const EvalAction* const actions = list.data();
    const std::size_t count = list.size();
    // Runs the action at `i` unless it is cancelled or a repeat of one
    // before it, as `repeats` tells; one loop for each way of telling, so
    // that no action asks which way its step takes.
    const auto run_one = [&](std::size_t i, auto repeats) {
        if (!_forgotten.empty())
            _cancel_forgotten();
        _running_next = i + 1;
        const EvalAction& action = actions[i];
        if (!action.is_cancelled() && !repeats(action, i))
            _execute(action, time);
    };
    const auto run = [&](auto repeats) {
        for (std::size_t i = 0; i < count; ++i)
            run_one(i, repeats);
    };
    try {
        // Most steps run one action, which repeats nothing, or two, which
        // are compared directly: the set is cleared only for a step that
        // uses it.
        // Each way opens the step's at-once time as far as it knows what
        // is left: a step of one action has nothing of its list left while
        // it runs; one of two only its second action, asked about now once
        // the run has asked (_steps_ask); a longer one is looked through at
        // its first question.
        if (plain_kernel || count > 2) {
            _at_once_time = no_at_once_time;
            _running_quiet_from = not_looked;
            _running_seen.clear();
            run([&](const EvalAction& action, std::size_t i) {
                return !_running_seen.add_if_first(action, i) && _running_seen.contains_or_add(action, list, i);
            });
        } else if (count == 1) {
            _at_once_time = _same_time.empty() ? _step_time : no_at_once_time;
            run_one(0, [](const EvalAction&, std::size_t) { return false; });
        } else {
            if (_steps_ask) {
                // The parts of forgotten actions may be gone: cancelled first.
                if (!_forgotten.empty())
                    _cancel_forgotten();
                const bool second_quiet = !_may_post_ahead(actions[1]);
                _running_quiet_from = second_quiet ? 1 : 2;
                _at_once_time = second_quiet && _same_time.empty() ? _step_time : no_at_once_time;
            } else {
                _at_once_time = no_at_once_time;
                _running_quiet_from = not_looked;
            }
            run([actions](const EvalAction& action, std::size_t i) {
                return i == 1 && actions[0].object() == action.object() && actions[0] == action;
            });
        }
    } catch (...) {
        _running = &_not_running;
        _requeue_unrun(time, list, _running_next);
        throw;
    }
    _future.give_back(list);
}

inline bool EventSimulator::_may_post_ahead(const EvalAction& action)
{
    // A cancelled action is no evaluation, and posts nothing.
    if (action.is_evaluation())
        return !action.component()->drives_one_value_per_step_kept();
    const Net* net = action.net();
    return net && !net->readers_post_nothing_ahead();
}

inline bool EventSimulator::_nothing_left_posts_ahead()
{
    // The step's own list counts while it runs and has actions left: the
    // drain comes after it (with _same_time_next past 0), when the list
    // may be lent to a later time. Most questions that get here come with
    // nothing left at all, in a drain's last action.
    if (_same_time_next == 0 && _running_next < _running->size() && !_running_rest_posts_nothing_ahead())
        return false;
    if (_same_time_next < _same_time.size() && !_same_time_rest_posts_nothing_ahead())
        return false;
    _at_once_time = _step_time;
    return true;
}

bool EventSimulator::_running_rest_posts_nothing_ahead()
{
    if (_running_quiet_from == not_looked) {
        // The parts of forgotten actions may be gone.
        if (!_forgotten.empty())
            return false;
        const EvalAction* const running = _running->data();
        std::size_t end = _running->size();
        while (end > _running_next && !_may_post_ahead(running[end - 1]))
            --end;
        _running_quiet_from = end;
    }
    return _running_next >= _running_quiet_from;
}

bool EventSimulator::_same_time_rest_posts_nothing_ahead()
{
    if (_same_time_looked != _same_time.size()) {
        if (!_forgotten.empty())
            return false;
        for (std::size_t i = std::max(_same_time_looked, _same_time_next); i < _same_time.size(); ++i)
            if (_may_post_ahead(_same_time[i]))
                _same_time_posting_end = i + 1;
        _same_time_looked = _same_time.size();
    }
    return _same_time_next >= _same_time_posting_end;
}

bool EventSimulator::_step_opens_at_once()
{
    // Out of line with the look for the instance, so that the question
    // stays small where it is inlined.
    _steps_ask = true;
    return _instance.load(std::memory_order_relaxed)->_nothing_left_posts_ahead();
}

void EventSimulator::_requeue_unrun(int time, ActionList& list, std::size_t& next)
{
    // What failed keeps what it did not run, where the next run finds it.
    // Its time stays queued even when nothing of it is left (as an action
    // that does nothing), so that the next run goes on from that time and
    // drains there what a failed step posted for it. A failed drain's rest
    // goes back to the queue too: left in the same-time list, it would run
    // after the next run's first step, at that step's time.
    ActionList rest;
    for (std::size_t i = next; i < list.size(); ++i)
        if (!list[i].is_cancelled())
            rest.emplace_back(std::move(list[i]));
    // A step's list goes back to the queue before the rest is queued again,
    // which lends the time another.
    if (&list == &_same_time)
        _empty_same_time();
    else
        _future.give_back(list);
    next = 0;
    if (rest.empty())
        _future.push(time, EvalAction{});
    for (EvalAction& action : rest)
        _future.push(time, std::move(action));
}

inline void EventSimulator::_drain_same_time(int time)
{
    // A drain starts at the list's first action: the last drain, a failed
    // one and a reset leave the place reached at 0. The place is counted
    // here and stored for the questions that the actions ask.
    assert(_same_time_next == 0);
    int executed = 0;
    const auto run = [&](std::size_t i) {
        if (!_forgotten.empty())
            _cancel_forgotten();
        const EvalAction& action = _same_time[i];
        if (action.is_cancelled()) {
            _same_time_next = i + 1;
            return;
        }
        if (executed == max_same_time_actions)
            throw Error("1000 iterations in same time-event loop: probably a circuit/net circular dependency");
        _same_time_next = i + 1;
        ++executed;
        _execute(action, time);
    };
    try {
        // Most drains run one action, the list's first, which is there:
        // it runs without the loop's questions.
        run(0);
        for (std::size_t i = 1; i < _same_time.size(); ++i)
            run(i);
    } catch (...) {
        _requeue_unrun(time, _same_time, _same_time_next);
        throw;
    }
    _empty_same_time();
}

void EventSimulator::_execute(const EvalAction& action, int time)
{
    // The list of the action may grow (and move) while it runs: it is read
    // only before.
    if (action.is_evaluation()) {
        if (Port* port = action.port())
            action.component()->evaluate(time, port);
        else
            action.component()->evaluate(time);
    } else if (Net* net = action.net()) {
        net->update(time);
    }
}

void EventSimulator::print_status() const
{
    TLog log("Event Simulator Status for t=%d", current_time());
    log.log_message("- Same time actions:");
    // Actions of objects destroyed since the queues were last used are
    // skipped: their pointers must not be followed.
    for (const EvalAction& action : _same_time)
        if (!action.is_cancelled() && !_is_forgotten(action))
            print_action(log, "  ", action);
    log.log_message("- Future actions:");
    int shown = 0;
    bool any_shown = false;
    for (const auto& [time, action] : _future.in_time_order()) {
        if (time <= current_time())
            continue;
        if (!any_shown || time != shown)
            log.log_message("  t=%d:", time);
        shown = time;
        any_shown = true;
        if (!action->is_cancelled() && !_is_forgotten(*action))
            print_action(log, "    ", *action);
    }
}

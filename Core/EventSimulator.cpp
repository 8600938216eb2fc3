/*
 * Runs scheduled actions in order of time. Actions for the current time go to a list that is
 * drained before time moves on; those for other times wait in buckets, which an ordered map finds
 * by time. run_until takes the earliest time, runs its bucket, drains the same-time list and goes
 * on to the next time. Destroyed objects are only noted at first, and their actions are cancelled
 * in one sweep before the queues are next used. One instance exists at a time, and reset must come
 * before a fresh run because it lets the top component post its first actions.
 */
#include "EventSimulator.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Components/Component.h"
#include "Error.h"
#include "TLog.h"

#include <algorithm>

namespace {

std::atomic<EventSimulator*> s_instance{nullptr};

const char* name_or_dash(const BaseObject* object)
{
    return object ? object->name().c_str() : "-";
}

void print_action(TLog& log, const char* indent, const EvalAction& action)
{
    // An evaluation carries no value; it is shown as the marker Q.
    log.log_message("%sC=%s N=%s P=%s V=%s", indent, name_or_dash(action.component), name_or_dash(action.net),
                    name_or_dash(action.port), action.is_evaluation() ? "Q" : action.value.c_str());
}

}

EventSimulator* EventSimulator::instance()
{
    return s_instance.load(std::memory_order_acquire);
}

EventSimulator* EventSimulator::create(Component* top)
{
    if (EventSimulator* existing = instance())
        return existing;
    // Two threads may both find no instance; the exchange in the constructor then lets one win,
    // and the other throws.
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
    if (!s_instance.compare_exchange_strong(expected, this))
        throw Error("Simulator already created!\n");
}

EventSimulator::~EventSimulator()
{
    // Clears the pointer only while it still names this object.
    EventSimulator* expected = this;
    s_instance.compare_exchange_strong(expected, nullptr);
}

void EventSimulator::forget(const Component* component)
{
    if (EventSimulator* simulator = instance()) {
        // Done even when nothing is queued, since reset would otherwise call a destroyed
        // component.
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
    // With empty queues no waiting action can name the object, so there is nothing to note.
    if (_has_queued_actions())
        _forgotten.insert(object);
}

bool EventSimulator::_has_queued_actions() const
{
    return !_future.empty() || _running_next < _running.size() || !_same_time.empty();
}

bool EventSimulator::_is_forgotten(const EvalAction& action) const
{
    return _forgotten.count(action.component) || _forgotten.count(action.net) || _forgotten.count(action.port);
}

void EventSimulator::_cancel_forgotten()
{
    const auto forgotten = [this](const EvalAction& action) { return _is_forgotten(action); };
    // Waiting buckets are not being walked by index, so their entries can be erased outright.
    for (auto& [time, bucket] : _future)
        std::erase_if(_buckets[bucket], forgotten);
    // Lists being worked through keep their positions; their entries are
    // cancelled in place.
    for (EvalAction& action : _running)
        if (forgotten(action))
            action.cancel();
    for (EvalAction& action : _same_time)
        if (forgotten(action))
            action.cancel();
    _forgotten.clear();
}

void EventSimulator::schedule_evaluation(int time, Component* component, Port* port)
{
    _post(time, EvalAction{component, nullptr, port, Value()});
}

void EventSimulator::schedule_net_update(int time, Net* net, Port* port, const Value& value)
{
    _post(time, EvalAction{nullptr, net, port, value});
}

void EventSimulator::_post(int time, EvalAction&& action)
{
    // The sweep must come before the new action is stored. A new object can get the address of a
    // destroyed one, and its action would then be cancelled along with the old ones.
    if (!_forgotten.empty())
        _cancel_forgotten();
    if (time == current_time()) {
        // The list and its seen set are cleared only after draining, so an action that already ran
        // at this time is still found here and not queued again.
        if (!_same_time_seen.contains_or_add(action, _same_time, _same_time.size()))
            _same_time.push_back(std::move(action));
        return;
    }
    // Equal actions of one future time are dropped when the time is run.
    _bucket_for(time).push_back(std::move(action));
}

std::vector<EvalAction>& EventSimulator::_find_bucket(int time)
{
    // The 0 is a placeholder; a new time gets its real bucket number below, from a released bucket
    // if there is one, else from a new one at the end.
    const auto [entry, added] = _future.try_emplace(time, 0);
    if (added) {
        if (_free_buckets.empty()) {
            entry->second = static_cast<std::uint32_t>(_buckets.size());
            _buckets.emplace_back();
        } else {
            entry->second = _free_buckets.back();
            _free_buckets.pop_back();
        }
    }
    // Remembers the last bucket looked up; whoever releases that bucket must clear _recent_valid.
    _recent_time = time;
    _recent_bucket = entry->second;
    _recent_valid = true;
    return _buckets[_recent_bucket];
}

void EventSimulator::_release_bucket(std::uint32_t bucket)
{
    // Clearing keeps the vector's capacity for the next time that takes this bucket.
    _buckets[bucket].clear();
    _free_buckets.push_back(bucket);
}

void EventSimulator::_clear_queues()
{
    for (const auto& [time, bucket] : _future)
        _release_bucket(bucket);
    _future.clear();
    _recent_valid = false;
    _running.clear();
    _running_next = 0;
    _same_time.clear();
    _same_time_next = 0;
    _same_time_seen.clear();
    _forgotten.clear();
}

void EventSimulator::reset(int end_time)
{
    // The queues are emptied before start, which posts the first actions of the new run.
    _clear_queues();
    // Below every ordinary time, so that what start posts, even at time 0, goes to a bucket and
    // not to the same-time list.
    _current_time.store(INT_MIN, std::memory_order_relaxed);
    if (_top) {
        _top->reset();
        _top->start(end_time);
    }
}

void EventSimulator::run_until(int target)
{
    _end_time = target;
    if (_stop_flag)
        _stop_flag->store(0, std::memory_order_relaxed);
    if (!_forgotten.empty())
        _cancel_forgotten();

    auto entry = _future.begin();
    while (entry != _future.end()) {
        const int time = entry->first;
        // Set before the target check. With actions at 5 and 12 and a target of 10, the run
        // handles 5 and returns with the current time at 12 and the actions of 12 still queued.
        _current_time.store(time, std::memory_order_relaxed);
        if (time > target)
            return;
        if (_stop_flag && _stop_flag->load(std::memory_order_relaxed) != 0)
            return;
        _run_time_step(entry);
        _drain_same_time();
        // Actions of this step may have added times after it (visited) or
        // before it (left for a later run).
        entry = _future.upper_bound(time);
    }
}

void EventSimulator::_run_time_step(std::pmr::map<int, std::uint32_t>::iterator entry)
{
    const int time = entry->first;
    const std::uint32_t bucket = entry->second;
    _running.clear();
    // The actions are swapped out before any of them runs, because running one can post others and
    // make the bucket vector grow. The bucket gets the old, emptied running list in exchange.
    _running.swap(_buckets[bucket]);
    _release_bucket(bucket);
    _future.erase(entry);
    // The remembered bucket was just released and may soon belong to another time.
    if (_recent_valid && _recent_time == time)
        _recent_valid = false;

    _running_seen.clear();
    // A single action cannot have a duplicate, so the seen set is left alone.
    const bool check_duplicates = _running.size() > 1;
    try {
        for (_running_next = 0; _running_next < _running.size();) {
            if (!_forgotten.empty())
                _cancel_forgotten();
            // Advances before the action runs, so an action that throws counts as run and is not
            // put back.
            const std::size_t i = _running_next++;
            const EvalAction& action = _running[i];
            if (action.is_cancelled() || (check_duplicates && _running_seen.contains_or_add(action, _running, i)))
                continue;
            _execute(action.component, action.net, action.port, time);
        }
    } catch (...) {
        _requeue_unrun(time);
        throw;
    }
    _running.clear();
    _running_next = 0;
}

void EventSimulator::_requeue_unrun(int time)
{
    // A failed step keeps what it did not run, where the next run finds it.
    std::vector<EvalAction>& bucket = _bucket_for(time);
    // If the third of five actions throws, _running_next is 3 and the actions at 3 and 4 go back
    // into the bucket.
    for (std::size_t i = _running_next; i < _running.size(); ++i)
        if (!_running[i].is_cancelled())
            bucket.push_back(std::move(_running[i]));
    _running.clear();
    _running_next = 0;
}

void EventSimulator::_drain_same_time()
{
    const int time = current_time();
    int executed = 0;
    while (_same_time_next < _same_time.size()) {
        if (!_forgotten.empty())
            _cancel_forgotten();
        // The list may grow (and move) while an action runs: take the objects
        // out before running it.
        const EvalAction& action = _same_time[_same_time_next];
        if (action.is_cancelled()) {
            ++_same_time_next;
            continue;
        }
        // Tested only when another live action is waiting, so a step may run exactly this many.
        // Cancelled entries do not count.
        if (executed == max_same_time_actions)
            throw Error("1000 iterations in same time-event loop: probably a circuit/net circular dependency");
        Component* component = action.component;
        Net* net = action.net;
        Port* port = action.port;
        ++_same_time_next;
        ++executed;
        _execute(component, net, port, time);
    }
    _same_time.clear();
    _same_time_next = 0;
    _same_time_seen.clear();
}

void EventSimulator::_execute(Component* component, Net* net, Port* port, int time)
{
    // A cancelled action has neither a component nor a net and falls through both branches.
    if (component) {
        if (port)
            component->evaluate(time, port);
        else
            component->evaluate(time);
    } else if (net) {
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
    for (const auto& [time, bucket] : _future) {
        if (time <= current_time())
            continue;
        log.log_message("  t=%d:", time);
        for (const EvalAction& action : _buckets[bucket])
            if (!_is_forgotten(action))
                print_action(log, "    ", action);
    }
}

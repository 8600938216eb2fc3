/*
 * Notes each trace's serial, kind and path before an edit, then turns what ObjectFollowing answers
 * for every trace afterwards into rename and removal steps. So the constructor runs before the
 * circuit changes, and `changes` after.
 */
#include "document/TraceFollowing.h"

namespace {

std::vector<ObjectFollowing::Named> named_from(const AnalyzerTraces& traces, EntrySerial first)
{
    std::vector<ObjectFollowing::Named> named;
    // The serial is the key by which `changes` asks again later, as several traces may share a
    // path. With `first` 5, serial 4 is passed over and 5 is held.
    for (const AnalyzerTraces::Trace& trace : traces.traces())
        if (trace.serial >= first)
            named.push_back(
                {trace.serial, trace.net ? ObjectFollowing::Kind::net : ObjectFollowing::Kind::port, trace.path});
    return named;
}

} // namespace

TraceFollowing::TraceFollowing(const AnalyzerTraces& traces, const Circuit& root, const Circuit& edited,
                               EntrySerial first)
    : _objects(named_from(traces, first), root, edited)
{
}

TraceChange TraceFollowing::changes(const AnalyzerTraces& traces, const Circuit& root) const
{
    TraceChange change;
    for (const AnalyzerTraces::Trace& trace : traces.traces()) {
        const ObjectFollowing::Followed followed = _objects.followed(trace.serial, trace.path, root);
        switch (followed.outcome) {
        case ObjectFollowing::Outcome::stays:
            break;
        case ObjectFollowing::Outcome::gone:
            change.remove(trace.serial);
            break;
        case ObjectFollowing::Outcome::renamed:
            change.rename(trace.serial, trace.path, followed.path);
            break;
        }
    }
    return change;
}

#pragma once

#include "BaseObject.h"
#include "Circuit/NetSet.h"
#include "Circuit/NetSide.h"
#include "Circuit/PinSpec.h"
#include "Circuit/PortList.h"
#include "CommentableObject.h"
#include "PinDriveStatus.h"
#include "Kernel/EventSimulator.h"
#include "Kernel/ObjectArena.h"
#include "Kernel/PackedLevels.h"
#include "Kernel/PlainKernel.h"
#include "Kernel/ValueHistory.h"
#include "Support/SmallVector.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Port;

// A wire or a bus: joins ports, resolves what their drivers put on it,
// records the result in its own history and hands it to the ports that read
// it. An input that reads the net as it is (no pin spec) shares the net's
// record from its first entry on, as nothing but the net records into it,
// until something else does (see ValueHistory); so does the one driver
// whose changes a wire or bus takes at once as they are, from the net's
// clear on.
// Inout ports tie nets into clusters that resolve as one wire; a port may
// join through a PinSpec that maps its bits onto some bits of the net.
// The history is the last base, so that its hot fields, which it keeps at
// its end, lie next to the net's own (see ValueHistory).
class Net final : public BaseObject, public CommentableObject, public ArenaAllocated, public ValueHistory {
public:
    Net(const std::string& name, int width); // between runs
    explicit Net(int width); // between runs
    // Every port that still holds this net loses the link; then the deletion
    // callback runs.
    ~Net() override; // between runs

    const std::string& get_name() const { return name(); } // any thread

    // A net of width 0 takes the width of the first port joined without a pin
    // spec. Errors for a port already on a net on that side, or of another width.
    void add_port(Port* port, NetSide side); // between runs
    void add_port_with_pinspec(Port* port, const PinSpec& pin_spec, NetSide side); // between runs
    void remove_port(Port* port); // between runs
    // The replacement joins on the side the old port holds this net, at its
    // place among the ports, and the old port leaves: the order a file lists
    // the net's ports in stays as it was.
    void replace_port(Port* old_port, Port* replacement); // between runs
    void disconnect_all(); // between runs
    // Moves every port of `other` to this net, on the side it held `other`.
    void move_ports_to(Net* other); // between runs
    // This net and every net reached through inout ports.
    void collect_connected_nets(std::set<Net*>& nets); // any thread
    // The recorded value, narrowed through the port's pin spec if it has one.
    // Inline for the common net without pin specs: every input read passes here.
    Value get_value_seen_by(int time, const Port* port) const // any thread
    {
        if (_without_pin_specs && !plain_kernel)
            return _own_value_at(time);
        return _narrowed_value_at(time, port);
    }
    // The same for a one-bit port: the one level it sees.
    char get_level_seen_by(int time, const Port* port) const // any thread
    {
        if (_without_pin_specs && !plain_kernel)
            return _own_level_at(time);
        return _narrowed_level_at(time, port);
    }
    // Whether a resolution of this net takes a drive in through the port:
    // the port drives the net (Port::drives), or it is an inout joining the
    // net to others of its cluster where a port drives. So a part's inout,
    // whose drive reaches the net from the part's inner net, counts, as it
    // counts in every update.
    bool is_driven_through(const Port* port) const; // any thread
    // Whole-width resolution over the drivers, and with `through_inout` over
    // the inside nets of the inout ports whose outside net this is.
    Value resolve_value(int time, bool through_inout) const; // any thread
    // Resolves every bit over the cluster, records the result and sets it on
    // the reading ports (and updates the rest of the cluster) at the same time.
    void update(int time); // simulation thread
    // The update of a net that takes_change_at_once from its driver, in the
    // time step being run.
    void take_change(int time); // simulation thread
    // The same for a driver that has just recorded this level, value or
    // value packed for its width: the net takes it without reading it back,
    // as such a driver reads its own record.
    void take(char driven, int time); // simulation thread
    void take(const Value& driven, int time); // simulation thread
    void take(Packed driven, int time); // simulation thread
    // A driver recorded a value that differs from its latest entry, or lies
    // before it, for the time; the update of the net is posted. Until an
    // update at or after that time has resolved it, no update is left out.
    void note_change(int time) // simulation thread
    {
        _settled = false;
        if (time > _latest_change_time)
            _latest_change_time = time;
    }
    // Whether an update at the time, the present, would leave every history
    // as it is: the net (and its cluster) has resolved every change its
    // drivers recorded, and every reader already holds what the net carries.
    // Such an update is left out.
    bool update_changes_nothing(int time) const; // simulation thread
    // Whether the update after `driver`'s record of this word, a change in
    // the step being run, would leave every history as it is: a word
    // undefined in every bit leaves every bit of the cluster undefined
    // whatever the other drivers drive (PinDriveStatus::undefines_the_bit),
    // and every net of the cluster ends in u already, every reader following
    // it. Such an update is not posted, nor the change noted. Inline for the
    // test of the word, which nearly every other record fails.
    bool undefined_word_changes_nothing(const Port& driver, Packed word, int time) const // simulation thread
    {
        return !plain_kernel && PackedLevels::all_undefined(word.payload, width())
            && EventSimulator::runs_step_of(time) && _undefined_word_changes_nothing(driver, time);
    }
    // update_changes_nothing of a one-bit wire whose driver carries this
    // level, for a driver that knows it.
    bool level_changes_nothing(char level, int time) const; // simulation thread
    // Whether this one-bit wire takes `driver`'s changes at once and checks
    // its repeated level with `take_repeated_level` (the conditions of
    // level_changes_nothing that hold for a layout).
    bool takes_level_at_once(const Port* driver) const { return _level_at_once_driver == driver; } // simulation thread
    // take_change after that driver repeated its level, left out where
    // level_changes_nothing.
    void take_repeated_level(char level, int time); // simulation thread
    bool is_one_bit_wire() const { return _sorted && _one_bit_wire; } // simulation thread
    // Clears the history and what the net knows of its drivers' changes. A
    // driver whose every change the net takes at once, cleared before,
    // follows the net's record from then on (see take_level_of_follower
    // and take_word_of_follower).
    void clear_history(); // simulation thread
    // set_level of `driver`, which follows this net's record, where the net
    // takes the level at once as it is and it changes the record: the net
    // records for both (and the driver tells its subscribers what its own
    // record would have told). Where the driver's own record would differ
    // from the net's, or the change does not reach the net at once, the
    // net hands the level back untouched: the driver keeps a copy of its
    // own record and records it itself (but for a repeat at its latest
    // entry's time, which stores nothing in either). Either way the
    // driver's set_level ends here, so that it passes here with a jump.
    void take_level_of_follower(Port& driver, char level, int time); // simulation thread
    // The same for a bus's one driver and a word packed for the net's width
    // (a Split's address slice): the bus takes it at once and records it as
    // it is, read only by inputs of parts that read earlier inputs. The
    // word stands for `value` where the driver's set_value was given both,
    // which it then records; null for its set_packed.
    void take_word_of_follower(Port& driver, Packed packed, int time, const Value* value); // simulation thread
    // The last drives of a step (Port::set_level_as_last_drive) of this
    // net's one driver, whose drives the net takes at once: the net records
    // for both once the driver's record is the net's, entry for entry, as
    // it may become after drives in turn. `lead_last_driver` makes the
    // driver follow this record where it already is the net's (and short:
    // an early drive of the run);
    // `take_last_level_of_follower` records its level for both as
    // take_level_of_follower does, and hands it back to the driver, with
    // nothing recorded, where the driver's own record would differ.
    void lead_last_driver(Port& driver); // simulation thread
    void take_last_level_of_follower(Port& driver, char level, int time); // simulation thread
    const PortList& get_ports() const { return _ports; } // any thread
    // A port of this net changed its direction: its drivers and readers are
    // sorted again before the next update.
    void ports_changed() // simulation thread
    {
        if (_level_at_once_driver || _word_at_once_driver || _has_followers())
            _let_driver_go();
        _sorted = false;
        _at_once_driver = nullptr;
        _level_at_once_driver = nullptr;
        _word_at_once_driver = nullptr;
        _settled = false;
        _layout_epoch.fetch_add(1, std::memory_order_relaxed);
    }
    // Whether a change of the driver may update the net at once in a run
    // (see Port::set_value): it is the one driver of a net that resolves
    // alone, it records one value per time step (Port::driven_once_per_step)
    // and every reader reads only earlier inputs. False until the ports are
    // sorted by an update.
    bool takes_change_at_once(const Port* driver) const // simulation thread
    {
        return _at_once_driver == driver;
    }
    // takes_change_at_once but for the driver's parts driving one value per
    // time step: for a driver that knows its record is the one of its time
    // step (Port::set_level_as_last_drive).
    bool takes_change_of_step_at_once(const Port* driver) const // simulation thread
    {
        return _sorted && _simple && _read_as_earlier_inputs && _single_driver == driver;
    }
    // Whether an update of the net, left to run in a time step, posts
    // nothing for a later time: a simple net that tells no one, whose every
    // reader is an output of a circuit that passes nothing on (no net
    // outside) and tells no one, as the outputs of a design's top circuit. An update of another net tells readers
    // that may post ahead (EventSimulator::takes_changes_at_once).
    bool readers_post_nothing_ahead() const; // simulation thread
    const PinSpec* get_pin_spec(const Port* port) const; // any thread
    // Whether no port sees this net through a pin spec: get_pin_spec then
    // gives none, without looking.
    bool without_pin_specs() const { return _without_pin_specs; } // any thread
    // The first broken invariant of the record (ValueHistory::check) and of
    // what the net works out from its ports and keeps (the sorting of its
    // ports, the cluster's layout) against a fresh computation, and whether
    // a settled net holds what its drivers resolve to; empty when all hold.
    // For tests, never for a run.
    std::string check() const; // simulation thread
    void set_deletion_callback(std::function<void(Net*)> callback); // between runs
    void dump() const; // any thread

private:
    // The value each driver puts on the cluster, read once per resolution.
    using DriverValues = std::vector<std::pair<const Port*, Value>>;

    Value _narrowed_value_at(int time, const Port* port) const;
    char _narrowed_level_at(int time, const Port* port) const;
    // What _sort_ports keeps of the ports (see the fields below).
    struct Sorting {
        bool simple = false;
        SmallVector<const Port*, 2> drivers;
        SmallVector<Port*, 2> readers;
        bool one_bit_wire = false;
        bool last_told_alike = false;
        std::uint8_t told_alike_before = 0;
        bool read_by_inputs = false;
        bool drivers_record_changes = false;
        bool read_as_earlier_inputs = false;
        const Port* at_once_driver = nullptr;
        const Port* level_at_once_driver = nullptr;
        const Port* word_at_once_driver = nullptr;
    };
    Sorting _sorting() const;
    // See take(char, int).
    void _note_entries_ahead(int time);
    // A driver that follows this record keeps a copy of its own: the net
    // may take records that are not its driver's once its ports change.
    void _let_driver_go();
    // The driver that follows this record from the clear on (the driver
    // whose level or word the net takes at once), as one of the ports the
    // net may change (the sorting keeps it read-only); null where none.
    Port* _following_driver_port() const;
    void _sort_ports();
    // The update of a net joined to others through inout ports: resolves
    // the cluster, and where the value holds for every net of it (see
    // _resolve_uniform) records it and sets the readers in the order of
    // the walk below, kept with the layout (_cluster); elsewhere each
    // net resolves for itself on that walk.
    void _update_cluster(int time, bool now);
    template <typename Resolved>
    void _spread_over_cluster(int time, bool now, const Resolved& value);
    // Whether the walk of this word at the present would change no history:
    // every net of the cluster ends in the word at or before the time, and
    // every reader follows its net's record (so it holds what the net holds
    // and a record left out tells it nothing).
    bool _cluster_holds(Packed packed, int time) const;
    // The rest of undefined_word_changes_nothing.
    bool _undefined_word_changes_nothing(const Port& driver, int time) const;
    // Whether every reader follows this net's record.
    bool _readers_follow() const;
    // The walk: the net resolves and records, updates the nets beyond its
    // inout ports that are not yet `visited`, and sets its readers.
    void _update(int time, NetSet& visited, bool now);
    void _spread(int time, NetSet& visited, bool now, const Value& value);
    // update once the ports are sorted.
    void _update_sorted(int time, bool now)
    {
        if (_one_bit_wire)
            _update_one_bit(time, now);
        else
            _update_by_value(time, now);
    }
    // _update_sorted at the present, for take_repeated_level where the
    // wire does not hold the level. Never inline: the check before it then
    // saves no registers.
    [[gnu::noinline]] void _update_at_once(int time);
    // A simple one-bit net with one one-bit driver.
    void _update_one_bit(int time, bool now);
    // The same when the driver carries `driven`. Inline in both callers
    // (see the kernel's MEASUREMENTS.md).
    [[gnu::always_inline]] inline void _update_one_bit(char driven, int time, bool now);
    // Every other update: resolved values, or the walk of a cluster.
    void _update_by_value(int time, bool now);
    // Records a value resolved for this net alone (a Value or a packed
    // word) and sets it on the readers; `path` names the resolution to the
    // debug check against the census.
    template <typename Resolved>
    void _hand_out(const Resolved& value, int time, bool now, const char* path);
    // What _set_readers does for one reader, on a level. Inline in the
    // one-bit wire's loop over its readers, which the profile of the usual
    // runs (few readers a wire) otherwise leaves as a call per reader.
    [[gnu::always_inline]] inline void _set_reader_level(Port* port, char level, int time, bool now);
    // Sets the level on every reader, after the record, but for a last
    // reader whose tell would only post again what a reader before it
    // posts (`_last_told_alike`). Inline in the wire's update and where the
    // wire takes its follower's level.
    [[gnu::always_inline]] inline void _set_readers_level(char level, int time, bool now);
    // The readers of a level a follower hands over (take_level_of_follower,
    // take_last_level_of_follower): the one reader's post inline, the rest
    // through the calls below, never inline.
    [[gnu::always_inline]] inline void _set_readers_level_without_frame(char level, int time);
    [[gnu::noinline]] void _set_readers_level_apart(char level, int time);
    [[gnu::noinline]] void _set_reader_level_apart(Port* reader, char level, int time);
    // take_last_level_of_follower where its way without a call refuses.
    [[gnu::noinline]] void _take_last_level_of_follower_in_full(Port& driver, char level, int time);
    // take_level_of_follower where its way without a call refuses.
    [[gnu::noinline]] void _take_level_of_follower_in_full(Port& driver, char level, int time);
    // Where `_last_told_alike`: whether the last reader's tell would only
    // post again what the other's posts. A call, so that the readers' loop
    // of every wire keeps its registers.
    [[gnu::noinline]] bool _last_reader_told_again() const;
    // `now`: the time is the simulator's current time (see _record).
    // From the reader at `first` on.
    void _set_readers(const Value& value, int time, bool now, std::size_t first = 0);
    // The readers that share the record take the packed value as it is;
    // from the first that does not, the rest take its text. Inline in the
    // walk of a cluster and a bus's hand-out, which the profile of the usual
    // runs otherwise leaves as calls (see the kernel's MEASUREMENTS.md).
    [[gnu::always_inline]] inline void _set_readers(Packed packed, int time, bool now);
    // Records the resolved value, leaving out a mere repeat of the latest entry.
    void _record(const Value& value, int time, bool now);
    void _record(Packed packed, int time, bool now) { _record_shared(packed, time, now); }
    // After a resolution of the net at the time: whether it has resolved
    // every change noted so far (only an update at the present counts).
    void _resolved(int time, bool now) { _settled = now && _latest_change_time <= time; }
    // update_changes_nothing of any net but a one-bit wire.
    bool _value_changes_nothing(int time) const;
    // The update of any net but a one-bit wire, left out where it would
    // change nothing.
    [[gnu::noinline]] void _update_unless_nothing_changes(int time, bool now);
    // Every reader is an input that holds the net's latest entry, and every
    // driver notes its changes.
    bool _readers_hold(int time) const;
    // level_changes_nothing once the layout's conditions hold.
    bool _wire_holds_level(char level, int time) const;
    Value _resolve_simple(int time) const;
    // The resolutions below from the drivers' packed words, where those
    // give the result packed (see Net.cpp); false where they do not.
    bool _resolve_simple_packed(int time, Packed& resolved) const;
    bool _resolve_cluster_packed(int time, Packed& resolved) const;
    // What one driver's packed value, or two active drivers' values, put on
    // the net. Inline for a word of L and H only, which nearly every bus
    // resolution and every word a bus takes at once meets and which is
    // its own result, and for one undefined in every bit (an address
    // between two cycles); the rest out of line.
    inline bool _alone_packed(std::uint32_t payload, Packed& resolved) const;
    bool _alone_packed_otherwise(std::uint32_t payload, Packed& resolved) const;
    bool _pair_packed(std::uint32_t first, std::uint32_t second, Packed& resolved) const;
    // `cluster_wide`: the value holds for every net of the cluster for the
    // rest of this update.
    Value _resolve_cluster(int time, bool& cluster_wide) const;
    // The general resolution: the census of each bit over the cluster,
    // through every pin spec, every driver read once.
    Value _census_of_bits(int time) const;
#ifndef NDEBUG
    // Checks of debug builds (see Net.cpp): a resolution equals the census,
    // and no driver of the cluster records while a value held cluster-wide
    // is handed over.
    void _expect_census(int time, const Value& resolved, const char* path) const;
    void _expect_census(int time, Packed resolved, const char* path) const;
    struct DriverRecord {
        std::size_t size;
        int latest_time;
        std::string latest_value;
        bool operator==(const DriverRecord&) const = default;
    };
    std::vector<DriverRecord> _driver_records() const;
#endif
    // The part of check() that asks whether a settled net holds what its
    // drivers resolve to.
    std::string _check_settled() const;
    bool _resolve_uniform(int time, Value& value, bool& cluster_wide) const;
    void _collect_cluster(NetSet& nets) const;
    // Brings the cluster's nets and ports below up to date with the layout.
    // Inline: every update of a cluster asks it, and the layout nearly
    // never changes.
    void _know_cluster() const
    {
        if (!_cluster || _cluster->epoch != _layout_epoch.load(std::memory_order_relaxed))
            _learn_cluster();
    }
    void _learn_cluster() const;
    void _census(int bit, int time, NetSet& visited, DriverValues& drivers, PinDriveStatus& census) const;
    static const Value& _driver_value(const Port* port, int time, DriverValues& drivers);
    void _check_side_free(const Port* port, NetSide side) const;
    void _join(Port* port, NetSide side);
    static NetSide _side_of(const Port* port, const Net* net);
    // The net on the port's other side from `net`: for an inout, the next
    // net of the cluster.
    static Net* _beyond(const Port* port, const Net* net);

    // What every update asks of the ports, worked out once per change of
    // them (simulation thread, in update): whether the net resolves alone
    // (no pin specs, no inout ports), its drivers when it does, and the ports
    // that read it, all in the order of `_ports`. First, right after the
    // history's own hot fields, with the pin specs every read checks and
    // the reader and driver a gate event reaches, so that a run touches
    // few cache lines of a net.
    bool _sorted = false;
    bool _simple = false;
    // `_pin_specs` is empty: asked by every read, beside what updates ask.
    bool _without_pin_specs = true;
    bool _read_as_earlier_inputs = false;
    // Simple, one bit wide, with one driver of one bit.
    bool _one_bit_wire = false;
    // On a one-bit wire: the last reader tells the same subscriber as the
    // one at `_told_alike_before` (among the first 256), as on a computer's
    // R/W wire on both inputs of a NAND gate.
    bool _last_told_alike = false;
    std::uint8_t _told_alike_before = 0;
    // No pin specs, and every reader an input of a part.
    bool _read_by_inputs = false;
    // Every driver's value changes only by a record of its own, which
    // notes the change (note_change).
    bool _drivers_record_changes = false;
    // The latest update at the present resolved every change noted before
    // it, and none has been noted since (note_change). Kept for every net
    // but one-bit wires, whose check needs only the one driver's level.
    bool _settled = false;
    // The reader and (`_single_driver`) the driver when there is exactly
    // one, as on most wires of a gate-level design: reached on every update
    // without the lists. Side by side with the drivers a gate event asks
    // about, so that it touches few cache lines.
    Port* _single_reader = nullptr;
    // The single driver where the net is a one-bit wire, sorted, simple and
    // read as earlier inputs, whose repeated level the wire alone can settle
    // (takes_level_at_once): a driver asks on every record.
    const Port* _level_at_once_driver = nullptr;
    const Port* _single_driver = nullptr;
    // The single driver while the net is sorted, simple and read as earlier
    // inputs (takes_change_at_once), on a wire or a bus.
    const Port* _at_once_driver = nullptr;
    // The same driver where the net is a bus of its width read only by
    // inputs: its packed words the bus records as they are.
    const Port* _word_at_once_driver = nullptr;
    int _latest_change_time = INT_MIN;
    std::vector<std::pair<const Port*, PinSpec>> _pin_specs;
    SmallVector<const Port*, 2> _drivers;
    SmallVector<Port*, 2> _readers;
    PortList _ports;
    // Set only by the desktop program's net items: behind a pointer, every
    // other net holds 8 bytes for it instead of 32.
    std::unique_ptr<std::function<void(Net*)>> _deletion_callback;

    // The layout of the cluster as _resolve_uniform walks it, kept between
    // updates: every net of the cluster (this one first) and every port of
    // each that can drive it while the layout stays (the others are most of
    // a bus's ports), with its net, in the order of the nets' port lists. Valid while
    // its `epoch` equals `_layout_epoch`, which every change of any
    // net's ports or of a port's direction moves on. The layout changes only
    // between runs or on the simulation thread, as `_sorted` does; the count
    // is shared by every net of the process, so it is atomic all the same.
    struct ClusterPort {
        const Net* net;
        const Port* port;
        bool operator==(const ClusterPort&) const = default;
    };
    // The walk of an update from this net, after this net's record and
    // before its readers: each other net's record, then the steps beyond
    // it, then its readers (with a loop in the cluster, a net may come
    // twice, as the walk takes it).
    struct WalkStep {
        Net* net;
        bool records;
        bool operator==(const WalkStep&) const = default;
    };
    struct ClusterLayout {
        std::vector<const Net*> nets;
        std::vector<WalkStep> walk;
        std::vector<ClusterPort> drivers;
        bool uniform = true;
        // Every driver but a part's own inout is an output reading its own
        // record, of the net's width.
        bool drivers_own_records = true;
        // Where the drivers' packed words can resolve the cluster (uniform,
        // drivers_own_records, no more outputs than a census counts): the
        // outputs, in the order of `drivers`, and the parts' own inouts,
        // which drive once they have a record. Empty elsewhere.
        bool resolves_packed = false;
        std::vector<const Port*> packed_drivers;
        std::vector<ClusterPort> own_inouts;
        std::uint64_t epoch = 0;
    };
    // Made by the first update of the net that asks for it: only nets
    // joined through inout ports do, and the layout in every net cost each
    // wire of a gate-level design 88 bytes.
    mutable std::unique_ptr<ClusterLayout> _cluster;
    ClusterLayout _cluster_layout() const;
    // Appends the steps of the walk beyond this net, which `visited` has reached.
    void _walk_beyond(const NetSet& visited, std::vector<WalkStep>& walk) const;
    static std::atomic<std::uint64_t> _layout_epoch;
};

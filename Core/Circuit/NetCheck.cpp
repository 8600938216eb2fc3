// Net::check, apart from the updates: in their file it would change how
// the compiler inlines them (see the kernel's MEASUREMENTS.md).
#include "Circuit/Net.h"

#include "Circuit/Port.h"

#include <climits>
#include <string>
#include <utility>

std::string Net::check() const
{
    if (std::string broken = ValueHistory::check(); !broken.empty())
        return broken;
    if (!_sorted) {
        if (_at_once_driver || _level_at_once_driver || _word_at_once_driver || _settled)
            return "a net whose ports are not sorted keeps what a sorting gives";
    } else {
        const Sorting fresh = _sorting();
        const std::pair<const char*, bool> kept[] = {
            {"whether it resolves alone", fresh.simple == _simple},
            {"its drivers", fresh.drivers == _drivers},
            {"its readers", fresh.readers == _readers},
            {"its single driver", (fresh.drivers.size() == 1 ? fresh.drivers.front() : nullptr) == _single_driver},
            {"its single reader", (fresh.readers.size() == 1 ? fresh.readers.front() : nullptr) == _single_reader},
            {"whether it is a one-bit wire", fresh.one_bit_wire == _one_bit_wire},
            {"whether only inputs read it", fresh.read_by_inputs == _read_by_inputs},
            {"whether its drivers record their changes", fresh.drivers_record_changes == _drivers_record_changes},
            {"whether it is read as earlier inputs", fresh.read_as_earlier_inputs == _read_as_earlier_inputs},
            {"the driver it takes at once", fresh.at_once_driver == _at_once_driver},
            {"the driver whose level it takes at once", fresh.level_at_once_driver == _level_at_once_driver},
            {"the driver whose words it takes at once", fresh.word_at_once_driver == _word_at_once_driver},
            // The pair is asked again on every update: its subscribers may
            // have changed since the sorting, but not its readers.
            {"the readers told alike",
             !_last_told_alike || (_one_bit_wire && _told_alike_before + 1u < _readers.size())},
        };
        for (const auto& [what, same] : kept)
            if (!same)
                return std::string("the sorting of the ports differs from a fresh one in ") + what;
    }
    if (_cluster && _cluster->epoch == _layout_epoch.load(std::memory_order_relaxed)) {
        const ClusterLayout fresh = _cluster_layout();
        if (fresh.nets != _cluster->nets || fresh.walk != _cluster->walk || fresh.drivers != _cluster->drivers
            || fresh.uniform != _cluster->uniform || fresh.drivers_own_records != _cluster->drivers_own_records
            || fresh.resolves_packed != _cluster->resolves_packed || fresh.packed_drivers != _cluster->packed_drivers
            || fresh.own_inouts != _cluster->own_inouts)
            return "the cluster's layout differs from a fresh one";
    }
    return _check_settled();
}

std::string Net::_check_settled() const
{
    // A settled net has resolved every change its drivers recorded, and
    // they have recorded none since but repeats: the census of its drivers'
    // latest entries is what it holds. A one-bit wire does not keep the
    // flag, and a driver that records no changes of its own makes it mean
    // nothing (an update is never left out there).
    if (!_settled || _one_bit_wire || size() == 0)
        return {};
    NetSet cluster;
    _collect_cluster(cluster);
    for (const Net* net : cluster)
        if (!net->_sorted || !net->_drivers_record_changes)
            return {};
    const Value census = _census_of_bits(INT_MAX);
    if (census.to_string() != value_at(INT_MAX).to_string())
        return "a settled net holds " + value_at(INT_MAX).to_string() + " where its drivers resolve to "
            + census.to_string();
    return {};
}

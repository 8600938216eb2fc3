#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class Component;
class Net;

// Finds a circuit's instances and nets by name in constant time while the
// circuit is built from a file. Every unit and net statement looks names up
// (the taken-name checks, the port paths of the nets), and scanning the lists
// for each of them makes building quadratic in the size of the design.
//
// The index is filled from the lists when the build starts and told of every
// instance and net the build adds; nothing else changes the lists while a
// build runs. Names can still change under it (merging nets renames the net
// that survives), so an entry whose object no longer bears the name it was
// entered under is not trusted: the caller then scans the list as it would
// without an index.
class CircuitNameIndex {
public:
    CircuitNameIndex(const std::vector<Component*>& instances, const std::vector<Net*>& nets);

    void add_instance(Component* instance);
    void add_net(Net* net, const std::string& name);

    enum class Answer { found, absent, unsure };
    // The first instance of that name, as a scan of the instance list finds it.
    Answer find_instance(const std::string& name, Component*& found) const;
    // The latest net of that name in the net list.
    Answer find_net(const std::string& name, Net*& found) const;
    bool holds_net(const Net* net) const { return _net_positions.contains(net); }

private:
    std::unordered_map<std::string, Component*> _first_instance;
    // Every net entered under a name, and each net's place in the net list.
    std::unordered_map<std::string, std::vector<Net*>> _nets_by_name;
    std::unordered_map<const Net*, std::size_t> _net_positions;
};

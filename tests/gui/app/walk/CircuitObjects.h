#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

class BaseObject;
class Circuit;

// What an entry of a test sequence names: a plain column or an assignment
// line a port, a "%" column a net, an options line a part.
enum class Named { port, net, part };

// A port, net or part of a circuit's hierarchy under the dotted path that a
// test sequence names it by ("y", "g1.out", "u1.mid", "u2.g1").
struct CircuitObject {
    Named kind;
    std::string path;
    const BaseObject* object;
};

// Every object of the hierarchy; of the instances that `left_out` picks,
// only the parts themselves.
std::vector<CircuitObject> circuit_objects(const Circuit& root,
                                           const std::function<bool(const Circuit&)>& left_out = {});

// The circuit's names and connections, a sorted line each (a part with its
// type, a port with the nets inside and outside it): what an undo must give
// back, whatever objects it rebuilds them with.
std::string circuit_outline(const Circuit& root);

// The outline of each file's share of the hierarchy, by the name of the file
// ("c.ctc", "cell.ctc"): a sub-circuit imported from a file of its own holds
// its inside there, and the file that uses it the part and the nets its ports
// reach. One instance stands for its file; where none is left, its
// declaration does. An edit must mark as unsaved the files whose share it
// changed.
std::map<std::string, std::string> file_outlines(const Circuit& root);

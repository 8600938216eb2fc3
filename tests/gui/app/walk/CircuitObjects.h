#pragma once

#include <functional>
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

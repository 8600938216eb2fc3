#pragma once

#include <string>

class Circuit;
class Component;
class LaidOutCircuit;

// A port of a sub-circuit type takes its new name in every circuit of the
// type that the parent holds, each instance and the declaration, and so do
// the drawings that name it: the parent's, which names it by the instance's
// name and the port's ("u1.b") in the instance's node record and at the
// ends of its wires, and each instance's own, which names it bare.
//
// The canvas stores only the level it shows. A record of another level left
// with the old name would lose its port: the wire would be laid out anew
// and the port's place dropped when that level is drawn, or when the edited
// instance is copied into the others.
class SubCircuitPortRename {
public:
    // `renamed` holds the port already under its new name.
    static void apply(LaidOutCircuit& renamed, const std::string& old_name, const std::string& new_name);

private:
    static void _rename_port(Component& holder, const std::string& old_name, const std::string& new_name);
    // The port's records and the wires it ends, outside in the parent's
    // drawing and inside in the circuit's own.
    static void _rename_records(Circuit& circuit, const std::string& old_name, const std::string& new_name);
};

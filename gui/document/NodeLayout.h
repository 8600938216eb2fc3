#pragma once

#include <QJsonObject>

class Component;

// What a parent stores of a part's drawing: the part's "layout" -> "node"
// record (place, size, orientation, its comment) and each port's
// "node_layout" record. The layout file, undo snapshots, the clipboard and
// the propagation of sub-circuit edits convert it without any item on a
// canvas; the canvas item of the part draws from it.
class NodeLayout {
public:
    // The side of a new part's box before its ports set its size.
    static constexpr int default_box_side = 100;
    // A port record that names no place yet carries this side: the port goes
    // where its node or the default grid puts it.
    static constexpr int unplaced_port_side = 2;

    // {"node": the part's node record with "ports": one object per port, in
    // port order}; a sub-circuit declared inside its parent's file adds its
    // whole layout under "circuit". Missing records are created empty on the
    // way.
    static QJsonObject to_json(Component& component);
    // The inverse. Port records are matched by exact name; an unknown one is
    // traced and skipped. With `load_sub_circuit`, a laid-out sub-circuit also
    // loads its own layout: the embedded one when it is declared in its
    // parent's file, else its layout file.
    static void apply_json(const QJsonObject& object, Component& component, bool load_sub_circuit);
};

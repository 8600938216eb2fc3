#pragma once

#include <QJsonObject>

class Component;

// The canvas item of a component instance. Its node record (position, box,
// flip, attached comment, and each port's own record) lives in the
// component's Dict, so the layout file, the clipboard and the propagation of
// sub-circuit edits convert it without any item on a canvas.
class GuiNode {
public:
    // {"node": the component's "layout" -> "node" record with "ports": one
    // object per port, in port order}; a sub-circuit declared inside its
    // parent's file adds its whole layout under "circuit". Missing records are
    // created empty on the way.
    static QJsonObject layout_to_json(Component& component);
    // The inverse. Port records are matched by exact name; an unknown one is
    // traced and skipped. With `load_sub_circuit`, a laid-out sub-circuit also
    // loads its own layout: the embedded one when it is declared in its
    // parent's file, else its layout file.
    static void apply_layout_json(const QJsonObject& object, Component& component, bool load_sub_circuit);
};

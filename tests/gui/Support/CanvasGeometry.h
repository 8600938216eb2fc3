#pragma once

#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>

class GuiCircuit;

// What a person sees of the shown canvas, in terms a test can compare.
namespace canvas_geometry {

// Where every item stands, by a name that survives a reopening: nodes by
// instance name (their box), node ports by path, circuit ports by name,
// stubs by id, comment boxes by owner and text, and the pieces of every wire
// by net name, sorted by place (trees keep no lasting order).
QMap<QString, QRectF> placements(const GuiCircuit& canvas);

// The differences between two placements, one line per item, for a failure
// message; empty when every item is where it was (to a thousandth).
QStringList moved(const QMap<QString, QRectF>& before, const QMap<QString, QRectF>& after);

// Every wire end that does not meet its port, and every wire piece whose
// ends do not meet its neighbours, one line each; empty when the drawing
// hangs together.
QStringList loose_wire_ends(const GuiCircuit& canvas);

// Every wire piece drawn over a part's box it runs across, one line each. A
// wire may pass under a box; drawn over it, it seems to end on the pins it
// runs past.
QStringList wires_over_boxes(const GuiCircuit& canvas);

// Every pin on a box's edge whose wire reaches it from inside the box, which
// hides the wire's end. A symbol's pins have no edge and are passed over.
QStringList pins_wired_through_their_box(const GuiCircuit& canvas);

// Every two nets with upright pieces on one line where they overlap (or
// touch): drawn as one bar, they seem joined.
QStringList shared_uprights(const GuiCircuit& canvas);

} // namespace canvas_geometry

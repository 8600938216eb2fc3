#pragma once

class GuiNode;

// Where the upright pieces of the two-port wires at a part's pins stand once
// the part has been moved by itself. Each wire keeps its bend at the same
// share of the way between its ends; after a move that can put the bend
// inside the part's box, so that the wire reaches its pin from under the box,
// and it puts the bends of wires that ran side by side onto one line, where
// they are drawn as one bar that seems to join them all. Here each bend is
// kept clear of the boxes of the pins its wire ends on, and bends that would
// share a line are set apart, nested so that the wires do not cross.
class WireBends {
public:
    static void place_around(GuiNode& node);
};

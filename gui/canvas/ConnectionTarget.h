#pragma once

// What a port-connection drag can end on: a port (net stubs included) or a
// net segment, always a QGraphicsObject of the canvas. While the mouse stands
// over it during the drag it shows itself as the target.
class ConnectionTarget {
public:
    virtual void set_connect_highlight(bool on) = 0;

protected:
    // Never deleted through this base: the canvas model owns the items.
    ~ConnectionTarget() = default;
};

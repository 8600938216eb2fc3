#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <map>
#include <string>
#include <vector>

// The schematic symbols drawn instead of a box.
using SymbolKind = int;

namespace symbol_kind {
enum : SymbolKind {
    Inv = 0,
    And = 1,
    Nand = 2,
    Or = 3,
    Nor = 4,
    Xor = 5,
    Xnor = 6,
    High = 7,
    Low = 8,
    Oscillator = 9,
    Step = 10,
    Delay = 11,
    ThreeStateBuf = 12,
    BusBuffer = 13,
    D_flip_flop = 14,
    Demux1to4 = 15,
    PullUp = 16,
    PullDown = 17,
};
}

// One step of a drawing path, in symbol units. Kinds: 0 move to (x, y), 1 line
// to (x, y), 2 arc to (x, y) over `angle` degrees, 3 quadratic curve with the
// control point (x, y) to (x2, y2).
struct SymbolPathElement {
    int kind = 0;
    double x = 0;
    double y = 0;
    double x2 = 0;
    double y2 = 0;
    double angle = 0;
};

// A pin names the component's port that stands on its first point; the
// points together are the pin's lead.
struct SymbolPin {
    std::string name;
    std::vector<QPointF> points;
};

// An inversion bubble.
struct SymbolCircle {
    double x = 0;
    double y = 0;
    double r = 0;
};

struct SymbolText {
    std::string text;
    double x = 0;
    double y = 0;
    double size = 8;
    bool overline = false;
};

// The drawing of one symbol: the filled body, the pins, the bubbles, open
// strokes and labels in symbol units, and the same turned into painter paths
// by `build`, once, at the scale of its first call.
class SymbolShape {
public:
    using Path = std::vector<SymbolPathElement>;

    SymbolShape(const Path& outline, const std::vector<SymbolPin>& pins, const std::vector<SymbolCircle>& circles,
                const Path& strokes);
    SymbolShape(const Path& outline, const std::vector<SymbolPin>& pins, const std::vector<SymbolCircle>& circles,
                const Path& strokes, const std::vector<SymbolText>& texts);

    // Builds at scale size / 2; later calls keep the first build.
    void build(double size);
    double centre_x() const { return (x_min + x_max) / 2; }
    QRectF extent_rect() const { return QRectF(x_min - 2, y_min - 2, x_max - x_min + 4, y_max - y_min + 4); }

    // Appends the elements, scaled, to the path. An arc runs from the path's
    // current point; one of no positive angle adds nothing.
    static void append_path(QPainterPath& path, const Path& elements, double scale);

    Path outline;
    std::vector<SymbolPin> pins;
    std::vector<SymbolCircle> circles;
    Path strokes;
    std::vector<SymbolText> texts;

    QPainterPath outline_path;
    std::vector<SymbolPin> built_pins;
    std::vector<SymbolCircle> built_circles;
    QPainterPath strokes_path;
    std::vector<SymbolText> built_texts;
    double scale = 0;
    bool built = false;
    double x_min = 1e9;
    double x_max = -1e9;
    double y_min = 1e9;
    double y_max = -1e9;

private:
    void _include(const QRectF& rect);
    void _include(const QPointF& point);
};

// Filled before `main` with the eighteen kinds, and never changed afterwards
// but for each entry's own build.
extern std::map<SymbolKind, SymbolShape> symbol_shape_table;

bool symbol_shape_exists(SymbolKind kind);
// Throws std::out_of_range for a kind the table does not hold.
SymbolShape& symbol_shape_lookup(SymbolKind kind);

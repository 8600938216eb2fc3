/*
 * Describes the schematic symbols as data and puts them into symbol_shape_table before main. Short
 * helpers write path elements, shared outlines, pins and bubbles are combined into related gates,
 * and make_table adds one shape per kind. Coordinates are symbol units with y growing downwards. A
 * pin's first point is where the port stands, so changing it moves the port's place, while its
 * last point should keep meeting the body.
 */
#include "canvas/SymbolShape.h"

namespace {

using Path = SymbolShape::Path;

SymbolPathElement M(double x, double y) { return {0, x, y, 0, 0, 0}; }
SymbolPathElement L(double x, double y) { return {1, x, y, 0, 0, 0}; }
SymbolPathElement A(double x, double y, double angle) { return {2, x, y, 0, 0, angle}; }
// The control point comes first and lands in x and y; the end goes to x2 and y2, as append_path
// reads them.
SymbolPathElement Q(double cx, double cy, double x, double y) { return {3, cx, cy, x, y, 0}; }

const Path inv_outline{M(2, 0), L(2, 4), L(5.5, 2), L(2, 0)};
// The arc runs from (3.5, 4) back to the start with radius 2, so the body reaches x 5.5, where the
// output lead ends.
const Path and_outline{M(3.5, 0), L(1, 0), L(1, 4), L(3.5, 4), A(3.5, 0, 180)};
const Path or_outline{M(1, 4), Q(4, 4, 5.5, 2), Q(4, 0, 1, 0), Q(2, 2, 1, 4)};
// The back edge of or_outline moved left by 0.5.
const Path xor_strokes{M(0.5, 0), Q(1.5, 2, 0.5, 4)};
const Path source_outline{M(2, 0.8), L(5.5, 0.8), L(6.5, 2), L(5.5, 3.2), L(2, 3.2), L(2, 0.8)};

const std::vector<SymbolPin> and_pins{{"a", {{0, 1}, {1, 1}}}, {"b", {{0, 3}, {1, 3}}}, {"out", {{7.5, 2}, {5.5, 2}}}};
const std::vector<SymbolPin> or_pins{
    {"a", {{0, 1}, {1.35, 1}}}, {"b", {{0, 3}, {1.35, 3}}}, {"out", {{7.5, 2}, {5.5, 2}}}};
// The lead of `_g` runs below the body and then up to (4, 3), the centre of enable_bubble.
const std::vector<SymbolPin> buffer_pins{
    {"in", {{0, 2}, {2, 2}}}, {"out", {{7.5, 2}, {5.5, 2}}}, {"_g", {{0, 5}, {4, 5}, {4, 3}}}};
const std::vector<SymbolPin> source_pins{{"out", {{7.5, 2}, {6.5, 2}}}};
// Spans x 5.5 to 6.5, so it touches the tip of the gate and lies over the output lead.
const std::vector<SymbolCircle> gate_bubble{{6, 2, 0.5}};
const std::vector<SymbolCircle> enable_bubble{{4, 3, 0.375}};

// emplace keeps the first entry of a kind, so a second one for the same kind would be dropped
// silently.
std::map<SymbolKind, SymbolShape> make_table()
{
    using namespace symbol_kind;
    std::map<SymbolKind, SymbolShape> table;
    // This bubble is centred on the tip and spans x 5 to 6, unlike gate_bubble, which begins
    // there.
    table.emplace(Inv, SymbolShape(inv_outline, {{"in", {{0, 2}, {2, 2}}}, {"out", {{7.5, 2}, {5.5, 2}}}},
                                   {{5.5, 2, 0.5}}, {}));
    table.emplace(And, SymbolShape(and_outline, and_pins, {}, {}));
    table.emplace(Nand, SymbolShape(and_outline, and_pins, gate_bubble, {}));
    table.emplace(Or, SymbolShape(or_outline, or_pins, {}, {}));
    table.emplace(Nor, SymbolShape(or_outline, or_pins, gate_bubble, {}));
    table.emplace(Xor, SymbolShape(or_outline, or_pins, {}, xor_strokes));
    table.emplace(Xnor, SymbolShape(or_outline, or_pins, gate_bubble, xor_strokes));
    // The single pin point draws no lead; the upright stroke from (6, 3) stands in for it. Without
    // an outline the extents come from the pin and the strokes alone.
    table.emplace(High, SymbolShape({}, {{"out", {{6, 3}}}}, {},
                                    {M(6, 3), L(6, 0), M(5.5, 1), L(6, 0), M(6.5, 1), L(6, 0)}));
    table.emplace(Low, SymbolShape({}, {{"out", {{6, 1}}}}, {},
                                   {M(6, 1), L(6, 3), M(5, 3), L(7, 3), M(5.5, 3.5), L(6.5, 3.5)}));
    // The strokes trace a square wave between y 1.5 and 2.5, inside the body.
    table.emplace(Oscillator,
                  SymbolShape(source_outline, source_pins, {},
                              {M(2.5, 1.5), L(2.5, 2.5), L(3.5, 2.5), L(3.5, 1.5), L(4.5, 1.5), L(4.5, 2.5)}));
    table.emplace(Step, SymbolShape(source_outline, source_pins, {}, {M(2.8, 2.5), L(4, 2.5), L(4, 1.5), L(5, 1.5)}));
    table.emplace(Delay, SymbolShape({M(2, 0), L(4.5, 0), L(5.5, 2), L(4.5, 4), L(2, 4), L(2, 0)},
                                     {{"in", {{0, 2}, {2, 2}}}, {"out", {{7, 2}, {5.5, 2}}}}, {}, {}));
    table.emplace(ThreeStateBuf, SymbolShape(inv_outline, buffer_pins, enable_bubble, {}));
    // The extra strokes run 0.1666 above and below the leads at y 2, so that each looks like a
    // triple line.
    table.emplace(BusBuffer, SymbolShape(inv_outline, buffer_pins, enable_bubble,
                                         {M(0, 2.1666), L(2, 2.1666), M(0, 1.8334), L(2, 1.8334), M(7.5, 2.1666),
                                          L(5.4, 2.1666), M(7.5, 1.8334), L(5.4, 1.8334)}));
    // The body starts at y -1, which puts D and Q at y 0. Labels share the y of their pins, and
    // the overlined Q belongs to `_Q`.
    table.emplace(D_flip_flop,
                  SymbolShape({M(2, -1), L(5.5, -1), L(5.5, 3), L(2, 3), L(2, -1)},
                              {{"Q", {{7.5, 0}, {5.5, 0}}},
                               {"_Q", {{7.5, 2}, {5.5, 2}}},
                               {"D", {{0, 0}, {2, 0}}},
                               {"clk", {{0, 2}, {2, 2}}},
                               {"_OE", {{0, 4}, {3.75, 4}, {3.75, 3}}}},
                              {{3.75, 3, 0.375}}, {M(2, 1.5), L(3, 2), L(2, 2.5)},
                              {{"D", 2.35, 0, 8, false}, {"Q", 4.3, 0, 8, false}, {"Q", 4.3, 2, 8, true}}));
    // Inputs stand at y 0, 2 and 4, outputs at -1, 1, 3 and 5: both 2 apart, the outputs shifted
    // by 1 to centre on the same y 2.
    table.emplace(Demux1to4, SymbolShape({M(2, -1), L(5.5, -2), L(5.5, 6), L(2, 5), L(2, -1)},
                                         {{"x", {{0, 0}, {2, 0}}},
                                          {"s0", {{0, 2}, {2, 2}}},
                                          {"s1", {{0, 4}, {2, 4}}},
                                          {"y0", {{7.5, -1}, {5.5, -1}}},
                                          {"y1", {{7.5, 1}, {5.5, 1}}},
                                          {"y2", {{7.5, 3}, {5.5, 3}}},
                                          {"y3", {{7.5, 5}, {5.5, 5}}}},
                                         {}, {},
                                         {{"x", 2.35, 0, 8, false},
                                          {"0", 2.35, 2, 8, false},
                                          {"1", 2.35, 4, 8, false},
                                          {"0", 4.5, -1, 8, false},
                                          {"1", 4.5, 1, 8, false},
                                          {"2", 4.5, 3, 8, false},
                                          {"3", 4.5, 5, 8, false}}));
    table.emplace(PullUp, SymbolShape({M(5.5, 4), L(6.5, 4), L(6.5, 2), L(5.5, 2), L(5.5, 4)}, {{"out", {{6, 5}}}}, {},
                                      {M(6, 5), L(6, 4), M(6, 2), L(6, 0), M(5.5, 1), L(6, 0), M(6.5, 1), L(6, 0)}));
    // Ends in the same two bars as Low, drawn 2 units further down.
    table.emplace(PullDown,
                  SymbolShape({M(5.5, 2), L(6.5, 2), L(6.5, 4), L(5.5, 4), L(5.5, 2)}, {{"out", {{6, 1}}}}, {},
                              {M(6, 1), L(6, 2), M(6, 4), L(6, 5), M(5, 5), L(7, 5), M(5.5, 5.5), L(6.5, 5.5)}));
    return table;
}

}

// Must stay below the constants above, which are initialised in order of definition and read by
// make_table. Static initialisers in other source files cannot count on it being filled yet.
std::map<SymbolKind, SymbolShape> symbol_shape_table = make_table();

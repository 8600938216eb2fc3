/*
 * Checks the symbol shapes that the canvas draws: which kinds the table holds, what pins, extent
 * and outline a build yields, and how arcs and repeated builds behave. Lookups return references
 * to table entries, so a build made in one test is still there in the next. The tests that build
 * table entries pass the same size, 16, so their order does not matter. The arc and repeated-build
 * tests work on a path and a shape of their own instead.
 */
#include "Support/TestMain.h"
#include "canvas/SymbolShape.h"

#include <QtTest>

#include <stdexcept>

namespace {

using PinPlaces = QVector<QPair<QString, QPointF>>;

// An absolute tolerance, in pixels here: coordinates such as 6.4 or the end of an arc come out of
// floating-point arithmetic and need not match to the last bit.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

// The path's elements as (kind, x, y) text, curves sampled at their ends.
QString outline_text(const QPainterPath& path)
{
    // QPainterPath stores a cubic curve as three elements, two control points and the end point,
    // so one curve gives three "C" parts. Coordinates are rounded to whole pixels.
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        parts << QString("%1(%2,%3)").arg(e.isMoveTo() ? "M" : e.isLineTo() ? "L" : "C").arg(qRound(e.x)).arg(qRound(e.y));
    }
    return parts.join(' ');
}

}

class SymbolShapeTest : public QObject {
    Q_OBJECT
private slots:
    void the_table_holds_the_kinds_0_to_17_only()
    {
        for (SymbolKind kind = 0; kind <= 17; ++kind)
            QVERIFY(symbol_shape_exists(kind));
        // -1 and 18 are the nearest neighbours of the valid range, so a bound that is off by one
        // shows up here.
        for (SymbolKind kind : {-1, 18, 100}) {
            QVERIFY(!symbol_shape_exists(kind));
            QVERIFY_EXCEPTION_THROWN(symbol_shape_lookup(kind), std::out_of_range);
        }
        // The probes above try only a few outside kinds; the size rules out further entries
        // elsewhere.
        QCOMPARE(symbol_shape_table.size(), size_t(18));
    }

    // Pins in the table's units and the drawn extent in pixels, at the
    // canvas's scale of 8 pixels per unit.
    void every_entry_builds_its_pins_and_extent_at_scale_8_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<PinPlaces>("pins");
        QTest::addColumn<QRectF>("extent");
        const PinPlaces gate{{"a", {0, 1}}, {"b", {0, 3}}, {"out", {7.5, 2}}};
        const PinPlaces buffer{{"in", {0, 2}}, {"out", {7.5, 2}}, {"_g", {0, 5}}};
        const QRectF gate_extent(0, 0, 60, 32);
        QTest::newRow("Inv") << 0 << PinPlaces{{"in", {0, 2}}, {"out", {7.5, 2}}} << gate_extent;
        QTest::newRow("And") << 1 << gate << gate_extent;
        QTest::newRow("Nand") << 2 << gate << gate_extent;
        QTest::newRow("Or") << 3 << gate << gate_extent;
        QTest::newRow("Nor") << 4 << gate << gate_extent;
        QTest::newRow("Xor") << 5 << gate << gate_extent;
        QTest::newRow("Xnor") << 6 << gate << gate_extent;
        // The pin (6, 3) lands at pixel (48, 24), the middle of the bottom edge of this extent,
        // which spans x 44 to 52 and y 0 to 24.
        QTest::newRow("High") << 7 << PinPlaces{{"out", {6, 3}}} << QRectF(44, 0, 8, 24);
        QTest::newRow("Low") << 8 << PinPlaces{{"out", {6, 1}}} << QRectF(40, 8, 16, 20);
        QTest::newRow("Oscillator") << 9 << PinPlaces{{"out", {7.5, 2}}} << QRectF(16, 6.4, 44, 19.2);
        QTest::newRow("Step") << 10 << PinPlaces{{"out", {7.5, 2}}} << QRectF(16, 6.4, 44, 19.2);
        QTest::newRow("Delay") << 11 << PinPlaces{{"in", {0, 2}}, {"out", {7, 2}}} << QRectF(0, 0, 56, 32);
        QTest::newRow("ThreeStateBuf") << 12 << buffer << QRectF(0, 0, 60, 40);
        QTest::newRow("BusBuffer") << 13 << buffer << QRectF(0, 0, 60, 40);
        QTest::newRow("D_flip_flop") << 14
                                     << PinPlaces{{"Q", {7.5, 0}}, {"_Q", {7.5, 2}}, {"D", {0, 0}}, {"clk", {0, 2}},
                                                  {"_OE", {0, 4}}}
                                     << QRectF(0, -8, 60, 40);
        // The outputs y0 and y3 land at y -8 and 40, each 8 pixels inside the extent's top at -16
        // and bottom at 48.
        QTest::newRow("Demux1to4") << 15
                                   << PinPlaces{{"x", {0, 0}},   {"s0", {0, 2}},  {"s1", {0, 4}},  {"y0", {7.5, -1}},
                                                {"y1", {7.5, 1}}, {"y2", {7.5, 3}}, {"y3", {7.5, 5}}}
                                   << QRectF(0, -16, 60, 64);
        QTest::newRow("PullUp") << 16 << PinPlaces{{"out", {6, 5}}} << QRectF(44, 0, 8, 40);
        QTest::newRow("PullDown") << 17 << PinPlaces{{"out", {6, 1}}} << QRectF(40, 8, 16, 36);
    }
    void every_entry_builds_its_pins_and_extent_at_scale_8()
    {
        QFETCH(int, kind);
        QFETCH(PinPlaces, pins);
        QFETCH(QRectF, extent);
        SymbolShape& shape = symbol_shape_lookup(kind);
        shape.build(16);
        QCOMPARE(shape.scale, 8.0);
        // QCOMPARE leaves the function on a mismatch, so the loop below cannot index past the
        // built pins. Pins must also come in the listed order.
        QCOMPARE(int(shape.built_pins.size()), pins.size());
        for (int i = 0; i < pins.size(); ++i) {
            QCOMPARE(QString::fromStdString(shape.built_pins[i].name), pins[i].first);
            QCOMPARE(shape.built_pins[i].points.front(), pins[i].second * 8);
        }
        QVERIFY2(near(shape.x_min, extent.left()) && near(shape.x_max, extent.right()) && near(shape.y_min, extent.top())
                     && near(shape.y_max, extent.bottom()),
                 qPrintable(QString("%1 %2 %3 %4").arg(shape.x_min).arg(shape.x_max).arg(shape.y_min).arg(shape.y_max)));
        // The rectangle is 2 pixels larger on each side: (0, 0, 60, 32) becomes (-2, -2, 64, 36).
        QCOMPARE(shape.extent_rect(), extent.adjusted(-2, -2, 2, 2));
    }

    void the_and_outline_closes_with_a_half_circle_through_the_front()
    {
        SymbolShape& shape = symbol_shape_lookup(symbol_kind::And);
        shape.build(16);
        const QPainterPath& path = shape.outline_path;
        QVERIFY(outline_text(path).startsWith("M(28,0) L(8,0) L(8,32) L(28,32)"));
        const QPointF end = path.elementAt(path.elementCount() - 1);
        QVERIFY(near(end.x(), 28) && near(end.y(), 0));
        // The half circle has its centre at (28, 16) and radius 16, so its front is at x = 44; the
        // two probes lie half a pixel on either side of it.
        QVERIFY(path.contains(QPointF(43.5, 16)));
        QVERIFY(!path.contains(QPointF(44.5, 16)));
        QVERIFY(near(path.boundingRect().right(), 44));
    }

    void an_arc_of_no_positive_angle_adds_nothing_data()
    {
        QTest::addColumn<double>("angle");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -90.0;
        // A positive angle this small must be dropped like zero.
        QTest::newRow("below the threshold") << 1e-6;
    }
    void an_arc_of_no_positive_angle_adds_nothing()
    {
        QFETCH(double, angle);
        QPainterPath path;
        // Anything the middle row added, even a connecting line, would appear between the two
        // expected elements, which are (1, 1) and (1, 2) times 8.
        SymbolShape::append_path(path, {{0, 1, 1, 0, 0, 0}, {2, 3, 1, 0, 0, angle}, {1, 1, 2, 0, 0, 0}}, 8);
        QCOMPARE(outline_text(path), QString("M(8,8) L(8,16)"));
    }

    void a_second_build_keeps_the_first()
    {
        // A fresh shape rather than a table entry, so that no earlier test can have built it.
        SymbolShape shape({{0, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0}}, {{"p", {{0, 0}}}}, {}, {});
        shape.build(16);
        shape.build(40);
        QCOMPARE(shape.scale, 8.0);
        // A second build that rescaled would change this 8 by 8 box, and one that appended would
        // leave two pins.
        QCOMPARE(shape.outline_path.boundingRect(), QRectF(0, 0, 8, 8));
        QCOMPARE(shape.built_pins.size(), size_t(1));
    }
};

TAVRION_GUI_TEST_MAIN(SymbolShapeTest)
#include "SymbolShapeTest.moc"

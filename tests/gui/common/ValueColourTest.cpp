/*
 * Checks the colour that stands for a logic value, both from the value's levels and from the index
 * of a colour class. The levels test is driven by a table of level strings and expected colours,
 * with the string as the row's name. The index test covers the upper classes and numbers past
 * them.
 */
#include "Support/TestMain.h"
#include "common/ValueColour.h"

#include "Value.h"

#include <QtTest>

class ValueColourTest : public QObject {
    Q_OBJECT
private slots:
    void colours_values_by_their_levels_data()
    {
        QTest::addColumn<QString>("levels");
        QTest::addColumn<uint>("rgb");

        const struct {
            const char* levels;
            QRgb rgb;
        } cases[] = {
            {"H", 0x90EE90}, {"h", 0x90EE90}, {"L", 0xFFB6C1}, {"l", 0xFFB6C1},
            {"p", 0x70CE70}, {"P", 0x70CE70}, {"n", 0xDE96A1}, {"N", 0xDE96A1},
            {"u", 0xD3D3D3}, {"U", 0xD3D3D3}, {"z", 0xFFFF00}, {"Z", 0xFFFF00},
            {"x", 0xADD8E6}, {"X", 0xADD8E6},
            // A wider value: z before u before x, otherwise a defined bus.
            {"HHLLuuzz", 0xFFFF00}, {"HHLLuuxx", 0xD3D3D3}, {"HHLLxxLL", 0xADD8E6},
            {"HHLLppnn", 0xFFA500}, {"HL", 0xFFA500}, {"xZ", 0xFFFF00}, {"Ux", 0xD3D3D3},
        };
        for (const auto& c : cases)
            QTest::newRow(c.levels) << QString(c.levels) << uint(c.rgb);
    }
    void colours_values_by_their_levels()
    {
        QFETCH(QString, levels);
        QFETCH(uint, rgb);
        const QColor colour = value_colour(Value(levels.toStdString(), 0));
        // The table's numbers have no alpha bits. Going through QColor makes the expected colour
        // opaque, as 0xFF90EE90 for 0x90EE90, so the two rgb() values can be equal.
        QCOMPARE(colour.rgb(), QColor(QRgb(rgb)).rgb());
        QCOMPARE(colour.alpha(), 255);
    }

    void a_value_without_bits_is_a_defined_bus()
    {
        QCOMPARE(value_colour(Value()).rgb(), QColor(0xFFA500).rgb());
    }

    void classes_beyond_the_table_are_grey()
    {
        QCOMPARE(value_colour_by_index(8).rgb(), QColor(0xFF00FF).rgb());
        QCOMPARE(value_colour_by_index(10).rgb(), QColor(0x50A0FF).rgb());
        QCOMPARE(value_colour_by_index(11).rgb(), value_colour_by_index(6).rgb());
        QCOMPARE(value_colour_by_index(12).rgb(), QColor(0x808080).rgb());
        // As an unsigned number, -1 becomes the largest one, so it too must end in grey and not
        // index the table.
        QCOMPARE(value_colour_by_index(static_cast<unsigned>(-1)).rgb(), QColor(0x808080).rgb());
    }
};

TAVRION_GUI_APPLESS_TEST_MAIN(ValueColourTest)
#include "ValueColourTest.moc"

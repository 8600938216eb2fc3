/*
 * Checks how text typed for a signal becomes the text shown for it, given the signal's width and a
 * choice of levels or hex digits. A table of rows pins down expansion, padding, cutting, letter
 * case and grouping. Two further tests compare the hex form with the library's conversion and feed
 * in garbage and huge widths.
 */
#include "document/SignalValueText.h"

#include "Support/HexText.h"
#include "Support/TestMain.h"

#include <QtTest>

class SignalValueTextTest : public QObject {
    Q_OBJECT
private slots:
    void formats_typed_text_data()
    {
        QTest::addColumn<QString>("text");
        // Width 0 stands for the text's own width, with no padding or cutting. The rows write 4u
        // because Qt Test wants the column's exact type.
        QTest::addColumn<unsigned>("width");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("expected");

        QTest::newRow("digit padded with L") << "1" << 4u << false << "LLLH";
        QTest::newRow("lower level upper-cased") << "h" << 4u << false << "LLLH";
        QTest::newRow("undefined padding keeps z's case") << "z" << 4u << false << "uuuz";
        QTest::newRow("empty text at a width") << "" << 4u << false << "LLLL";
        QTest::newRow("empty text, own width") << "" << 0u << false << "";
        QTest::newRow("wildcard between blanks") << " x " << 8u << false << "x";
        QTest::newRow("upper wildcard") << "X" << 3u << true << "X";
        // The upper letter expands to four levels and the lower one is a single level; the five
        // are then grouped in fours from the end.
        QTest::newRow("two wildcards are not one") << "Xx" << 0u << false << "x xxxx";
        QTest::newRow("hex digits expanded") << "ab" << 8u << false << "HLHLHLHH";
        QTest::newRow("typed p is four, last kept") << "p" << 1u << false << "p";
        QTest::newRow("typed N is four pull-downs") << "N" << 2u << false << "nn";
        // 0F expands to LLLLHHHH, and the width keeps the last four.
        QTest::newRow("high digit cut by the width") << "0F" << 4u << false << "HHHH";
        QTest::newRow("upper case is never grouped") << "LLHH" << 8u << false << "LLLLLLHH";
        // Full groups each get a blank before them, so the result starts with one.
        QTest::newRow("eight z grouped from the end") << "zzzzzzzz" << 8u << false << " zzzz zzzz";
        QTest::newRow("five lower levels grouped") << "uuuzz" << 0u << false << "u uuzz";
        QTest::newRow("upper Z expands, four stay ungrouped") << "Z" << 0u << false << "zzzz";
        QTest::newRow("upper U padded with u and grouped") << "U" << 8u << false << " uuuu uuuu";
        // The digit gives LLLH, with x that makes five levels, and three u fill up the eight. The
        // upper-case letters in it prevent grouping.
        QTest::newRow("defined prefix padded with u") << "1x" << 8u << false << "uuuLLLHx";
        QTest::newRow("blanks and tabs dropped") << "H L\tH" << 0u << false << "HLH";
        // Four equal z become one Z, and HLHL is binary 1010, so A.
        QTest::newRow("hex of mixed levels") << "zzzzHLHL" << 8u << true << "ZA";
        QTest::newRow("hex pads before converting") << "3" << 8u << true << "03";
        // The last four levels LLLH give 1; the H left in front is too short for a digit and stays
        // a level.
        QTest::newRow("hex leaves a short head") << "HLLLH" << 0u << true << "H1";
        QTest::newRow("non-Latin characters survive") << QString::fromUtf8("\xE2\x82\xAC") << 0u << false
                                                      << QString::fromUtf8("\xE2\x82\xAC");
        QTest::newRow("Latin-1 letters upper-cased") << QString::fromUtf8("\xC3\xA9") << 2u << false
                                                   << QString::fromUtf8("L\xC3\x89");
    }
    void formats_typed_text()
    {
        QFETCH(QString, text);
        QFETCH(unsigned, width);
        QFETCH(bool, hex);
        QFETCH(QString, expected);
        QCOMPARE(format_signal_value(text, width, hex), expected);
    }

    void hex_form_is_the_library_conversion()
    {
        QCOMPARE(format_signal_value("ab", 8, true), QString::fromStdString(binary_to_hex("HLHLHLHH")));
    }

    void any_text_gives_a_text()
    {
        // Garbage a user may type or paste: control characters, surrogates,
        // separators; a text longer than any signal and a huge width.
        const QString garbage = QString::fromUtf8("\x01;,\xF0\x9F\x98\x80?%s%n") + QChar(0xD800) + QString(600, u'h');
        // Only at width 0 may the result be empty.
        for (unsigned width : {0u, 1u, 7u, 255u, 100000u})
            for (bool hex : {false, true})
                QVERIFY(width == 0 || !format_signal_value(garbage, width, hex).isEmpty());
        // Padding stops at 255 characters, however large the width.
        QCOMPARE(format_signal_value("1", 100000u, false).size(), 255);
    }
};

TAVRION_GUI_APPLESS_TEST_MAIN(SignalValueTextTest)
#include "SignalValueTextTest.moc"

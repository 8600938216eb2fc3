/*
 * Checks the editor for PAL source text: the width of its line number gutter, the characters it
 * refuses when typed, the band on the cursor's line and the colour of comments. Each test makes an
 * editor of its own and reads the result from its geometry, its text or its text layout. No
 * circuit and no main window are needed.
 */
#include "Support/TestMain.h"
#include "tools/LineNumberArea.h"
#include "tools/PalAsmEditor.h"
#include "tools/PalAsmSyntaxHighlighter.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

namespace {

QString lines(int count)
{
    // A count of 0 gives an empty text, which an editor still shows as one line.
    QStringList text;
    for (int i = 0; i < count; ++i)
        text << QStringLiteral("L%1").arg(i);
    return text.join(QLatin1Char('\n'));
}

} // namespace

class PalAsmEditorTest : public QObject {
    Q_OBJECT
private slots:
    void the_gutter_has_room_for_the_largest_number_shown_data()
    {
        QTest::addColumn<int>("line_count");
        QTest::addColumn<int>("digits");
        // Numbers run from 3 to the line count plus 2.
        QTest::newRow("empty, 3") << 0 << 1;
        QTest::newRow("7 lines, up to 9") << 7 << 1;
        QTest::newRow("8 lines, up to 10") << 8 << 2;
        QTest::newRow("97 lines, up to 99") << 97 << 2;
        QTest::newRow("98 lines, up to 100") << 98 << 3;
    }

    void the_gutter_has_room_for_the_largest_number_shown()
    {
        QFETCH(int, line_count);
        QFETCH(int, digits);
        PalAsmEditor editor;
        editor.setFont(QFont(QStringLiteral("Monospace"), 13));
        editor.setPlainText(lines(line_count));

        // The expected width is 3 plus one digit width per digit: with 8 lines the largest number
        // is 10, so two digits. It is taken from the font the editor really uses, whichever that
        // is on the machine.
        const int width = 3 + digits * QFontMetrics(editor.font()).horizontalAdvance(QLatin1Char('9'));
        QCOMPARE(editor.line_number_area_width(), width);
        // The gutter's own hint and the left margin of the text must both agree with that width,
        // or numbers and text would overlap or leave a gap.
        QCOMPARE(editor.findChild<LineNumberArea*>()->sizeHint().width(), width);
        QCOMPARE(editor.viewport()->geometry().left() - editor.contentsRect().left(), width);
    }

    void only_typed_number_signs_and_quotes_are_refused()
    {
        PalAsmEditor editor;
        // The keys arrive one at a time, and only the two refused characters go missing.
        QTest::keyClicks(&editor, QStringLiteral("A#B\"C"));
        QCOMPARE(editor.toPlainText(), QStringLiteral("ABC"));

        // Pasted text takes another way in and keeps both characters. It lands after the C, where
        // typing left the cursor.
        QApplication::clipboard()->setText(QStringLiteral("#\"x"));
        editor.paste();
        QCOMPARE(editor.toPlainText(), QStringLiteral("ABC#\"x"));
    }

    void the_cursor_line_is_banded_only_while_editable()
    {
        PalAsmEditor editor;
        editor.setPlainText(QStringLiteral("a\nb"));
        QCOMPARE(editor.extraSelections().size(), 1);
        const QTextEdit::ExtraSelection band = editor.extraSelections().front();
        QCOMPARE(band.format.background().color(), QColor(Qt::blue).lighter(190));
        // Full width makes the band run across the whole view and not just behind the letters.
        QVERIFY(band.format.property(QTextFormat::FullWidthSelection).toBool());

        editor.setReadOnly(true);
        // Moving the cursor after the switch gives the editor a reason to draw the band again,
        // which it must not do while read-only.
        editor.moveCursor(QTextCursor::End);
        QVERIFY(editor.extraSelections().isEmpty());
    }

    void comments_are_dark_green_from_the_semicolon_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        // A start of -1 marks a line without any comment.
        QTest::newRow("no comment") << "Q0 = A * B" << -1 << 0;
        // Counted from 0, the semicolon is character 7 of 15, so the comment is 8 characters long.
        QTest::newRow("after an equation") << "Q0 = A ; enable" << 7 << 8;
        QTest::newRow("a whole line") << "; Pin declarations:" << 0 << 19;
        QTest::newRow("a second semicolon stays inside") << "A=B ;x;y" << 4 << 4;
        QTest::newRow("a bare semicolon") << "AB;" << 2 << 1;
    }

    void comments_are_dark_green_from_the_semicolon()
    {
        QFETCH(QString, line);
        QFETCH(int, start);
        QFETCH(int, length);
        PalAsmEditor editor;
        // It is attached before the text is set, so the change of text does the colouring at once
        // and no event loop has to run.
        new PalAsmSyntaxHighlighter(editor.document());
        // The line under test comes second, so the first line can show that colour does not spread
        // to other lines.
        editor.setPlainText(QStringLiteral("GAL22V10\n") + line);
        const QTextDocument& document = *editor.document();

        const QVector<QTextLayout::FormatRange> formats = document.lastBlock().layout()->formats();
        if (start < 0) {
            QVERIFY(formats.isEmpty());
            return;
        }
        QCOMPARE(formats.size(), 1);
        QCOMPARE(formats[0].start, start);
        QCOMPARE(formats[0].length, length);
        QCOMPARE(formats[0].format.foreground().color(), QColor(Qt::darkGreen));
        QVERIFY(document.firstBlock().layout()->formats().isEmpty());
    }
};

TAVRION_GUI_TEST_MAIN(PalAsmEditorTest)
#include "PalAsmEditorTest.moc"
